#version 330 core
// Effect shader, pixel stage: texel times vertex colour with an alpha test; no light, no fog.

layout(std140, row_major) uniform cbPerObject {   // b0
    mat4 g_mW;
    vec2 g_UVOffset;
    vec2 g_UVTiling;
    float g_AlphaTestThreshold;
};

uniform sampler2D g_tex;   // t0, s0

in vec2 vUV;
in vec4 vColor;

layout(location = 0) out vec4 SV_Target0;

void main()
{
    vec4 c = texture(g_tex, vUV) * vColor;
    if (g_AlphaTestThreshold >= c.a)
        discard;
    SV_Target0 = c;
}
