// Particles and trails: vertex colour times the particle's colour (instance colour 0) times
// "_BaseColor", plus emission. With the plain white texture a particle is a soft round dot
// (_Softness > 0); trails set _Softness to 0 and keep their full ribbon.
#property _BaseColor color 1 1 1 1
#property _EmissionColor color 0 0 0 0
#property _MainTex texture white
#property _Softness float 1
#queue transparent
#blend alpha
#zwrite off
#cull off

#vertex
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = i_Color1.xy + a_Uv * i_Color1.zw;
    v_Color = a_Color * i_Color0;
    gl_Position = u_ViewProjection * (InstanceModel() * vec4(a_Position, 1.0));
}

#fragment
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _BaseColor;
uniform vec4 _EmissionColor;
uniform float _Softness;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_Uv) * v_Color * _BaseColor;
    c.rgb += _EmissionColor.rgb;
    if (_Softness > 0.0) {
        float d = length(v_Uv * 2.0 - 1.0);
        c.a *= clamp((1.0 - d) / max(_Softness * 0.5, 0.001), 0.0, 1.0);
    }
    o_Color = c;
}
