/*
 * Draws meshes, dynamic geometry and fullscreen passes through OpenGL ES 3, and keeps the GPU
 * copies of the meshes, textures and shaders involved. A frame runs BeginFrame, then BeginCamera
 * and its draws for each camera, then EndFrame. A draw makes its program current, sends the
 * material's values, sets the GL state and issues one GL call. GPU copies are made on first use
 * and carry the epoch of their context, which decides whether they are reused, remade or merely
 * forgotten. The backend's context must be current throughout.
 */
#include "platform/render/GlBackend.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "platform/core/DriverCall.h"
#include "platform/core/Log.h"

namespace vornak::engine {

namespace {

// Each context gets a new epoch; GPU objects made under an older one died with it and are
// remade on next use. 0 means no live context (releases then only forget the names).
uint32_t epochCounter = 0;
uint32_t liveEpoch = 0;

// Indexes both BUILTIN_NAMES and a shader's builtin locations, so the order must match the name
// table. A new entry also needs a declaration in PRELUDE and an upload in UseProgram.
enum Builtin {
    U_VIEW,
    U_PROJECTION,
    U_VIEW_PROJECTION,
    U_CAMERA_POSITION,
    U_LIGHT_DIRECTION,
    U_LIGHT_COLOR,
    U_AMBIENT,
    U_FOG_COLOR,
    U_FOG_PARAMS,
    U_SCREEN_PARAMS,
    U_TIME,
    BUILTIN_COUNT
};
const char* const BUILTIN_NAMES[BUILTIN_COUNT] = {
    "u_View",       "u_Projection", "u_ViewProjection", "u_CameraPosition", "u_LightDirection",
    "u_LightColor", "u_Ambient",    "u_FogColor",       "u_FogParams",      "u_ScreenParams",
    "u_Time"};

// Goes in front of both stages, and #version has to be the very first line. In ApplyFog, f is the
// share of the colour that stays: linear fog from 10 to 50 at distance 30 gives (50 - 30) / 40 =
// 0.5. Mode 0 leaves f at 1, which means no fog.
const char* const PRELUDE = R"(#version 300 es
precision highp float;
precision highp int;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat4 u_ViewProjection;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;
uniform vec4 u_ScreenParams;
uniform float u_Time;
vec3 ApplyFog(vec3 color, float viewDistance) {
    float f = 1.0;
    if (u_FogParams.x == 1.0) f = clamp((u_FogParams.z - viewDistance) / max(u_FogParams.z - u_FogParams.y, 1e-5), 0.0, 1.0);
    else if (u_FogParams.x == 2.0) f = exp(-u_FogParams.w * viewDistance);
    else if (u_FogParams.x == 3.0) { float d = u_FogParams.w * viewDistance; f = exp(-d * d); }
    return mix(u_FogColor.rgb, color, f);
}
)";

// These locations are fixed numbers elsewhere: UploadMesh fills 0 to 3, SetInstanceAttributes 4 to
// 9, and DrawDynamic supplies 1 and 4 to 9 as constants. The four model vectors are matrix
// columns.
const char* const VERTEX_PRELUDE = R"(#define VERTEX 1
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 i_Model0;
layout(location = 5) in vec4 i_Model1;
layout(location = 6) in vec4 i_Model2;
layout(location = 7) in vec4 i_Model3;
layout(location = 8) in vec4 i_Color0;
layout(location = 9) in vec4 i_Color1;
mat4 InstanceModel() { return mat4(i_Model0, i_Model1, i_Model2, i_Model3); }
)";
const char* const FRAGMENT_PRELUDE = "#define FRAGMENT 1\n";

// The prelude takes lines; the file's own lines are numbered from 1 after it.
std::string LineDirective() {
    return "#line 1\n";
}

// One interleaved vertex as it lies in the buffer: 12 floats or 48 bytes, with uv at byte 24 and
// colour at byte 32.
struct MeshVertex {
    float p[3], n[3], uv[2], c[4];
};

// Returns a shader object that the caller must delete, or 0 with the stage and the driver's
// message in log.
GLuint Compile(GLenum type, const std::string& src, const Shader& shader, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        GLsizei len = 0;
        glGetShaderInfoLog(s, sizeof(buf), &len, buf);
        log = std::string(type == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
              std::string(buf, static_cast<size_t>(len));
        glDeleteShader(s);
        (void)shader;
        return 0;
    }
    return s;
}

