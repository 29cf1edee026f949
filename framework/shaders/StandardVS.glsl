#version 330 core
// Standard shader, vertex stage: a mesh vertex into world, view and clip space (row vectors).
// The per-object and material records are read here only and handed on flat: a record the pixel
// stage reads costs the driver a copy of the pixel state at every change, once per draw.

layout(std140, row_major) uniform cbObject {   // b0
    mat4 g_mW;
    vec2 g_UVOffset;
    vec2 g_UVTiling;
    int g_LightEnable;
    float g_AlphaTestThreshold;
};

struct Material {
    vec4 BaseColor;
    vec3 Emissive;
    float Metallic;
    float Roughness;
};

layout(std140, row_major) uniform cbMaterial {   // b1
    Material g_Material;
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
flat out int vLightEnable;
flat out float vAlphaTestThreshold;
flat out vec4 vBaseColor;
flat out vec3 vEmissive;
flat out float vMetallic;
flat out float vRoughness;

void main()
{
    vec4 world = POSITION0 * g_mW;
    vWorldPos = world.xyz;
    gl_Position = world * g_mV * g_mP;
    vUV = TEXCOORD0 * g_UVTiling + g_UVOffset;
    // The world matrix itself, not its inverse transpose.
    vNormal = normalize(NORMAL0 * mat3(g_mW));
    vColor = COLOR0;
    vLightEnable = g_LightEnable;
    vAlphaTestThreshold = g_AlphaTestThreshold;
    vBaseColor = g_Material.BaseColor;
    vEmissive = g_Material.Emissive;
    vMetallic = g_Material.Metallic;
    vRoughness = g_Material.Roughness;
}
