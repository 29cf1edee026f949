// The title's frame as a plain OpenGL program draws it, for comparison with ours: its own window
// and context, one program, the title and caption images as textures, and every texel row of
// each image drawn by one instanced draw (each row shifted by its own offset) straight into the
// window. The same rows, placement, point sampling, texel alpha test and blending as the title.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include "HandDrawnGL.h"
#include <stb/stb_image.h>

#include <cstdlib>
#include <vector>

class HandDrawnTitle {
public:
    ~HandDrawnTitle()
    {
        if (m_context) {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(2, m_textures);
            glDeleteBuffers(1, &m_shifts);
            glDeleteVertexArrays(1, &m_vao);
            glDeleteProgram(m_program);
            SDL_GL_MakeCurrent(nullptr, nullptr);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    // A shown 1280 x 720 window with its GL 3.3 context current, and the images from Data/.
    bool Init()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow("title by hand", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_context)
            return false;
        SDL_GL_SetSwapInterval(0);
        if (!LoadImage("Data/Texture/Title.png", 0) || !LoadImage("Data/Texture/TitleChar.png", 1))
            return false;
        m_program = Link();
        if (!m_program)
            return false;
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_shifts);
        glBindBuffer(GL_ARRAY_BUFFER, m_shifts);
        glBufferData(GL_ARRAY_BUFFER, sizeof(float) * (m_sizes[0][1] + m_sizes[1][1]), nullptr, GL_STREAM_DRAW);
        glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(0, 1);
        glEnableVertexAttribArray(0);
        glUseProgram(m_program);
        glUniform1i(glGetUniformLocation(m_program, "image"), 0);
        m_sizeLocation = glGetUniformLocation(m_program, "size");
        m_placeLocation = glGetUniformLocation(m_program, "place");
        m_alphaLocation = glGetUniformLocation(m_program, "alpha");
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        return true;
    }

    // One frame: clear, the title's rows, the caption's rows at captionAlpha, each row shifted
    // by rand() % jitter - jitter / 2 texels; shown with present, and finished.
    void DrawFrame(int jitter, float captionAlpha, bool present)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        const int rows = m_sizes[0][1] + m_sizes[1][1];
        m_shiftValues.resize(rows);
        for (float& shift : m_shiftValues)
            shift = static_cast<float>(rand() % jitter - jitter / 2);
        glBindBuffer(GL_ARRAY_BUFFER, m_shifts);
        glBufferData(GL_ARRAY_BUFFER, sizeof(float) * rows, m_shiftValues.data(), GL_STREAM_DRAW);
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawImage(0, 0.0f, 1.0f, 0);
        DrawImage(1, -210.0f, captionAlpha, m_sizes[0][1]);
        if (present)
            SDL_GL_SwapWindow(m_window);
        GLubyte pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

private:
    bool LoadImage(const char* path, int slot)
    {
        int w = 0, h = 0, channels = 0;
        stbi_uc* texels = stbi_load(path, &w, &h, &channels, 4);
        if (!texels)
            return false;
        if (slot == 0)
            glGenTextures(2, m_textures);
        glBindTexture(GL_TEXTURE_2D, m_textures[slot]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        stbi_image_free(texels);
        m_sizes[slot][0] = w;
        m_sizes[slot][1] = h;
        return true;
    }

    static GLuint Link()
    {
        // Row r of a W x H image: W x 1 pixels centred on (0, H / 2 - r) plus the placement,
        // its texels shifted sideways; the upper edge samples the row's top.
        const char* vs = R"(#version 330 core
layout(location = 0) in float shift;
uniform vec2 size;
uniform vec2 place;
out vec2 uv;
void main()
{
    int row = gl_InstanceID;
    vec2 corner = vec2(gl_VertexID >> 1, gl_VertexID & 1);
    float y = floor(size.y / 2.0) - float(row) + place.y;
    vec2 pixel = vec2((corner.x - 0.5) * size.x, y + corner.y - 0.5);
    gl_Position = vec4(pixel.x * (2.0 / 1280.0), pixel.y * (2.0 / 720.0), 0.0, 1.0);
    uv = vec2((shift + corner.x * size.x) / size.x, (float(row) + 1.0 - corner.y) / size.y);
}
)";
        const char* fs = R"(#version 330 core
uniform sampler2D image;
uniform float alpha;
in vec2 uv;
out vec4 colour;
void main()
{
    vec4 t = texture(image, uv);
    if (t.a < 0.1)
        discard;
    colour = t * vec4(1.0, 1.0, 1.0, alpha);
}
)";
        return handdrawn::Link(vs, fs);
    }

    void DrawImage(int slot, float placeY, float alpha, int firstShift)
    {
        glBindTexture(GL_TEXTURE_2D, m_textures[slot]);
        glUniform2f(m_sizeLocation, static_cast<float>(m_sizes[slot][0]), static_cast<float>(m_sizes[slot][1]));
        glUniform2f(m_placeLocation, 0.0f, placeY);
        glUniform1f(m_alphaLocation, alpha);
        glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(sizeof(float) * firstShift));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, m_sizes[slot][1]);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_textures[2] = {};
    int m_sizes[2][2] = {};
    GLuint m_program = 0;
    GLuint m_vao = 0;
    GLuint m_shifts = 0;
    GLint m_sizeLocation = -1;
    GLint m_placeLocation = -1;
    GLint m_alphaLocation = -1;
    std::vector<float> m_shiftValues;
};
