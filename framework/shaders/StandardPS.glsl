#version 330 core
// Standard shader, pixel stage: metallic-roughness albedo, one directional light, point lights,
// ambient, emissive and distance fog.

struct Material {
    vec4 BaseColor;
    vec3 Emissive;
    float Metallic;
    float Roughness;
};

#include "Camera.glslinc"

struct PointLight {
    vec3 color;
    float radius;
    vec3 pos;
    float tmp4;
};

layout(std140, row_major) uniform cbLight {   // b8
    vec3 g_AmbientLight;
    vec3 g_DL_Dir;
    vec3 g_DL_Color;
    PointLight g_PL[100];
    int g_PL_Num;
};

uniform sampler2D g_baseTex;       // t0, s0
uniform sampler2D g_emissiveTex;   // t1, s0
uniform sampler2D g_mrTex;         // t2, s0

in vec2 vUV;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorldPos;
// cbObject's switches and cbMaterial, as the vertex stage read them.
flat in int vLightEnable;
flat in float vAlphaTestThreshold;
flat in vec4 vBaseColor;
flat in vec3 vEmissive;
flat in float vMetallic;
flat in float vRoughness;

layout(location = 0) out vec4 SV_Target0;

const float kInvPi = 0.318309873;
const float kInvTwoPi = 0.159154937;

void main()
{
    Material M = Material(vBaseColor, vEmissive, vMetallic, vRoughness);
    vec4 base = texture(g_baseTex, vUV) * M.BaseColor;
    vec4 albedo = base * vColor;
#ifndef QM_WITHOUT_ALPHA_TEST
    if (vAlphaTestThreshold >= albedo.a)
        discard;
#endif

    vec3 toCam = g_CamPos - vWorldPos;
    float dist = length(toCam);
    vec3 rgb;

    if (vLightEnable != 0) {
        vec3 V = toCam / dist;
        vec3 N = normalize(vNormal);
        vec4 mr = texture(g_mrTex, vUV);
        float roughness = mr.g * M.Roughness;
        float metallic = mr.b * M.Metallic;
        vec3 diffuseColour = albedo.rgb * (1.0 - metallic);
        vec3 F0 = mix(vec3(0.04), albedo.rgb, metallic);
        float p = exp2(13.0 * (1.0 - roughness));
        float norm = (p + 2.0) * kInvTwoPi;

        // Used as stored: writers keep g_DL_Dir a unit vector.
        vec3 L = -g_DL_Dir;
        vec3 diffuse = diffuseColour * g_DL_Color * clamp(dot(L, N), 0.0, 1.0) * kInvPi;
        vec3 H = normalize(V + L);
        vec3 specular = F0 * g_DL_Color * pow(clamp(dot(N, H), 0.0, 1.0), p) * norm;
        vec3 sum = (diffuse + specular) * M.BaseColor.a;

        // Never past the 100 slots, whatever count was stored.
        int count = min(g_PL_Num, 100);
        for (int i = 0; i < count; ++i) {
            vec3 d = g_PL[i].pos - vWorldPos;
            float r = length(d);
            if (r < g_PL[i].radius) {
                vec3 Lp = d / r;
                float att = clamp(1.0 - r / g_PL[i].radius, 0.0, 1.0);
                vec3 colour = g_PL[i].color;
                vec3 pd = diffuseColour * colour * clamp(dot(N, Lp), 0.0, 1.0) * kInvPi * att;
                vec3 Hp = normalize(V + Lp);
                vec3 ps = F0 * colour * pow(clamp(dot(N, Hp), 0.0, 1.0), p) * norm * att;
                sum += (pd + ps) * M.BaseColor.a;
            }
        }

        rgb = sum + albedo.rgb * g_AmbientLight * M.BaseColor.a
            + texture(g_emissiveTex, vUV).rgb * M.Emissive * M.BaseColor.a;
    } else {
        rgb = albedo.rgb * M.BaseColor.a;
    }

    float f = min(1.0 / exp2(dist * g_DistanceFogDensity * 1.44269502), 1.0);
    if (g_DistanceFogEnable != 0)
        rgb = g_DistanceFogColor + f * (rgb - g_DistanceFogColor);

    SV_Target0 = vec4(rgb, albedo.a);
}
