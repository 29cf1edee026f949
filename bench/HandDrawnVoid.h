// A frame over the void as a plain OpenGL program draws it, for comparison with ours: its own
// window and context with the window's own 24-bit depth buffer, programs without discard, the
// stage's triangles lit and textured in one draw (a face normal, one directional light, ambient,
// fog; the panel texture mapped by world position), then the ten translucent void planes, each
// one draw, blended and depth-tested, straight into the window. The caller gives the game's
// view and projection (row vectors, 0..1 depth) and the stage's triangles.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include "HandDrawnGL.h"
#include <stb/stb_image.h>

#include <vector>

class HandDrawnVoid {
public:
    ~HandDrawnVoid()
    {
        if (m_context) {
            SDL_GL_MakeCurrent(m_window, m_context);
            glDeleteTextures(1, &m_texture);
            glDeleteBuffers(2, m_buffers);
            glDeleteVertexArrays(2, m_vaos);
            glDeleteProgram(m_stageProgram);
            glDeleteProgram(m_planeProgram);
            SDL_GL_MakeCurrent(nullptr, nullptr);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    // A shown 1280 x 720 window with its context current; stage: three world positions per
    // triangle.
    bool Init(const std::vector<float>& stage)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow("void by hand", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (!m_context)
            return false;
        SDL_GL_SetSwapInterval(0);
        if (!(epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")))
            return false;
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        if (!LoadTexture("Data/Object/StageObject/Panel.png"))
            return false;
        m_stageProgram = handdrawn::Link(kStageVS, kStageFS);
        m_planeProgram = handdrawn::Link(kPlaneVS, kPlaneFS);
        if (!m_stageProgram || !m_planeProgram)
            return false;
        glGenVertexArrays(2, m_vaos);
        glGenBuffers(2, m_buffers);
        glBindVertexArray(m_vaos[0]);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stage.size() * sizeof(float)), stage.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        m_stageVertices = static_cast<GLsizei>(stage.size() / 3);
        // The planes as the game builds them: 500 x 2000 half extents, y = 10 i - 200 about
        // (0, ., 1000), grey 0.01 i at alpha 0.5.
        std::vector<float> planes;
        for (int i = 0; i < 10; ++i) {
            const float y = 10.0f * static_cast<float>(i) - 200.0f, grey = 0.01f * static_cast<float>(i);
            const float corners[4][2] = {{-500, 3000}, {500, 3000}, {-500, -1000}, {500, -1000}};
            for (const auto& c : corners)
                planes.insert(planes.end(), {c[0], y, c[1], grey, grey, grey, 0.5f});
        }
        glBindVertexArray(m_vaos[1]);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(planes.size() * sizeof(float)), planes.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        return true;
    }

    // One frame with the given view times projection (row-major, row vectors) and camera
    // position; shown with present, and finished.
    void DrawFrame(const float viewProjection[16], const float camera[3], bool present)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        glUseProgram(m_stageProgram);
        glUniformMatrix4fv(glGetUniformLocation(m_stageProgram, "viewProjection"), 1, GL_FALSE, viewProjection);
        glUniform3fv(glGetUniformLocation(m_stageProgram, "camera"), 1, camera);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glDisable(GL_BLEND);
        glBindVertexArray(m_vaos[0]);
        glDrawArrays(GL_TRIANGLES, 0, m_stageVertices);

        glUseProgram(m_planeProgram);
        glUniformMatrix4fv(glGetUniformLocation(m_planeProgram, "viewProjection"), 1, GL_FALSE, viewProjection);
        glEnable(GL_BLEND);
        glBindVertexArray(m_vaos[1]);
        for (int i = 0; i < 10; ++i)
            glDrawArrays(GL_TRIANGLE_STRIP, 4 * i, 4);

        if (present)
            SDL_GL_SwapWindow(m_window);
        GLubyte pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }

private:
    // Row-major matrices read column-major are their transposes: M * p is p times the matrix.
    static constexpr const char* kStageVS = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 viewProjection;
out vec3 world;
void main()
{
    world = position;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";
    static constexpr const char* kStageFS = R"(#version 330 core
uniform sampler2D panel;
uniform vec3 camera;
in vec3 world;
out vec4 colour;
void main()
{
    vec3 n = normalize(cross(dFdx(world), dFdy(world)));
    vec3 albedo = texture(panel, world.xz * 0.05).rgb;
    vec3 l = normalize(vec3(0.3, 1.0, -0.4));
    vec3 rgb = albedo * (vec3(0.4) + vec3(2.0) * abs(dot(n, l)) * 0.318309873);
    float f = min(exp(-length(camera - world) * 0.001), 1.0);
    colour = vec4(rgb * f, 1.0);
}
)";
    static constexpr const char* kPlaneVS = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colourIn;
uniform mat4 viewProjection;
out vec4 tint;
void main()
{
    tint = colourIn;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";
    static constexpr const char* kPlaneFS = R"(#version 330 core
in vec4 tint;
out vec4 colour;
void main() { colour = tint; }
)";

    bool LoadTexture(const char* path)
    {
        int w = 0, h = 0, channels = 0;
        stbi_uc* texels = stbi_load(path, &w, &h, &channels, 4);
        if (!texels)
            return false;
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        stbi_image_free(texels);
        return true;
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_texture = 0;
    GLuint m_buffers[2] = {};
    GLuint m_vaos[2] = {};
    GLuint m_stageProgram = 0;
    GLuint m_planeProgram = 0;
    GLsizei m_stageVertices = 0;
};
