#version 330 core
// Effect shader, pixel stage: texel times vertex colour with an alpha test; no light, no fog.

uniform sampler2D g_tex;   // t0, s0

in vec2 vUV;
in vec4 vColor;
flat in float vAlphaTestThreshold;   // g_AlphaTestThreshold of cbPerObject

layout(location = 0) out vec4 SV_Target0;

void main()
{
#ifdef QM_WITHOUT_TEXTURE
    // Only while the white texel is bound: it multiplies by exactly 1.
    vec4 c = vColor;
#else
    vec4 c = texture(g_tex, vUV) * vColor;
#endif
#ifndef QM_WITHOUT_ALPHA_TEST
    if (vAlphaTestThreshold >= c.a)
        discard;
#endif
    SV_Target0 = c;
}
