// Lit surfaces: one directional light and ambient, Lambert with a touch of rim light,
// emission on top, then fog. Base and emission colours ride per instance, so slices that only
// differ in colour still draw together.
#property _BaseColor color 1 1 1 1 instance0
#property _EmissionColor color 0 0 0 0 instance1
#property _MainTex texture white
#property _RimStrength float 0.15

#vertex
out vec3 v_Normal;
out vec3 v_WorldPos;
out vec2 v_Uv;
out vec4 v_Color;
out vec4 v_Emission;
void main() {
    mat4 model = InstanceModel();
    vec4 world = model * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Normal = transpose(inverse(mat3(model))) * a_Normal;
    v_Uv = a_Uv;
    v_Color = a_Color * i_Color0;
    v_Emission = i_Color1;
    gl_Position = u_ViewProjection * world;
}

#fragment
in vec3 v_Normal;
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
in vec4 v_Emission;
uniform sampler2D _MainTex;
uniform float _RimStrength;
out vec4 o_Color;
void main() {
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = texture(_MainTex, v_Uv) * v_Color;
    float diffuse = max(dot(n, normalize(u_LightDirection)), 0.0);
    vec3 toCamera = normalize(u_CameraPosition - v_WorldPos);
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * _RimStrength;
    vec3 color = base.rgb * (u_Ambient.rgb + u_LightColor.rgb * diffuse) + rim * (u_LightColor.rgb + u_Ambient.rgb) * 0.5;
    color += v_Emission.rgb;
    o_Color = vec4(ApplyFog(color, length(v_WorldPos - u_CameraPosition)), base.a);
}
