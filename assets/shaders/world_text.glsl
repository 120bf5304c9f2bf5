// Text standing in the world, from the interface's distance-field atlas: hidden behind what is
// in front of it, never writing depth, fogged like the scene. The face takes the vertex colour; the outline fills the band from the edge out to _OutlineWidth of the reach.
#property _MainTex texture white
#property _OutlineColor color 0 0 0 1
#property _OutlineWidth float 0
#queue transparent
#blend alpha
#zwrite off
#cull off

#vertex
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_WorldPos;
void main() {
    vec4 world = InstanceModel() * vec4(a_Position, 1.0);
    v_WorldPos = world.xyz;
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * world;
}

#fragment
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_WorldPos;
uniform sampler2D _MainTex;
uniform vec4 _OutlineColor;
uniform float _OutlineWidth;
out vec4 o_Color;
void main() {
    float d = texture(_MainTex, v_Uv).a;
    float w = clamp(fwidth(d) * 0.7, 0.002, 0.25);
    float face = smoothstep(0.5 - w, 0.5 + w, d);
    float reach = clamp(_OutlineWidth, 0.0, 1.0);
    float outline = reach > 0.0 ? smoothstep(0.5 - reach * 0.5 - w, 0.5 - reach * 0.5 + w, d) : 0.0;
    float outlineAlpha = _OutlineColor.a * v_Color.a * outline;
    vec3 rgb = mix(_OutlineColor.rgb, v_Color.rgb, face);
    float a = mix(outlineAlpha, v_Color.a, face);
    if (a < 0.004) discard;
    o_Color = vec4(ApplyFog(rgb, length(v_WorldPos - u_CameraPosition)), a);
}
