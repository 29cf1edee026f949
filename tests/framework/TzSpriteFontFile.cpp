// The sprite-font file's checks and their messages, read without a device: cut-short files,
// a wrong magic, the default character, counts that overflow, and pixel blocks too small for
// the texture they describe.
#include "toolkit/SpriteFontKit.h"

#include "../support/TestFonts.h"
#include "../support/TestImages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace testfonts;

namespace
{

// The message of what the reader throws, or "" when it accepts the file.
std::string ReadMessage(const std::vector<uint8_t>& bytes, DirectX::SpriteFontFile* out = nullptr)
{
    try
    {
        // The result's pixel pointer leads into the caller's bytes, so whoever asks for the parsed
        // file through out must keep the vector alive while using it. On a throw, out is left
        // untouched.
        DirectX::SpriteFontFile f = DirectX::ReadSpriteFontFile(bytes.data(), bytes.size());
        if (out)
            *out = std::move(f);
        return "";
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

FontFile ThreeGlyphs()
{
    // The characters ascend, and their places are 0, 1 and 2. The cases rely on 65 being present
    // and 66 missing; whatever is not set here keeps FontFile's defaults.
    FontFile f;
    f.glyphs = {Glyph(32), Glyph(65), Glyph(0x3042)};
    return f;
}

std::vector<uint8_t> Text(const char* s)
{
    // Copies up to the first zero byte, so the string's terminator does not become part of the
    // file: "DXTKfont" gives exactly the eight bytes of the magic.
    return std::vector<uint8_t>(s, s + std::strlen(s));
}

TEST(TzSpriteFontFile, ValidFileGivesItsGlyphsSpacingAndPixels)
{
    FontFile f = ThreeGlyphs();
    f.lineSpacing = 21.5f;
    f.defaultCharacter = 65;
    f.trailer = {1, 2, 3, 4, 5}; // ignored
    const auto bytes = f.Bytes();
    DirectX::SpriteFontFile file;
    // Asserted, since a refused file would leave the struct empty and the indexing below would run
    // outside it.
    ASSERT_EQ(ReadMessage(bytes, &file), "");
    ASSERT_EQ(file.glyphs.size(), 3u);
    EXPECT_EQ(file.glyphs[2].Character, 0x3042u);
    EXPECT_EQ(file.glyphs[1].Subrect.left, 1);
    EXPECT_EQ(file.glyphs[1].Subrect.right, 2);
    EXPECT_EQ(file.glyphs[1].XAdvance, 2.0f);
    EXPECT_EQ(file.lineSpacing, 21.5f);
    // The default is kept as an index, not as a character: 65 is the second glyph, hence 1.
    EXPECT_EQ(file.defaultGlyph, 1u);
    EXPECT_EQ(file.textureWidth, 4u);
    EXPECT_EQ(file.textureFormat, DXGI_FORMAT_R8G8B8A8_UNORM);
    // The pixels start at byte 136: 8 of magic and 4 of glyph count, 3 glyphs of 32 bytes, then
    // seven 4-byte fields (line spacing, default character, width, height, format, stride, rows).
    // The pointer leads into the input, which shows that nothing was copied.
    EXPECT_EQ(file.pixels, bytes.data() + 12 + 3 * 32 + 28);
}

TEST(TzSpriteFontFile, MessagesForEachFault)
{
    // Each case changes a fresh copy of the three-glyph file, so one fault stands alone and none
    // leaks into the next case.
    auto with = [](auto change) {
        FontFile f = ThreeGlyphs();
        change(f);
        return f.Bytes();
    };
    // An empty message means the file must be accepted. The reader compares the pixel block with
    // the file's end first and with the texture after that, so a block that is fully present can
    // still be too short. A 4-pixel row takes 16 bytes: stride 15 fails, 20 passes. The 8 x 8
    // compressed texture is 2 x 2 blocks of 4 x 4 pixels, so two rows of 16 bytes are enough and
    // one is not. The default 0x10041 is found because its low 16 bits are 65.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty file", {}, "End of file"},
        {"part of the magic", Text("DXTKf"), "End of file"},
        {"only the magic", Text("DXTKfont"), "End of file"},
        {"eighth magic byte differs", Text("DXTKfonX\0\0\0\0"), "Not a MakeSpriteFont output binary"},
        {"first magic byte differs", Text("dXTKfont"), "Not a MakeSpriteFont output binary"},
        {"no glyphs, no default", with([](FontFile& f) { f.glyphs.clear(); }), ""},
        {"default glyph by its low 16 bits", with([](FontFile& f) { f.defaultCharacter = 0x10041; }), ""},
        {"default character missing",
         with([](FontFile& f) { f.defaultCharacter = 66; }), "Character not in font"},
        {"default character above every glyph",
         with([](FontFile& f) { f.defaultCharacter = 0xFFFF; }), "Character not in font"},
        {"default character without glyphs",
         with([](FontFile& f) { f.glyphs.clear(), f.defaultCharacter = 32; }), "Character not in font"},
        // 32 x n is 2^32 here: 0 in 32-bit arithmetic, yet far past the end of the file.
        {"glyph count wraps 32 bits", with([](FontFile& f) { f.glyphCount = 0x08000000; }), "End of file"},
        {"glyph count maximal", with([](FontFile& f) { f.glyphCount = 0xFFFFFFFF; }), "End of file"},
        {"glyph records past the end", with([](FontFile& f) { f.glyphCount = 5; }), "End of file"},
        // stride x rows is 2^32: 0 in 32-bit arithmetic.
        {"pixel size wraps 32 bits",
         with([](FontFile& f) { f.stride = 0x10000, f.rows = 0x10000, f.pixels = {1, 2, 3}; }), "End of file"},
        {"pixel block one byte short",
         with([](FontFile& f) { f.pixels = std::vector<uint8_t>(31, 9); }), "End of file"},
        {"stride narrower than a row",
         with([](FontFile& f) { f.stride = 15; }), "Pixel data too short for texture"},
        {"fewer rows than the height",
         with([](FontFile& f) { f.rows = 1; }), "Pixel data too short for texture"},
        {"nothing for a tall texture",
         with([](FontFile& f) { f.height = 4096, f.stride = 0, f.rows = 0; }), "Pixel data too short for texture"},
        {"wider stride is fine", with([](FontFile& f) { f.stride = 20; }), ""},
        {"block-compressed rows are block rows",
         with([](FontFile& f) { f.width = 8, f.height = 8, f.format = 71, f.stride = 16, f.rows = 2; }), ""},
        {"block-compressed block row missing",
         with([](FontFile& f) { f.width = 8, f.height = 8, f.format = 71, f.stride = 16, f.rows = 1; }),
         "Pixel data too short for texture"},
        {"format no texture has",
         with([](FontFile& f) { f.format = 0; }), "Failure with HRESULT of 80070057"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMessage(c.bytes), c.message) << c.name;
}

TEST(TzSpriteFontFile, PixelBlockEndingBeyondTheAddressSpaceIsReadArray)
{
    // stride x rows is just under 2^64: counted from where the block starts in memory, its
    // end wraps around the address space.
    FontFile f = ThreeGlyphs();
    // The largest values the two fields can hold. Their product is 2^64 - 2^33 + 1, which still
    // fits 64 bits, so a check of the multiplication alone would let it pass.
    f.stride = 0xFFFFFFFF;
    f.rows = 0xFFFFFFFF;
    f.pixels = {1, 2, 3};
    const auto bytes = f.Bytes();
    // Widened before multiplying; in 32 bits the product would come out as 1.
    const uint64_t blockBytes = uint64_t(f.stride) * f.rows;
    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(bytes.data()) + 12 + 3 * 32 + 28;
    // With 64-bit pointers the end wraps once the block starts above 2^33 - 2, about 8 GiB. A
    // lower buffer would give the ordinary end-of-file error and test something else.
    ASSERT_GT(blockBytes, UINTPTR_MAX - blockStart) << "the buffer sits too low for the end to wrap";
    try
    {
        DirectX::ReadSpriteFontFile(bytes.data(), bytes.size());
        FAIL() << "accepted a pixel block past the address space";
    }
    catch (const std::overflow_error& e)
    {
        // The exact type matters: overflow_error is itself a runtime_error, so a catch of the base
        // class would also take the plain end-of-file error.
        EXPECT_STREQ(e.what(), "ReadArray");
    }
}

TEST(TzSpriteFontFile, EveryCutShortFileIsEndOfFile)
{
    FontFile f = ThreeGlyphs();
    // A default that is in the font, so the whole file passes and each failure comes from the cut
    // alone.
    f.defaultCharacter = 32;
    const auto bytes = f.Bytes();
    for (size_t len = 0; len < bytes.size(); ++len)
    {
        // An own vector of exactly len bytes, not a shorter length given for the full buffer: a
        // read past the cut then leaves the allocation, where a memory checker can see it.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + len);
        EXPECT_EQ(ReadMessage(cut), "End of file") << len << " of " << bytes.size() << " bytes";
    }
    // The counterpart to the loop: with its last byte back, the file is accepted, so the loop did
    // cover every length that is too short.
    EXPECT_EQ(ReadMessage(bytes), "");
}

TEST(TzSpriteFontFile, ExceptionTypesAreTheKitsOwn)
{
    const auto cut = Text("DXTK");
    // A file that ends early is a runtime_error, while a format that no texture has carries an
    // HRESULT and needs the catch below to read it.
    EXPECT_THROW(DirectX::ReadSpriteFontFile(cut.data(), cut.size()), std::runtime_error);
    FontFile f = ThreeGlyphs();
    f.format = 0;
    const auto bad = f.Bytes();
    try
    {
        DirectX::ReadSpriteFontFile(bad.data(), bad.size());
        FAIL() << "accepted a format no texture has";
    }
    catch (const DirectX::com_exception& e)
    {
        // E_INVALIDARG is 0x80070057, the number in the message expected for the same fault in the
        // table above.
        EXPECT_EQ(e.get_result(), E_INVALIDARG);
    }
}

TEST(TzSpriteFontFile, UnreadableFilesAreBinaryReader)
{
    testimages::ScratchFolder dir("qm-spritefont");
    // A folder exists and has a name like a file's, yet cannot be read as one; it must fail just
    // like a missing file.
    std::filesystem::create_directories(dir.Path() / "folder.dat");
    const std::string missing = (dir.Path() / "missing.dat").string();
    const std::string folder = (dir.Path() / "folder.dat").string();
    for (const std::string& path : {missing, folder})
    {
        // Widens byte by byte, which is right as long as the path is plain ASCII.
        const std::wstring wide(path.begin(), path.end());
        try
        {
            // A null device will do, because reading the file fails before a device is needed.
            DirectX::SpriteFont font(nullptr, wide.c_str(), false);
            FAIL() << path;
        }
        catch (const std::exception& e)
        {
            EXPECT_STREQ(e.what(), "BinaryReader") << path;
        }
    }
    // An empty file opens and reads: it fails at the magic instead.
    testimages::WriteFile(dir.Path() / "empty.dat", {});
    const std::string empty = (dir.Path() / "empty.dat").string();
    const std::wstring wide(empty.begin(), empty.end());
    // The inner catch checks the message and throws on, so that the outer macro can check the
    // type. Without the rethrow it would report that nothing was thrown.
    EXPECT_THROW(
        {
            try
            {
                DirectX::SpriteFont font(nullptr, wide.c_str(), false);
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "End of file");
                throw;
            }
        },
        std::runtime_error);
}

} // namespace
