#version 330 core
// Effect shader, vertex stage: hand-built vertices into clip space, colour passed through. The
// per-object record is read here only; its alpha threshold goes on to the pixel stage flat.

layout(std140, row_major) uniform cbPerObject {   // b0
    mat4 g_mW;
    vec2 g_UVOffset;
    vec2 g_UVTiling;
    float g_AlphaTestThreshold;
};

#include "Camera.glslinc"

layout(location = 0) in vec4 POSITION0;   // w = 1 from the input assembler
layout(location = 1) in vec2 TEXCOORD0;
layout(location = 3) in vec4 COLOR0;

out vec2 vUV;
out vec4 vColor;
flat out float vAlphaTestThreshold;

void main()
{
    vec4 world = POSITION0 * g_mW;
    gl_Position = world * g_mV * g_mP;
    vUV = TEXCOORD0 * g_UVTiling + g_UVOffset;
    vColor = COLOR0;
    vAlphaTestThreshold = g_AlphaTestThreshold;
}