// Returns a linked program that the caller owns, or 0 after logging the reason. The fragment stage
// is not tried when the vertex stage fails, so log holds the first failure.
GLuint Program(const Shader& shader) {
    std::string log;
    const std::string vs = std::string(PRELUDE) + VERTEX_PRELUDE + LineDirective() + shader.VertexSource();
    const std::string fs =
        std::string(PRELUDE) + FRAGMENT_PRELUDE + LineDirective() + shader.FragmentSource();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, shader, log);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, shader, log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        Log::Error("Shader \"" + shader.Name() + "\" (" + shader.Path() + ") does not compile: " + log);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program goes, so both can be given up here, whether or
    // not the link worked.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        GLsizei len = 0;
        glGetProgramInfoLog(p, sizeof(buf), &len, buf);
        Log::Error("Shader \"" + shader.Name() + "\" (" + shader.Path() +
                   ") does not link: " + std::string(buf, static_cast<size_t>(len)));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Binds to the active texture unit, but leaves the binding alone when the copy is up to date.
// ApplyMaterial therefore selects the unit first and binds the handle itself afterwards.
void UploadTexture(const Texture2D& t) {
    Texture2D::Gpu& g = t.gpu;
    // A name from another context may belong to something else in this one, so it is dropped
    // without a delete.
    if (g.epoch != liveEpoch) g = {};
    if (g.handle && g.uploadedVersion == t.Version()) return;
    if (!g.handle) glGenTextures(1, &g.handle);
    glBindTexture(GL_TEXTURE_2D, g.handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.Pixels().data());
    // No mipmaps are uploaded, so the minifying filter must not ask for them. GL's default does,
    // which would leave the texture incomplete.
    const GLint filter = t.Filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t.Wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.uploadedVersion = t.Version();
    g.epoch = liveEpoch;
}

// Points locations 4 to 9 of the bound VAO at one draw's part of the instance buffer. ES 3.0 draws
// take no base instance, so the start goes into the pointers, and they are set again for each
// draw.
void SetInstanceAttributes(GLuint buffer, intptr_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(InstanceData);
    // The model matrix must come first in InstanceData, as four columns of 16 bytes: column 2
    // starts at offset + 32. A divisor of 1 steps once per instance instead of once per vertex.
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(4 + i));
        glVertexAttribPointer(
            static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(offset + static_cast<intptr_t>(sizeof(float) * 4 * i)));
        glVertexAttribDivisor(static_cast<GLuint>(4 + i), 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(
        8, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(offset + static_cast<intptr_t>(offsetof(InstanceData, color0))));
    glVertexAttribDivisor(8, 1);
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(
        9, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(offset + static_cast<intptr_t>(offsetof(InstanceData, color1))));
    glVertexAttribDivisor(9, 1);
}

// Packs the mesh's separate lists into one vertex buffer, with 32 bit indices beside it, and
// records the layout in the mesh's VAO.
bool UploadMesh(const Mesh& m) {
    Mesh::Gpu& g = m.gpu;
    if (g.epoch != liveEpoch) g = {};
    if (g.vao && g.uploadedVersion == m.Version()) return true;
    if (!m.IsValid()) {
        if (g.uploadedVersion != m.Version())
            Log::Warningf("Mesh \"{}\" has indices or attribute lists that do not match; it is not drawn",
                          m.Name);
        g.uploadedVersion = m.Version();
        return false;
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    const size_t n = m.Positions().size();
    std::vector<MeshVertex> v(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = m.Positions()[i];
        // An empty list is filled in with an up normal, uv 0 or white, so that shaders can read
        // every attribute. Other lists are read at the same index as the positions.
        const Vector3 nn = m.Normals().empty() ? Vector3(0, 1, 0) : m.Normals()[i];
        const Vector2 uv = m.Uvs().empty() ? Vector2(0) : m.Uvs()[i];
        const Color c = m.Colors().empty() ? Color::White() : m.Colors()[i];
        v[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, c)));
    // The element buffer binding is stored in the VAO, so it is made while the VAO is bound and
    // must not be undone before the VAO is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Indices().size() * sizeof(uint32_t)),
                 m.Indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.uploadedVersion = m.Version();
    g.epoch = liveEpoch;
    return true;
}

}  // namespace

