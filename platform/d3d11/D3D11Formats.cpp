// DXGI formats as GL texture and vertex-attribute formats.
#include "D3D11Internal.h"

namespace d3d11gl {
namespace {

// Translates a DXGI format number into the GL formats, sizes and flags needed to store a texture
// or read a vertex attribute of that format. The data starts as a list of rows in free order; on
// the first lookup a table indexed by format number is built from it once and stays unchanged for
// the rest of the program. Lookups return pointers into that table, or null for a format without
// an entry, so callers may keep the pointers but must test them. A second small set of entries
// holds the typeless depth families as depth storage, chosen only when the bind flags ask for
// depth.
struct Row
{
    DXGI_FORMAT format;
    DXGI_FORMAT group;
    // Must not be 0 in a row: GetFormatInfo takes a zero here as the mark of a format that has no
    // row.
    UINT bits;
    UINT blockBytes;
    GLenum internalFormat, glFormat, glType;
    // renderable speaks of colour targets; the depth rows leave it false and set depth instead.
    bool depth, stencil, typeless, renderable;
    // Not always a count: B8G8R8A8_UNORM stores GL_BGRA here, which glVertexAttribPointer accepts
    // in place of a size for normalised unsigned bytes. Arithmetic on this value would go wrong
    // for that row.
    GLint attribSize;
    GLenum attribType;
    bool attribNormalized, attribInteger;
    // GL_ZERO is itself 0, so a first entry of 0 does not prove the identity: A8_UNORM has {0, 0,
    // 0, GL_RED}. In the rows that do swizzle, the fourth entry is the one that is never 0.
    GLenum swizzle[4];
};

// Uncompressed typed format. The initialisers here and in the macros below are positional, so a
// change to the order of Row's fields must be made in all of them, in the rows written out by
// hand, and in the copy made by Table.
#define F(fmt, grp, bits, ifmt, gfmt, gtype, rt, asz, atype, anorm, aint) \
    {DXGI_FORMAT_##fmt, DXGI_FORMAT_##grp, bits, 0, ifmt, gfmt, gtype, false, false, false, rt, asz, atype, anorm, aint, {0, 0, 0, 0}}
// Typeless family head: its group is itself, and it has no vertex attribute use. GL has no
// typeless storage, so the row borrows that of one typed member, for example GL_RGBA8 for
// R8G8B8A8_TYPELESS.
#define TL(fmt, bits, ifmt, gfmt, gtype) \
    {DXGI_FORMAT_##fmt, DXGI_FORMAT_##fmt, bits, 0, ifmt, gfmt, gtype, false, false, true, true, 0, 0, false, false, {0, 0, 0, 0}}
// Block format. A block covers 4 x 4 = 16 texels, so 8 bytes give 8 * 8 / 16 = 4 bits per texel
// and 16 bytes give 8. The transfer format and type are 0 because GL's compressed uploads take the
// internal format and a byte size instead.
#define BC(fmt, grp, bytes, ifmt, tl) \
    {DXGI_FORMAT_##fmt, DXGI_FORMAT_##grp, bytes * 8 / 16, bytes, ifmt, 0, 0, false, false, tl, false, 0, 0, false, false, {0, 0, 0, 0}}
// Typed depth format; st tells whether it carries stencil too.
#define DS(fmt, grp, bits, ifmt, gfmt, gtype, st) \
    {DXGI_FORMAT_##fmt, DXGI_FORMAT_##grp, bits, 0, ifmt, gfmt, gtype, true, st, false, false, 0, 0, false, false, {0, 0, 0, 0}}

// Order is free, since Table files each row under its format number; of two rows for one format
// the later would win. A new row's number must be below 128, the size of that table.
// R24_UNORM_X8_TYPELESS and X24_TYPELESS_G8_UINT have depth and stencil false although their
// internal format is a depth-stencil one, so the flags cannot be worked out from internalFormat.
const Row kRows[] = {
    TL(R32G32B32A32_TYPELESS, 128, GL_RGBA32F, GL_RGBA, GL_FLOAT),
    F(R32G32B32A32_FLOAT, R32G32B32A32_TYPELESS, 128, GL_RGBA32F, GL_RGBA, GL_FLOAT, true, 4, GL_FLOAT, false, false),
    F(R32G32B32A32_UINT, R32G32B32A32_TYPELESS, 128, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, true, 4, GL_UNSIGNED_INT, false, true),
    F(R32G32B32A32_SINT, R32G32B32A32_TYPELESS, 128, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, true, 4, GL_INT, false, true),
    TL(R32G32B32_TYPELESS, 96, GL_RGB32F, GL_RGB, GL_FLOAT),
    F(R32G32B32_FLOAT, R32G32B32_TYPELESS, 96, GL_RGB32F, GL_RGB, GL_FLOAT, false, 3, GL_FLOAT, false, false),
    F(R32G32B32_UINT, R32G32B32_TYPELESS, 96, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT, false, 3, GL_UNSIGNED_INT, false, true),
    F(R32G32B32_SINT, R32G32B32_TYPELESS, 96, GL_RGB32I, GL_RGB_INTEGER, GL_INT, false, 3, GL_INT, false, true),
    TL(R16G16B16A16_TYPELESS, 64, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT),
    F(R16G16B16A16_FLOAT, R16G16B16A16_TYPELESS, 64, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, true, 4, GL_HALF_FLOAT, false, false),
    F(R16G16B16A16_UNORM, R16G16B16A16_TYPELESS, 64, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, true, 4, GL_UNSIGNED_SHORT, true, false),
    F(R16G16B16A16_UINT, R16G16B16A16_TYPELESS, 64, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT, true, 4, GL_UNSIGNED_SHORT, false, true),
    F(R16G16B16A16_SNORM, R16G16B16A16_TYPELESS, 64, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, false, 4, GL_SHORT, true, false),
    F(R16G16B16A16_SINT, R16G16B16A16_TYPELESS, 64, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT, true, 4, GL_SHORT, false, true),
    TL(R32G32_TYPELESS, 64, GL_RG32F, GL_RG, GL_FLOAT),
    F(R32G32_FLOAT, R32G32_TYPELESS, 64, GL_RG32F, GL_RG, GL_FLOAT, true, 2, GL_FLOAT, false, false),
    F(R32G32_UINT, R32G32_TYPELESS, 64, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT, true, 2, GL_UNSIGNED_INT, false, true),
    F(R32G32_SINT, R32G32_TYPELESS, 64, GL_RG32I, GL_RG_INTEGER, GL_INT, true, 2, GL_INT, false, true),
    TL(R10G10B10A2_TYPELESS, 32, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV),
    F(R10G10B10A2_UNORM, R10G10B10A2_TYPELESS, 32, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, true, 4, GL_UNSIGNED_INT_2_10_10_10_REV, true, false),
    F(R10G10B10A2_UINT, R10G10B10A2_TYPELESS, 32, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV, true, 0, 0, false, false),
    F(R11G11B10_FLOAT, R11G11B10_FLOAT, 32, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, true, 0, 0, false, false),
    TL(R8G8B8A8_TYPELESS, 32, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE),
    F(R8G8B8A8_UNORM, R8G8B8A8_TYPELESS, 32, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, true, 4, GL_UNSIGNED_BYTE, true, false),
    F(R8G8B8A8_UNORM_SRGB, R8G8B8A8_TYPELESS, 32, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, true, 0, 0, false, false),
    F(R8G8B8A8_UINT, R8G8B8A8_TYPELESS, 32, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, true, 4, GL_UNSIGNED_BYTE, false, true),
    F(R8G8B8A8_SNORM, R8G8B8A8_TYPELESS, 32, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, false, 4, GL_BYTE, true, false),
    F(R8G8B8A8_SINT, R8G8B8A8_TYPELESS, 32, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, true, 4, GL_BYTE, false, true),
    TL(R16G16_TYPELESS, 32, GL_RG16F, GL_RG, GL_HALF_FLOAT),
    F(R16G16_FLOAT, R16G16_TYPELESS, 32, GL_RG16F, GL_RG, GL_HALF_FLOAT, true, 2, GL_HALF_FLOAT, false, false),
    F(R16G16_UNORM, R16G16_TYPELESS, 32, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, true, 2, GL_UNSIGNED_SHORT, true, false),
    F(R16G16_UINT, R16G16_TYPELESS, 32, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT, true, 2, GL_UNSIGNED_SHORT, false, true),
    F(R16G16_SNORM, R16G16_TYPELESS, 32, GL_RG16_SNORM, GL_RG, GL_SHORT, false, 2, GL_SHORT, true, false),
    F(R16G16_SINT, R16G16_TYPELESS, 32, GL_RG16I, GL_RG_INTEGER, GL_SHORT, true, 2, GL_SHORT, false, true),
    TL(R32_TYPELESS, 32, GL_R32F, GL_RED, GL_FLOAT),
    DS(D32_FLOAT, R32_TYPELESS, 32, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false),
    F(R32_FLOAT, R32_TYPELESS, 32, GL_R32F, GL_RED, GL_FLOAT, true, 1, GL_FLOAT, false, false),
    F(R32_UINT, R32_TYPELESS, 32, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, true, 1, GL_UNSIGNED_INT, false, true),
    F(R32_SINT, R32_TYPELESS, 32, GL_R32I, GL_RED_INTEGER, GL_INT, true, 1, GL_INT, false, true),
    {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_R24G8_TYPELESS, 32, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true, true, true, false, 0, 0, false, false, {0, 0, 0, 0}},
    DS(D24_UNORM_S8_UINT, R24G8_TYPELESS, 32, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true),
    F(R24_UNORM_X8_TYPELESS, R24G8_TYPELESS, 32, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, 0, 0, false, false),
    F(X24_TYPELESS_G8_UINT, R24G8_TYPELESS, 32, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, 0, 0, false, false),
    TL(R8G8_TYPELESS, 16, GL_RG8, GL_RG, GL_UNSIGNED_BYTE),
    F(R8G8_UNORM, R8G8_TYPELESS, 16, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, true, 2, GL_UNSIGNED_BYTE, true, false),
    F(R8G8_UINT, R8G8_TYPELESS, 16, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE, true, 2, GL_UNSIGNED_BYTE, false, true),
    F(R8G8_SNORM, R8G8_TYPELESS, 16, GL_RG8_SNORM, GL_RG, GL_BYTE, false, 2, GL_BYTE, true, false),
    F(R8G8_SINT, R8G8_TYPELESS, 16, GL_RG8I, GL_RG_INTEGER, GL_BYTE, true, 2, GL_BYTE, false, true),
    TL(R16_TYPELESS, 16, GL_R16, GL_RED, GL_UNSIGNED_SHORT),
    F(R16_FLOAT, R16_TYPELESS, 16, GL_R16F, GL_RED, GL_HALF_FLOAT, true, 1, GL_HALF_FLOAT, false, false),
    DS(D16_UNORM, R16_TYPELESS, 16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false),
    F(R16_UNORM, R16_TYPELESS, 16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, true, 1, GL_UNSIGNED_SHORT, true, false),
    F(R16_UINT, R16_TYPELESS, 16, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT, true, 1, GL_UNSIGNED_SHORT, false, true),
    F(R16_SNORM, R16_TYPELESS, 16, GL_R16_SNORM, GL_RED, GL_SHORT, false, 1, GL_SHORT, true, false),
    F(R16_SINT, R16_TYPELESS, 16, GL_R16I, GL_RED_INTEGER, GL_SHORT, true, 1, GL_SHORT, false, true),
    TL(R8_TYPELESS, 8, GL_R8, GL_RED, GL_UNSIGNED_BYTE),
    F(R8_UNORM, R8_TYPELESS, 8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, true, 1, GL_UNSIGNED_BYTE, true, false),
    F(R8_UINT, R8_TYPELESS, 8, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, true, 1, GL_UNSIGNED_BYTE, false, true),
    F(R8_SNORM, R8_TYPELESS, 8, GL_R8_SNORM, GL_RED, GL_BYTE, false, 1, GL_BYTE, true, false),
    F(R8_SINT, R8_TYPELESS, 8, GL_R8I, GL_RED_INTEGER, GL_BYTE, true, 1, GL_BYTE, false, true),
    {DXGI_FORMAT_A8_UNORM, DXGI_FORMAT_A8_UNORM, 8, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, false, false, false, 0, 0, false, false, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    F(R9G9B9E5_SHAREDEXP, R9G9B9E5_SHAREDEXP, 32, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, false, 0, 0, false, false),
    BC(BC1_TYPELESS, BC1_TYPELESS, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, true),
    BC(BC1_UNORM, BC1_TYPELESS, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, false),
    BC(BC1_UNORM_SRGB, BC1_TYPELESS, 8, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, false),
    BC(BC2_TYPELESS, BC2_TYPELESS, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, true),
    BC(BC2_UNORM, BC2_TYPELESS, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, false),
    BC(BC2_UNORM_SRGB, BC2_TYPELESS, 16, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, false),
    BC(BC3_TYPELESS, BC3_TYPELESS, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, true),
    BC(BC3_UNORM, BC3_TYPELESS, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, false),
    BC(BC3_UNORM_SRGB, BC3_TYPELESS, 16, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, false),
    BC(BC4_TYPELESS, BC4_TYPELESS, 8, GL_COMPRESSED_RED_RGTC1, true),
    BC(BC4_UNORM, BC4_TYPELESS, 8, GL_COMPRESSED_RED_RGTC1, false),
    BC(BC4_SNORM, BC4_TYPELESS, 8, GL_COMPRESSED_SIGNED_RED_RGTC1, false),
    BC(BC5_TYPELESS, BC5_TYPELESS, 16, GL_COMPRESSED_RG_RGTC2, true),
    BC(BC5_UNORM, BC5_TYPELESS, 16, GL_COMPRESSED_RG_RGTC2, false),
    BC(BC5_SNORM, BC5_TYPELESS, 16, GL_COMPRESSED_SIGNED_RG_RGTC2, false),
    F(B5G6R5_UNORM, B5G6R5_UNORM, 16, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true, 0, 0, false, false),
    F(B5G5R5A1_UNORM, B5G5R5A1_UNORM, 16, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, 0, 0, false, false),
    F(B8G8R8A8_UNORM, B8G8R8A8_TYPELESS, 32, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true, GL_BGRA, GL_UNSIGNED_BYTE, true, false),
    {DXGI_FORMAT_B8G8R8X8_UNORM, DXGI_FORMAT_B8G8R8X8_TYPELESS, 32, 0, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, false, false, true, 0, 0, false, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    TL(B8G8R8A8_TYPELESS, 32, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE),
    F(B8G8R8A8_UNORM_SRGB, B8G8R8A8_TYPELESS, 32, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, true, 0, 0, false, false),
    TL(B8G8R8X8_TYPELESS, 32, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE),
    {DXGI_FORMAT_B8G8R8X8_UNORM_SRGB, DXGI_FORMAT_B8G8R8X8_TYPELESS, 32, 0, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, false, false, false, true, 0, 0, false, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}},
    BC(BC6H_TYPELESS, BC6H_TYPELESS, 16, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, true),
    BC(BC6H_UF16, BC6H_TYPELESS, 16, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, false),
    BC(BC6H_SF16, BC6H_TYPELESS, 16, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, false),
    BC(BC7_TYPELESS, BC7_TYPELESS, 16, GL_COMPRESSED_RGBA_BPTC_UNORM, true),
    BC(BC7_UNORM, BC7_TYPELESS, 16, GL_COMPRESSED_RGBA_BPTC_UNORM, false),
    BC(BC7_UNORM_SRGB, BC7_TYPELESS, 16, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, false),
    F(B4G4R4A4_UNORM, B4G4R4A4_UNORM, 16, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true, 0, 0, false, false),
};

#undef F
#undef TL
#undef BC
#undef DS

// The lookup form of kRows, with the typeless depth families held twice: as colour in byFormat and
// as depth in depthOf.
struct Table
{
    // Zeroed first, so that numbers without a row, DXGI_FORMAT_UNKNOWN among them, keep bits at 0.
    FormatInfo byFormat[128] = {};
    // The order is fixed by the switch in GetTextureStorageFormat, which picks entries by literal
    // index.
    FormatInfo depthOf[3] = {};   // R32, R24G8, R16 typeless as depth storage
    Table()
    {
        for (const Row& r : kRows)
        {
            FormatInfo& f = byFormat[r.format];
            // Fields go over in FormatInfo's declaration order; several neighbours share a type,
            // so a swapped pair would still compile.
            f = {r.format, r.group, r.bits, r.blockBytes, r.internalFormat, r.glFormat, r.glType, r.depth, r.stencil,
                r.typeless, r.renderable, r.attribSize, r.attribType, r.attribNormalized, r.attribInteger,
                {r.swizzle[0], r.swizzle[1], r.swizzle[2], r.swizzle[3]}};
        }
        // The copies need the loop above to have finished, or they would be empty entries. They
        // take everything GL needs from the typed depth format: entry 0 gets
        // GL_DEPTH_COMPONENT32F, depth true and stencil false.
        depthOf[0] = byFormat[DXGI_FORMAT_D32_FLOAT];
        depthOf[1] = byFormat[DXGI_FORMAT_D24_UNORM_S8_UINT];
        depthOf[2] = byFormat[DXGI_FORMAT_D16_UNORM];
        for (int i = 0; i < 3; ++i)
            depthOf[i].typeless = true;
        // The entry must report the format the texture was created with, not the typed one it was
        // copied from. Its group is already right, because the typed depth rows name these same
        // typeless formats as their family.
        depthOf[0].format = DXGI_FORMAT_R32_TYPELESS;
        depthOf[1].format = DXGI_FORMAT_R24G8_TYPELESS;
        depthOf[2].format = DXGI_FORMAT_R16_TYPELESS;
        // The typeless R24G8 row is depth storage only when bound as depth; as colour it has none.
        byFormat[DXGI_FORMAT_R24G8_TYPELESS].internalFormat = 0;
        // bits stays 32, so GetFormatInfo still knows the format and its size, while
        // GetTextureStorageFormat returns null for it without the depth bind flag. depthOf[1] is
        // untouched, being a copy of the D24_UNORM_S8_UINT entry.
        byFormat[DXGI_FORMAT_R24G8_TYPELESS].depth = false;
        byFormat[DXGI_FORMAT_R24G8_TYPELESS].stencil = false;
    }
};

const Table& GetTable()
{
    // Built on the first call; C++ guarantees that this happens once even when threads race for
    // it.
    static const Table table;
    return table;
}

} // namespace

// A non-null result means only that the format is known, not that a texture can have it:
// R24G8_TYPELESS comes back with internalFormat 0.
const FormatInfo* GetFormatInfo(DXGI_FORMAT format)
{
    // Keeps larger numbers from indexing past the end of byFormat.
    if (format >= 128)
        return nullptr;
    const FormatInfo& f = GetTable().byFormat[format];
    return f.bits ? &f : nullptr;
}

// R16_TYPELESS shows the choice: with the depth bind flag it gives GL_DEPTH_COMPONENT16, without
// it GL_R16. The two results are separate entries, so equal formats do not imply equal pointers.
const FormatInfo* GetTextureStorageFormat(DXGI_FORMAT format, UINT bindFlags)
{
    if (bindFlags & D3D11_BIND_DEPTH_STENCIL)
    {
        switch (format)
        {
        case DXGI_FORMAT_R32_TYPELESS: return &GetTable().depthOf[0];
        case DXGI_FORMAT_R24G8_TYPELESS: return &GetTable().depthOf[1];
        case DXGI_FORMAT_R16_TYPELESS: return &GetTable().depthOf[2];
        // Typed depth formats already have depth storage in their own entry. A colour format also
        // passes through here and gets its colour storage, so a caller that needs depth must look
        // at the depth flag of the result.
        default: break;
        }
    }
    const FormatInfo* f = GetFormatInfo(format);
    return f && f->internalFormat ? f : nullptr;
}

} // namespace d3d11gl

// Gives 0 for an unknown format, so test before dividing by it. Block formats give their average,
// 4 for BC1_UNORM, which is less than a byte per texel.
UINT DXGIFormatBitsPerPixel(DXGI_FORMAT format)
{
    const d3d11gl::FormatInfo* f = d3d11gl::GetFormatInfo(format);
    return f ? f->bits : 0;
}

// False for an unknown format as well as for an uncompressed one.
bool DXGIFormatIsCompressed(DXGI_FORMAT format)
{
    const d3d11gl::FormatInfo* f = d3d11gl::GetFormatInfo(format);
    return f && f->blockBytes != 0;
}
