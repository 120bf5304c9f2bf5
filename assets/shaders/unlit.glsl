// Flat colour (times an optional texture), with fog.
#property _Color color 1 1 1 1 instance0
#property _MainTex texture white

#vertex
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_WorldPos;
void main() {
    vec4 world = InstanceModel() * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Uv = a_Uv;
    v_Color = a_Color * i_Color0;
    gl_Position = u_ViewProjection * world;
}

#fragment
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_WorldPos;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_Uv) * v_Color;
    o_Color = vec4(ApplyFog(c.rgb, length(v_WorldPos - u_CameraPosition)), c.a);
}