// The three names are generated together, so testing vao covers them all. Clearing g makes a
// second release do nothing.
void ReleaseGpuMesh(Mesh::Gpu& g) {
    if (g.vao && g.epoch == liveEpoch && liveEpoch != 0) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    g = {};
}

void ReleaseGpuTexture(Texture2D::Gpu& g) {
    if (g.handle && g.epoch == liveEpoch && liveEpoch != 0) glDeleteTextures(1, &g.handle);
    g = {};
}

// Epoch 0 makes the next ProgramReady reset the camera serial as well, so a rebuilt program
// receives its camera uniforms. Clearing failed gives a shader that did not compile another try.
void ReleaseGpuShader(Shader::Gpu& g) {
    if (g.program && g.epoch == liveEpoch && liveEpoch != 0) glDeleteProgram(g.program);
    g.program = 0;
    g.epoch = 0;
    g.failed = false;
}

GlBackend::GlBackend() {
    epoch = liveEpoch = ++epochCounter;
    if (const GLubyte* r = glGetString(GL_RENDERER)) rendererName = reinterpret_cast<const char*>(r);
    if (const GLubyte* v = glGetString(GL_VERSION)) versionName = reinterpret_cast<const char*>(v);
    glGenBuffers(1, &instanceBuffer);
    instanceCapacity = sizeof(InstanceData) * 4096;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    glGenVertexArrays(1, &dynamicVao);
    glGenBuffers(1, &dynamicVbo);
    glGenBuffers(1, &dynamicIbo);
    glGenVertexArrays(1, &emptyVao);
    // DrawDynamic's layout is recorded once. The pointers refer to the buffer by name, so they
    // still hold after its store is reallocated. Locations 1 and 4 to 9 stay disabled and take
    // constant values.
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    const GLsizei stride = sizeof(DynamicVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
    glBindVertexArray(0);
}

// Only marks this backend's epoch as the live one; making its context current is up to the caller.
void GlBackend::Activate() {
    liveEpoch = epoch;
}

GlBackend::~GlBackend() {
    if (liveEpoch == epoch) {
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &dynamicVao);
        glDeleteBuffers(1, &dynamicVbo);
        glDeleteBuffers(1, &dynamicIbo);
        glDeleteVertexArrays(1, &emptyVao);
        if (frameFence) glDeleteSync(static_cast<GLsync>(frameFence));
    }
    // Whatever is still uploaded dies with the context.
    if (liveEpoch == epoch) liveEpoch = 0;
}

void GlBackend::BeginFrame(int width, int height) {
    const DriverCall driver;
    frameWidth = std::max(1, width);
    frameHeight = std::max(1, height);
    glDraws = 0;
    instanceOffset = 0;
    // A fresh store for this frame's instances; the driver keeps the old one for draws in flight.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
}

