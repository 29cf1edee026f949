// The pixel programs' alpha test, left out of a second program for the draws it cannot change:
// the programs keep it inside #ifndef QM_WITHOUT_ALPHA_TEST.
#pragma once

#include <string>
#include <vector>

#include "TzDirect3D.h"

// The program's source with the alpha test left out, and the lines of defines (each
// "#define NAME\n") after its #version line.
inline std::string TzWithoutAlphaTest(const char* source, const char* defines = "")
{
    std::string text = source;
    const size_t line = text.find('\n');
    text.insert(line == std::string::npos ? text.size() : line + 1,
                std::string("#define QM_WITHOUT_ALPHA_TEST\n") + defines);
    return text;
}

// The pixel program of source without the alpha test (and with defines), made on first need
// rather than at start-up, so that the title's first frame does not wait for it; isTried keeps a
// failure from being tried again on every draw. True when the program is there.
inline bool TzMakeProgramWithoutAlphaTest(const char* source, const D3D11_GLSL_BLOCK* blocks, UINT blockCount,
                                          const D3D11_GLSL_TEXTURE* textures, UINT textureCount,
                                          ID3D11PixelShader*& program, bool& isTried, const char* defines = "")
{
    if (!program && !isTried) {
        isTried = true;
        ID3D11Device* device = TzDirect3D::GetInstance().GetDevice();
        const std::string text = TzWithoutAlphaTest(source, defines);
        const std::vector<BYTE> ps = D3D11MakeGLSLBytecode(D3D11_GLSL_PIXEL_SHADER, text.c_str(), nullptr, 0, blocks,
                                                           blockCount, textures, textureCount);
        if (!device || FAILED(device->CreatePixelShader(ps.data(), ps.size(), nullptr, &program)))
            program = nullptr;
    }
    return program != nullptr;
}
