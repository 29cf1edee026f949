#version 330 core
// Sprite shader, pixel stage: the texel's own alpha decides, then the colour is applied.

uniform sampler2D g_inputTex;   // t0, s0

in vec2 vUV;
flat in vec4 vColor;   // g_color of cbSprite, unchanged

layout(location = 0) out vec4 SV_Target0;

void main()
{
    vec4 t = texture(g_inputTex, vUV);
    if (t.a < 0.1)
        discard;
    SV_Target0 = t * vColor;
}