void GlBackend::BeginCamera(const CameraState& s) {
    const DriverCall driver;
    SetDepthOnly(false);
    camera = s;
    // Programs keep their own uniforms, so the new serial tells UseProgram to give each one this
    // camera's values.
    ++cameraSerial;
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    // glClear ignores the viewport but obeys the scissor box, which keeps the clear inside this
    // camera's rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    GLbitfield bits = 0;
    if (s.clearColor) {
        glClearColor(s.background.r, s.background.g, s.background.b, s.background.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (s.clearDepth) {
        // Clears obey the write masks. A material drawn earlier with ZWrite off leaves this mask
        // off, and the depth clear would then do nothing.
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// Builds the program on its first use in this context and looks up its uniform locations.
bool GlBackend::ProgramReady(const Shader& shader) {
    Shader::Gpu& g = shader.gpu;
    if (g.epoch != liveEpoch) {
        g.program = 0;
        g.failed = false;
        g.epoch = liveEpoch;
        g.cameraSerial = 0;
    }
    // A failure is remembered, so a broken shader costs one compile and one logged error instead
    // of one per draw, until it is released or the context changes.
    if (g.failed) return false;
    if (!g.program) {
        ++programsLinked;
        g.program = Program(shader);
        if (!g.program) {
            g.failed = true;
            return false;
        }
        for (int i = 0; i < BUILTIN_COUNT; ++i)
            g.builtin[i] = glGetUniformLocation(g.program, BUILTIN_NAMES[i]);
        g.propertyLocations.clear();
        // Runs parallel to Properties(), one location per entry. Per-instance properties get -1,
        // as does a uniform that the program does not use, and ApplyMaterial skips both.
        for (const ShaderProperty& p : shader.Properties())
            g.propertyLocations.push_back(
                p.instanceSlot >= 0 ? -1 : glGetUniformLocation(g.program, p.name.c_str()));
    }
    return true;
}

// Linking the valid shaders ahead of time keeps that work out of the first draw that uses them.
// Returns how many are usable.
int GlBackend::PrepareShaders() {
    const DriverCall driver;
    int ready = 0;
    for (const std::shared_ptr<Shader>& shader : Shader::All())
        if (shader && shader->IsValid() && ProgramReady(*shader)) ++ready;
    return ready;
}

bool GlBackend::UseProgram(const Shader& shader) {
    if (!ProgramReady(shader)) return false;
    Shader::Gpu& g = shader.gpu;
    glUseProgram(g.program);
    // Uniform values stay with their program, so each program gets the camera once per
    // BeginCamera, and switching between programs within one camera sends nothing again. A
    // negative location means that the program does not use the value.
    if (g.cameraSerial != cameraSerial) {
        g.cameraSerial = cameraSerial;
        const CameraState& c = camera;
        if (g.builtin[U_VIEW] >= 0) glUniformMatrix4fv(g.builtin[U_VIEW], 1, GL_FALSE, &c.view[0][0]);
        if (g.builtin[U_PROJECTION] >= 0)
            glUniformMatrix4fv(g.builtin[U_PROJECTION], 1, GL_FALSE, &c.projection[0][0]);
        if (g.builtin[U_VIEW_PROJECTION] >= 0)
            glUniformMatrix4fv(g.builtin[U_VIEW_PROJECTION], 1, GL_FALSE, &c.viewProjection[0][0]);
        if (g.builtin[U_CAMERA_POSITION] >= 0)
            glUniform3f(g.builtin[U_CAMERA_POSITION], c.position.x, c.position.y, c.position.z);
        if (g.builtin[U_LIGHT_DIRECTION] >= 0) {
            const Vector3 d = Vec::Normalized(c.lightDirection);
            glUniform3f(g.builtin[U_LIGHT_DIRECTION], d.x, d.y, d.z);
        }
        if (g.builtin[U_LIGHT_COLOR] >= 0)
            glUniform4f(g.builtin[U_LIGHT_COLOR], c.lightColor.r, c.lightColor.g, c.lightColor.b,
                        c.lightColor.a);
        if (g.builtin[U_AMBIENT] >= 0)
            glUniform4f(g.builtin[U_AMBIENT], c.ambient.r, c.ambient.g, c.ambient.b, c.ambient.a);
        if (g.builtin[U_FOG_COLOR] >= 0)
            glUniform4f(g.builtin[U_FOG_COLOR], c.fogColor.r, c.fogColor.g, c.fogColor.b, c.fogColor.a);
        // Mode 0 turns fog off; the values of fogMode must match the 1, 2 and 3 that ApplyFog
        // tests.
        if (g.builtin[U_FOG_PARAMS] >= 0)
            glUniform4f(g.builtin[U_FOG_PARAMS], c.fog ? static_cast<float>(c.fogMode) : 0.0f, c.fogStart,
                        c.fogEnd, c.fogDensity);
        // The size and its reciprocals: 800 by 600 gives (800, 600, 0.00125, 0.00167).
        if (g.builtin[U_SCREEN_PARAMS] >= 0)
            glUniform4f(g.builtin[U_SCREEN_PARAMS], static_cast<float>(c.viewport[2]),
                        static_cast<float>(c.viewport[3]),
                        1.0f / static_cast<float>(std::max(1, c.viewport[2])),
                        1.0f / static_cast<float>(std::max(1, c.viewport[3])));
        if (g.builtin[U_TIME] >= 0) glUniform1f(g.builtin[U_TIME], c.time);
    }
    return true;
}

// glUniform writes to the current program, so UseProgram must come first. A property is taken from
// the overrides, then the material, then its own default; for _MainTex a given mainTexture comes
// before them all.
void GlBackend::ApplyMaterial(const Shader& shader, const Material& m, const PropertySheet* overrides,
                              const Texture2D* mainTexture) {
    static const int MAIN_TEX = Shader::PropertyToID("_MainTex");
    const auto& props = shader.Properties();
    const auto& locs = shader.gpu.propertyLocations;
    int unit = 0;
    for (size_t i = 0; i < props.size() && i < locs.size(); ++i) {
        const int loc = locs[i];
        if (loc < 0) continue;
        const ShaderProperty& p = props[i];
        const PropertySheet::Value* v = overrides ? overrides->Find(p.id) : nullptr;
        if (!v) v = m.Values().Find(p.id);
        if (p.type == PropertyType::Texture) {
            const Texture2D* t = (p.id == MAIN_TEX && mainTexture)
                                     ? mainTexture
                                     : (v && v->texture ? v->texture.get() : nullptr);
            if (!t) t = p.defaultWhiteTexture ? Texture2D::White().get() : Texture2D::Black().get();
            // The unit is selected before the upload because UploadTexture binds to whichever unit
            // is active, and would otherwise replace the previous property's texture. Only
            // textures that are sent use up a unit.
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            UploadTexture(*t);
            glBindTexture(GL_TEXTURE_2D, t->gpu.handle);
            glUniform1i(loc, unit);
            ++unit;
            continue;
        }
        const Vector4 val = v ? v->v : p.defaultValue;
        if (p.type == PropertyType::Float)
            glUniform1f(loc, val.x);
        else
            glUniform4f(loc, val.x, val.y, val.z, val.w);
    }
    glActiveTexture(GL_TEXTURE0);
}

// ApplyState reads this flag as well. BeginCamera and EndFrame switch it off, so a depth-only pass
// cannot carry over into the next camera or frame.
void GlBackend::SetDepthOnly(bool on) {
    const DriverCall driver;
    if (on == depthOnly) return;
    depthOnly = on;
    const GLboolean colour = on ? GL_FALSE : GL_TRUE;
    glColorMask(colour, colour, colour, colour);
}

void GlBackend::ApplyState(const Material& m, bool mirrored) {
    // The material's Blend, ZTest and ZWrite are ignored here, so that its surfaces write depth.
    // Culling still follows the material, which keeps the same faces as a colour pass.
    if (depthOnly) {
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        if (m.Cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(m.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        return;
    }
    switch (m.Blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target gathers coverage: 0.5 over 0.5 gives
            // 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Colour is added in proportion to the source alpha, while the target's alpha stays as
            // it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    if (m.ZTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // GL writes no depth while the depth test is off, so ZWrite has an effect only together with
    // ZTest.
    glDepthMask(m.ZWrite ? GL_TRUE : GL_FALSE);
    if (m.Cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(m.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Front faces wind clockwise in our left-handed world; a mirroring transform flips that.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

void GlBackend::UploadInstances(const InstanceData* instances, int count, intptr_t& offset) {
    const size_t bytes = sizeof(InstanceData) * static_cast<size_t>(count);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // With room for 4096 instances and 4000 used, 200 more do not fit and start a new store at
    // offset 0. A single draw of 6000 first doubles the capacity to 8192, which later frames keep.
    if (instanceOffset + bytes > instanceCapacity) {
        // Orphan and start over (in a larger store if one draw needs it).
        while (bytes > instanceCapacity) instanceCapacity *= 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        instanceOffset = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceOffset), static_cast<GLsizeiptr>(bytes),
                    instances);
    offset = static_cast<intptr_t>(instanceOffset);
    instanceOffset += bytes;
}

// Sets its own state instead of calling ApplyState: the material's Blend, ZTest, ZWrite and Cull
// play no part, and depth is not written.
void GlBackend::DrawFullscreen(const Material& material, bool depthTested) {
    const DriverCall driver;
    const Shader* shader = material.GetShader().get();
    if (!shader || !shader->IsValid() || !UseProgram(*shader)) return;
    ApplyMaterial(*shader, material, nullptr, nullptr);
    glDisable(GL_BLEND);
    if (depthTested) {
        // The pass lies at depth 1, the cleared depth: it passes exactly where nothing is yet.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    // emptyVao has no attributes enabled, so the vertex shader has to work out the three corners
    // itself, for example from gl_VertexID.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++glDraws;
}

void GlBackend::DrawInstances(const Mesh& mesh, int subMesh, const Material& material,
                              const PropertySheet* overrides, const Texture2D* mainTexture,
                              const InstanceData* instances, int count, bool mirrored) {
    const DriverCall driver;
    const Shader* shader = material.GetShader().get();
    if (count <= 0 || !shader || !shader->IsValid() || !UseProgram(*shader)) return;
    // Comes before the VAO is bound below, because an upload ends with no VAO bound.
    if (!UploadMesh(mesh)) return;
    const SubMesh sm = mesh.GetSubMesh(subMesh);
    if (sm.indexCount == 0) return;
    ApplyMaterial(*shader, material, overrides, mainTexture);
    ApplyState(material, mirrored);
    intptr_t offset = 0;
    UploadInstances(instances, count, offset);
    glBindVertexArray(mesh.gpu.vao);
    SetInstanceAttributes(instanceBuffer, offset);
    // GL takes the start as a byte offset into the index buffer: an indexStart of 300 becomes
    // 1200.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(sm.indexStart) * sizeof(uint32_t)), count);
    glBindVertexArray(0);
    ++glDraws;
}

// Draws vertices that are copied into shared buffers on each call. Indices are 16 bit, so one call
// can address vertices 0 to 65535.
void GlBackend::DrawDynamic(const DynamicVertex* vertices, int vertexCount, const uint16_t* indices,
                            int indexCount, const Material& material, const PropertySheet* overrides) {
    const DriverCall driver;
    const Shader* shader = material.GetShader().get();
    if (vertexCount <= 0 || indexCount <= 0 || !shader || !shader->IsValid() || !UseProgram(*shader)) return;
    ApplyMaterial(*shader, material, overrides, nullptr);
    ApplyState(material, false);
    glBindVertexArray(dynamicVao);
    const size_t vb = sizeof(DynamicVertex) * static_cast<size_t>(vertexCount);
    const size_t ib = sizeof(uint16_t) * static_cast<size_t>(indexCount);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    // Growing to twice the need spares slowly growing batches a reallocation each time: 5000 bytes
    // make a store of 10000.
    if (vb > dynamicVboCapacity) {
        dynamicVboCapacity = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicVboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
    if (ib > dynamicIboCapacity) {
        dynamicIboCapacity = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicIboCapacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices);
    // No per-instance data: the identity model, white instance colours and a flat normal.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    // These values belong to the context, not to the VAO. They are read because dynamicVao has no
    // arrays enabled at these locations.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib4f(8, 1, 1, 1, 1);
    glVertexAttrib4f(9, 0, 0, 1, 1);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    ++glDraws;
}

void GlBackend::EndFrame() {
    const DriverCall driver;
    SetDepthOnly(false);
    glBindVertexArray(0);
    glUseProgram(0);
    // Hand the frame to the rasteriser now and let at most one frame wait behind it. A window's
    // swap would do both, but an offscreen surface's swap does neither: Mesa's software
    // rasteriser then kept binning frame after frame into memory that grew by about a megabyte
    // a frame (1.3 GB after 20 s of play).
#ifdef __EMSCRIPTEN__
    // The browser composites every frame the page's callback drew, and WebGL allows no waiting
    // on a fence: nothing piles up there.
    return;
#endif
    // Marks the end of this frame's commands. The flush sends the fence on its way, since the wait
    // one frame later does not ask for a flush.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    // Null on the first frame. The wait is for the previous frame's fence and lasts at most
    // 1000000000 ns, one second, after which the frame goes on regardless.
    if (frameFence) {
        glClientWaitSync(static_cast<GLsync>(frameFence), 0, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(frameFence));
    }
    frameFence = fence;
}

// Reads a rectangle as RGBA bytes, bottom row first. The caller's buffer needs width * height * 4
// bytes, so 2 by 2 takes 16. Returns false for a null buffer, an empty size or a GL error.
bool GlBackend::ReadPixels(int x, int y, int width, int height, uint8_t* rgba) {
    const DriverCall driver;
    if (!rgba || width <= 0 || height <= 0) return false;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace vornak::engine
