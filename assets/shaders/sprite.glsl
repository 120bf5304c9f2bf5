// Sprites: a rectangle of a texture, tinted by the renderer's colour and the material's.
// Instance colour 0 is the tint, instance colour 1 the texture rectangle (offset, scale).
#property _Color color 1 1 1 1
#property _MainTex texture white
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
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_Uv) * v_Color * _Color;
}
