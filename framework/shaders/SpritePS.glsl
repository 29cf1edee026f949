#version 330 core
// Sprite shader, pixel stage: the texel's own alpha decides, then the colour is applied.

layout(std140, row_major) uniform cbSprite {   // b0
    mat4 g_mTransform;
    vec4 g_color;
};

uniform sampler2D g_inputTex;   // t0, s0

in vec2 vUV;

layout(location = 0) out vec4 SV_Target0;

void main()
{
    vec4 t = texture(g_inputTex, vUV);
    if (t.a < 0.1)
        discard;
    SV_Target0 = t * g_color;
}
