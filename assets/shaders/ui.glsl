// Interface graphics: the vertex colour (colour, tint and group alpha) times the texture, which
// is white for plain colours. Drawn in screen pixels over everything, in submission order.
#property _MainTex texture white
#queue 4000
#blend alpha
#zwrite off
#ztest off
#cull off

#vertex
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}

#fragment
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_Uv) * v_Color;
}
