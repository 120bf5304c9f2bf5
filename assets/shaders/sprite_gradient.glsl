// A sprite shaded from a bottom colour to a top colour over its height.
#property _Color color 1 1 1 1
#property _BottomColor color 1 1 1 1
#property _TopColor color 1 1 1 1
#property _MainTex texture white
#queue transparent
#blend alpha
#zwrite off
#cull off

#vertex
out vec2 v_Uv;
out vec2 v_Local;
out vec4 v_Color;
void main() {
    v_Uv = i_Color1.xy + a_Uv * i_Color1.zw;
    v_Local = a_Uv;
    v_Color = a_Color * i_Color0;
    gl_Position = u_ViewProjection * (InstanceModel() * vec4(a_Position, 1.0));
}

#fragment
in vec2 v_Uv;
in vec2 v_Local;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _BottomColor;
uniform vec4 _TopColor;
out vec4 o_Color;
void main() {
    vec4 shade = mix(_BottomColor, _TopColor, clamp(v_Local.y, 0.0, 1.0));
    o_Color = texture(_MainTex, v_Uv) * v_Color * _Color * shade;
}
