// A full-screen gradient laid out horizontally, vertically or diagonally (see GradientType).
// Drawn first, with no depth. The colours come from a ramp texture that GradientBackground bakes
// from the gradient's keys; the straight layouts are linear across the screen, so the ramp's
// coordinate is interpolated and each pixel is one plain texture read (which the software
// rasteriser fills several times faster than a per-pixel walk over the keys). The radial
// layouts use gradient_background_radial.glsl.
#property _Ramp texture white
#property _Layout vector 1 0 0.5 0.5
#queue background

#vertex
out vec2 v_Coord;
uniform vec4 _Layout;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    int mode = int(_Layout.x + 0.5);
    float t = mode == 0 ? p.x : mode == 1 ? p.y : (p.x + p.y) * 0.5;
    if (_Layout.y > 0.5) t = 1.0 - t;
    v_Coord = vec2(t, 0.5);
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}

#fragment
in vec2 v_Coord;
uniform sampler2D _Ramp;
out vec4 o_Color;
void main() {
    o_Color = texture(_Ramp, v_Coord);
}
