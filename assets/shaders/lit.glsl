// Lit surfaces: one directional light and ambient, Lambert with a touch of rim light,
// emission on top, then fog. Base and emission colours ride per instance, so slices that only
// differ in colour still draw together.
//
// A surface whose base alpha is below 1 is drawn as tinted glass: the alpha stays the material's
// rule (good tower parts are see-through), but the body takes `_GlassOpacity` more cover, the
// faces darken towards their outlines, the light leaves a highlight, and the colour is lit
// without washing out to white. With "#prepass on", a transparent material lays its depth first,
// so only the nearest face of a ring shows, as one pane.
#property _BaseColor color 1 1 1 1 instance0
#property _EmissionColor color 0 0 0 0 instance1
#property _MainTex texture white
#property _RimStrength float 0.15
#property _GlassOpacity float 0.35
#property _GlassEdge float 0.85
#property _GlassGloss float 0.7
#property _PartEdge float 0
#prepass on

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
uniform float _GlassOpacity;
uniform float _GlassEdge;
uniform float _GlassGloss;
uniform float _PartEdge;
out vec4 o_Color;

// Small whole powers as products: the software rasteriser turns pow() into a logarithm and an
// exponential for every pixel.
float Cube(float x) {
    return x * x * x;
}
float Pow40(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    return x16 * x16 * x8;
}

// Scales a colour back into range by its brightest channel, so a bright tint keeps its hue and
// saturation instead of clipping towards white channel by channel.
vec3 KeepHue(vec3 c) {
    float m = max(max(c.r, c.g), c.b);
    return m > 1.0 ? c / m : c;
}

// The tone curve of every lit colour: straight up to the knee, then a shoulder that bends towards
// the ceiling without ever reaching it, applied to the brightest channel and the others in
// proportion. Light and emission add up to almost twice a base colour; with this a lit face
// keeps its hue and its shading, and only what is white to begin with comes near white.
const float TONE_KNEE = 0.72;
const float TONE_CEILING = 0.985;
vec3 ToneMap(vec3 c) {
    c = max(c, vec3(0.0));
    float m = max(max(c.r, c.g), c.b);
    if (m <= TONE_KNEE) return c;
    float room = TONE_CEILING - TONE_KNEE;
    float bent = TONE_KNEE + room * (1.0 - exp(-(m - TONE_KNEE) / room));
    return c * (bent / m);
}

// The outline band of a face: faces carry it in their texture coordinates (0..1 across every
// face of a ring part); the band is kept about two pixels wide at any distance, solid for the
// first of them so that a far ring's outline does not thin out to a grey seam.
float EdgeBand() {
    vec2 border = min(v_Uv, 1.0 - v_Uv);
    vec2 pixel = max(fwidth(v_Uv), vec2(1e-4));
    vec2 band = 1.0 - smoothstep(pixel * 1.2, pixel * 2.2, border);
    return max(band.x, band.y);
}

// The outline is what separates a part from the background beside it, so it goes the other way
// from the background: dark over light skies, light over dark ones. The fog colour is the
// background's middle.
vec3 EdgeColor(vec3 body) {
    float sky = dot(u_FogColor.rgb, vec3(0.299, 0.587, 0.114));
    vec3 light = mix(body, vec3(1.0), 0.8);
    return mix(light, body * 0.3, smoothstep(0.42, 0.52, sky));
}

// Fog fades far rings into the sky; their outlines fade only a third as much, so a ring low on
// the screen still reads as a ring.
const float EDGE_FOG = 0.35;
vec3 FogPart(vec3 color, float viewDistance, float edge) {
    return mix(ApplyFog(color, viewDistance), ApplyFog(color, viewDistance * EDGE_FOG), edge);
}

void main() {
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = texture(_MainTex, v_Uv) * v_Color;
    vec3 toLight = normalize(u_LightDirection);
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 toCamera = normalize(u_CameraPosition - v_WorldPos);
    float facing = max(dot(n, toCamera), 0.0);
    float viewDistance = length(v_WorldPos - u_CameraPosition);
    if (base.a < 0.999) {
        float edge = EdgeBand() * _GlassEdge;
        float fresnel = Cube(1.0 - facing);
        vec3 halfway = normalize(toLight + toCamera);
        float highlight = Pow40(max(dot(n, halfway), 0.0)) * _GlassGloss;
        vec3 body = KeepHue(base.rgb * (0.62 + 0.38 * diffuse) + v_Emission.rgb * 0.5);
        // The outline is what separates a pane from a background of its own hue: solid, and
        // against the sky's lightness.
        vec3 color = mix(body, EdgeColor(body), edge);
        color = mix(color, vec3(1.0), (highlight + fresnel * 0.12) * (1.0 - edge));
        float alpha = base.a + (1.0 - base.a) * _GlassOpacity;
        alpha = max(alpha, max(min(edge / _GlassEdge, 1.0), highlight));
        alpha = clamp(alpha + fresnel * 0.3, 0.0, 1.0);
        o_Color = vec4(FogPart(ToneMap(color), viewDistance, min(edge / _GlassEdge, 1.0)), alpha);
        return;
    }
    float rim = Cube(1.0 - facing) * _RimStrength;
    vec3 color = base.rgb * (u_Ambient.rgb + u_LightColor.rgb * diffuse) + rim * (u_LightColor.rgb + u_Ambient.rgb) * 0.5;
    color += v_Emission.rgb;
    // Ring parts (obstacles) outline themselves like the glass, where the material asks for it.
    float edge = _PartEdge > 0.0 ? EdgeBand() * _PartEdge : 0.0;
    color = mix(color, EdgeColor(base.rgb), edge);
    o_Color = vec4(FogPart(ToneMap(color), viewDistance, edge), base.a);
}
