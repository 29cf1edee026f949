#version 330 core
// Sprite shader, vertex stage: 2D pixel space through the per-image transform and the projection.
// The per-image record is read here only and its colour handed on flat: a record the pixel stage
// reads costs the driver a copy of the pixel state at every change, once per image.

layout(std140, row_major) uniform cbSprite {   // b0
    mat4 g_mTransform;
    vec4 g_color;
};

layout(std140, row_major) uniform cbProjection {   // b1
    mat4 g_mProj;
};

layout(location = 0) in vec4 POSITION0;   // w = 1 from the input assembler
layout(location = 1) in vec2 TEXCOORD0;

out vec2 vUV;
flat out vec4 vColor;

void main()
{
    gl_Position = POSITION0 * g_mTransform * g_mProj;
    vUV = TEXCOORD0;
    vColor = g_color;
}
