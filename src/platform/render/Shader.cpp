/*
 * Loads shader files, splits each into a vertex and a fragment source, and collects the properties
 * and default state that its directives declare. Find looks in a process-wide registry first and
 * otherwise passes a built-in's path to Load, which reads the text and has FromSource run Parse
 * over it. Property names are interned in a second process-wide table, so an id means the same
 * property in every shader. Nothing here needs a graphics context: the GPU side appears only when
 * the destructor releases it.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/resources/AssetFolder.h"

namespace vornak::engine {

void ReleaseGpuShader(Shader::Gpu& gpu);  // GlBackend.cpp

namespace {

// Together with std::equal_to<> this lets the maps be searched by string_view without building a
// std::string. It relies on a string and a view of the same text having equal hashes, which the
// standard guarantees.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Two directions of one table: ids[name] is the index of that name in names. Entries are only ever
// appended, so an id stays valid for the life of the process.
struct PropertyNames {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    // Built on the first call, so static initialisers in other source files can intern names
    // whatever order they run in.
    static PropertyNames n;
    return n;
}

struct Registry {
    std::unordered_map<std::string, std::shared_ptr<Shader>, NameHash, std::equal_to<>> shaders;
    std::string directory;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}

struct BuiltIn {
    const char* name;
    const char* file;
};
constexpr BuiltIn BUILT_IN[] = {
    {Shader::LIT, "lit.glsl"},
    {Shader::UNLIT, "unlit.glsl"},
    {Shader::UNLIT_TRANSPARENT, "unlit_transparent.glsl"},
    {Shader::SPRITE, "sprite.glsl"},
    {Shader::SPRITE_GRADIENT, "sprite_gradient.glsl"},
    {Shader::PARTICLES, "particles.glsl"},
    {Shader::WORLD_TEXT, "world_text.glsl"},
    {Shader::GRADIENT_BACKGROUND, "gradient_background.glsl"},
    {Shader::GRADIENT_BACKGROUND_RADIAL, "gradient_background_radial.glsl"},
};

std::string DefaultDirectory() {
    return AssetFolder::Path("shaders");
}

// The views point into the caller's text and must not outlive it. A carriage return counts as a
// blank, so files with Windows line endings give the same words.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

float ToFloat(std::string_view s) {
    try {
        // stof throws on text that is not a number or is out of range, and both end as 0. It also
        // stops at the first character it cannot use, so "0.5f" reads as 0.5.
        const float f = std::stof(std::string(s));
        return std::isfinite(f) ? f : 0.0f;
    } catch (...) {
        return 0.0f;
    }
}

// A queue number as a whole number in range, checked before it becomes an int: "7.99e23"
// would overflow the conversion.
constexpr int MAX_QUEUE = 5000;
bool QueueNumber(std::string_view s, int& out) {
    const std::string text(s);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // The whole word must be consumed: "2450" passes, "2450x" does not. On failure `out` is
    // untouched, which lets Parse pass the queue field itself and keep its old value.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(d) || d < 0.0 || d > MAX_QUEUE) return false;
    out = static_cast<int>(d);
    return true;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    auto it = n.ids.find(name);
    if (it != n.ids.end()) return it->second;
    // The next id is the current count, so the first name gets 0, and it must be taken before the
    // name is appended.
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const PropertyNames& n = Names();
    // An id outside the table gives an empty name. The reference points into a growing vector, so
    // copy the string before interning further names.
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : none;
}

void Shader::SetDirectory(std::string dir) {
    // Shaders already registered stay as they are; only later built-in loads use the new folder.
    // An empty string brings the default back on the next Directory() call.
    TheRegistry().directory = std::move(dir);
}

const std::string& Shader::Directory() {
    Registry& r = TheRegistry();
    if (r.directory.empty()) r.directory = DefaultDirectory();
    return r.directory;
}

// The shader stays invalid until Parse has run, which is what Load relies on for a file it cannot
// open.
Shader::Shader(std::string n, std::string p)
    : name(std::move(n)), path(std::move(p)), instanceId(NextAssetInstanceId()) {}

Shader::~Shader() {
    ReleaseGpuShader(gpu);
}

// The result is not put in the registry, so Find does not see it unless Load made the call.
std::shared_ptr<Shader> Shader::FromSource(std::string_view name, std::string_view source, std::string path) {
    auto s = std::make_shared<Shader>(std::string(name), std::move(path));
    s->Parse(source);
    return s;
}

std::shared_ptr<Shader> Shader::Load(std::string_view name, const std::string& path) {
    std::shared_ptr<Shader> s;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        s = std::make_shared<Shader>(std::string(name), path);
        s->error = "shader file not found: " + path;
        Log::Error("Shader \"" + std::string(name) + "\": " + s->error);
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        s = FromSource(name, ss.str(), path);
        if (!s->valid) Log::Error("Shader \"" + std::string(name) + "\" (" + path + "): " + s->error);
    }
    // Failures are registered too, so Find returns the same invalid shader without reading the
    // file again; another Load is needed to retry. A replaced shader lives on while something
    // still holds it.
    TheRegistry().shaders[std::string(name)] = s;
    return s;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.shaders.find(name);
    // The registry comes before the built-in table, so a file loaded under a built-in name takes
    // that shader's place.
    if (it != r.shaders.end()) return it->second;
    for (const BuiltIn& b : BUILT_IN)
        if (name == b.name) return Load(name, (std::filesystem::path(Directory()) / b.file).string());
    Log::Warningf("Shader \"{}\" is unknown; the material gets no shader", name);
    return nullptr;
}

std::vector<std::shared_ptr<Shader>> Shader::All() {
    for (const BuiltIn& b : BUILT_IN) Find(b.name);
    std::vector<std::shared_ptr<Shader>> all;
    for (const auto& [name, shader] : TheRegistry().shaders) all.push_back(shader);
    // The map has no defined order, so sorting is what makes the result repeatable.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
    return all;
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (const ShaderProperty& p : properties)
        if (p.id == id) return &p;
    return nullptr;
}

const ShaderProperty* Shader::InstanceProperty(int slot) const {
    // If two properties claim the same slot, the one declared first feeds it.
    for (const ShaderProperty& p : properties)
        if (p.instanceSlot == slot) return &p;
    return nullptr;
}

// Goes line by line, appending to whichever section `target` points at. Directives handled here
// become a bare newline, while other lines, GLSL's own #define and #if included, are kept as text.
void Shader::Parse(std::string_view src) {
    std::string common, vert, frag;
    std::string* target = &common;
    bool sawVertex = false, sawFragment = false;
    size_t lineNo = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& what) {
        // Only the first problem is kept; parsing goes on, so the remaining properties and state
        // are still collected.
        if (error.empty()) error = "line " + std::to_string(lineNo) + ": " + what;
    };
    // With <= the text after the last newline is handled even when empty. For "a\nb" the lines
    // start at 0 and 2, then pos becomes 4, past the size of 3, and the loop ends.
    while (pos <= src.size()) {
        size_t end = src.find('\n', pos);
        if (end == std::string_view::npos) end = src.size();
        std::string_view line = src.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::vector<std::string_view> w = Words(line);
        if (!w.empty() && w[0].size() > 1 && w[0][0] == '#') {
            const std::string_view d = w[0];
            if (d == "#vertex") {
                // The target changes before the newline is added, so the marker's own line is
                // counted in the new section.
                target = &vert;
                sawVertex = true;
                *target += "\n";
                continue;
            }
            if (d == "#fragment") {
                target = &frag;
                sawFragment = true;
                *target += "\n";
                continue;
            }
            if (d == "#property") {
                if (w.size() < 3) {
                    fail("#property needs a name and a type");
                } else {
                    ShaderProperty p;
                    p.name = std::string(w[1]);
                    p.id = PropertyToID(p.name);
                    const std::string_view type = w[2];
                    size_t next = 3;
                    if (type == "color" || type == "vector") {
                        p.type = type == "color" ? PropertyType::Color : PropertyType::Vector;
                        p.defaultValue = type == "color" ? Vector4(1.0f) : Vector4(0.0f);
                        // Stops at four numbers or at the instance word, and components not given
                        // keep their default: "color 1 0 0" gives (1, 0, 0, 1), and "color
                        // instance0" stays white.
                        for (int k = 0; k < 4 && next < w.size() && w[next].substr(0, 8) != "instance";
                             ++k, ++next)
                            p.defaultValue[k] = ToFloat(w[next]);
                    } else if (type == "float") {
                        p.type = PropertyType::Float;
                        if (next < w.size() && w[next].substr(0, 8) != "instance")
                            p.defaultValue.x = ToFloat(w[next++]);
                    } else if (type == "texture") {
                        p.type = PropertyType::Texture;
                        if (next < w.size()) p.defaultWhiteTexture = w[next++] != "black";
                    } else {
                        fail("unknown property type " + std::string(type));
                    }
                    if (next < w.size()) {
                        if (w[next] == "instance0")
                            p.instanceSlot = 0;
                        else if (w[next] == "instance1")
                            p.instanceSlot = 1;
                    }
                    if (p.instanceSlot >= 0 && p.type != PropertyType::Color &&
                        p.type != PropertyType::Vector)
                        fail("only colours and vectors can be carried per instance");
                    // The first declaration of a name wins; a repeated one is dropped without an
                    // error.
                    if (!FindProperty(p.id)) properties.push_back(std::move(p));
                }
                // Keep line numbers of the compiler's messages right.
                *target += "\n";
                continue;
            }
            // A bad queue only warns and the shader stays usable, unlike the property errors
            // above, which go through fail() and make it invalid.
            if (d == "#queue" && w.size() > 1) {
                if (w[1] == "transparent")
                    queue = RenderQueue::TRANSPARENT;
                else if (w[1] == "opaque" || w[1] == "geometry")
                    queue = RenderQueue::GEOMETRY;
                else if (w[1] == "background")
                    queue = RenderQueue::BACKGROUND;
                else if (w[1] == "overlay")
                    queue = RenderQueue::OVERLAY;
                else if (!QueueNumber(w[1], queue))
                    Log::Warningf(
                        "Shader \"{}\" ({}) line {}: #queue {} is not a name or a whole number from 0 "
                        "to {}; keeping queue {}",
                        name, path, lineNo, w[1], MAX_QUEUE, queue);
                *target += "\n";
                continue;
            }
            // Any word not listed, "off" among them, means opaque.
            if (d == "#blend" && w.size() > 1) {
                if (w[1] == "alpha")
                    blend = BlendMode::Alpha;
                else if (w[1] == "additive")
                    blend = BlendMode::Additive;
                else if (w[1] == "premultiplied")
                    blend = BlendMode::Premultiplied;
                else
                    blend = BlendMode::Opaque;
                *target += "\n";
                continue;
            }
            if (d == "#zwrite" && w.size() > 1) {
                zwrite = w[1] != "off";
                *target += "\n";
                continue;
            }
            if (d == "#ztest" && w.size() > 1) {
                ztest = w[1] != "off";
                *target += "\n";
                continue;
            }
            if (d == "#prepass" && w.size() > 1) {
                // Only "on" enables this, whereas zwrite and ztest are enabled by anything except
                // "off".
                prepass = w[1] == "on";
                *target += "\n";
                continue;
            }
            if (d == "#cull" && w.size() > 1) {
                cull = w[1] == "off" ? CullMode::Off : w[1] == "front" ? CullMode::Front : CullMode::Back;
                *target += "\n";
                continue;
            }
        }
        target->append(line);
        *target += "\n";
    }
    if (!sawVertex || !sawFragment) fail("a shader needs a #vertex and a #fragment section");
    vertexSource = common + vert;
    // The fragment stage sees the shared part too, on the same lines as the vertex stage.
    fragmentSource =
        common + std::string(static_cast<size_t>(std::count(vert.begin(), vert.end(), '\n')), '\n') + frag;
    // This covers the directives and sections only; no GLSL has been compiled at this point.
    valid = error.empty();
}

}  // namespace vornak::engine
