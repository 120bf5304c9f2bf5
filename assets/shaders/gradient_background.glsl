// A full-screen gradient from up to six keys, laid out vertically, horizontally, diagonally or
// radially (see GradientType). Drawn first, with no depth.
#property _Color0 color 1 1 1 1
#property _Color1 color 1 1 1 1
#property _Color2 color 1 1 1 1
#property _Color3 color 1 1 1 1
#property _Color4 color 1 1 1 1
#property _Color5 color 1 1 1 1
#property _Times0 vector 0 1 1 1
#property _Times1 vector 1 1 2 0
#property _Layout vector 1 0 0.5 0.5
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
uniform vec4 _Color0;
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform vec4 _Color3;
uniform vec4 _Color4;
uniform vec4 _Color5;
uniform vec4 _Times0;
uniform vec4 _Times1;
uniform vec4 _Layout;
uniform float _RadialScale;
out vec4 o_Color;
// The keys are folded in one after another without arrays or loops: the software rasteriser
// runs this for every pixel of the screen, and indexed arrays in a loop cost it several times
// more. Unused key slots repeat the last key (see GradientBackground::UpdateMaterial), so they
// change nothing.
vec4 Key(vec4 c, vec4 next, float t, float from, float to, bool fixedMode) {
    float span = to - from;
    float past = t > from ? 1.0 : 0.0;
    float k = fixedMode || span <= 0.0 ? past : clamp((t - from) / span, 0.0, 1.0);
    return mix(c, next, k);
}
void main() {
    bool fixedMode = _Times1.w > 0.5;
    int mode = int(_Layout.x + 0.5);
    float aspect = u_ScreenParams.x / max(u_ScreenParams.y, 1.0);
    vec2 d = v_Uv - _Layout.zw;
    float s = max(_RadialScale, 1e-6);
    float t;
    if (mode == 0) t = v_Uv.x;
    else if (mode == 1) t = v_Uv.y;
    else if (mode == 2) t = length(d) * 2.0 / s;
    else if (mode == 3) t = length(vec2(d.x, d.y / aspect)) * 2.0 / s;
    else if (mode == 4) t = length(vec2(d.x * aspect, d.y)) * 2.0 / s;
    else t = (v_Uv.x + v_Uv.y) * 0.5;
    t = clamp(t, 0.0, 1.0);
    if (_Layout.y > 0.5) t = 1.0 - t;
    vec4 c = _Color0;
    c = Key(c, _Color1, t, _Times0.x, _Times0.y, fixedMode);
    c = Key(c, _Color2, t, _Times0.y, _Times0.z, fixedMode);
    c = Key(c, _Color3, t, _Times0.z, _Times0.w, fixedMode);
    c = Key(c, _Color4, t, _Times0.w, _Times1.x, fixedMode);
    c = Key(c, _Color5, t, _Times1.x, _Times1.y, fixedMode);
    o_Color = c;
}
