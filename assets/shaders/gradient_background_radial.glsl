// The radial layouts of the full-screen gradient (see GradientType): the distance from the
// origin is worked out per pixel and read from the ramp texture GradientBackground bakes.
#property _Ramp texture white
#property _Layout vector 2 0 0.5 0.5
#property _RadialScale float 1
#queue background

#vertex
out vec2 v_Uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}

#fragment
in vec2 v_Uv;
uniform sampler2D _Ramp;
uniform vec4 _Layout;
uniform float _RadialScale;
out vec4 o_Color;
void main() {
    int mode = int(_Layout.x + 0.5);
    float aspect = u_ScreenParams.x / max(u_ScreenParams.y, 1.0);
    vec2 d = v_Uv - _Layout.zw;
    if (mode == 3) d.y /= aspect;
    else if (mode == 4) d.x *= aspect;
    float t = clamp(length(d) * 2.0 / max(_RadialScale, 1e-6), 0.0, 1.0);
    if (_Layout.y > 0.5) t = 1.0 - t;
    o_Color = texture(_Ramp, vec2(t, 0.5));
}
