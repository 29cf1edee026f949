#version 330 core
// Standard shader, vertex stage: a mesh vertex into world, view and clip space (row vectors).

layout(std140, row_major) uniform cbObject {   // b0
    mat4 g_mW;
    vec2 g_UVOffset;
    vec2 g_UVTiling;
    int g_LightEnable;
    float g_AlphaTestThreshold;
};

#include "Camera.glslinc"

layout(location = 0) in vec4 POSITION0;   // w = 1 from the input assembler
layout(location = 1) in vec2 TEXCOORD0;
layout(location = 2) in vec3 NORMAL0;
layout(location = 3) in vec4 COLOR0;

out vec2 vUV;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorldPos;

void main()
{
    vec4 world = POSITION0 * g_mW;
    vWorldPos = world.xyz;
    gl_Position = world * g_mV * g_mP;
    vUV = TEXCOORD0 * g_UVTiling + g_UVOffset;
    // The world matrix itself, not its inverse transpose.
    vNormal = normalize(NORMAL0 * mat3(g_mW));
    vColor = COLOR0;
}
