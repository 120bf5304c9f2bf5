#pragma once
// Shader programs, read from GLSL ES 3.00 files in assets/shaders. A file holds both stages:
// lines before "#vertex" are shared, then "#vertex" and "#fragment" start the two stages. It
// declares its material properties with
//     #property _BaseColor color 1 1 1 1 instance0
//     #property _Glossiness float 0.5
//     #property _MainTex texture white
// ("instance0"/"instance1" put a colour into the per-instance data, so renderers that differ
// only in it still draw in one instanced call), and its default state with
// "#queue transparent|opaque|<number>", "#blend alpha|additive|premultiplied|off",
// "#zwrite on|off", "#ztest on|off", "#cull back|front|off", and "#prepass on|off" (whether its
// transparent materials lay their depth first; see Material::DepthPrepass). The properties are known without
// a GL context, so headless runs answer HasProperty exactly as a window does.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace vornak::engine {

struct ShaderProperty {
    int id = -1;  // Shader::PropertyToID(name)
    std::string name;
    PropertyType type = PropertyType::Float;
    Vector4 defaultValue{0.0f};
    bool defaultWhiteTexture = true;  // texture default: white, else black
    int instanceSlot = -1;            // 0 or 1: carried per instance
};

class Shader {
public:
    // Names of the shaders that ship with the game.
    static constexpr const char* LIT = "Vornak/Lit";
    static constexpr const char* UNLIT = "Vornak/Unlit";
    static constexpr const char* UNLIT_TRANSPARENT = "Vornak/UnlitTransparent";
    static constexpr const char* SPRITE = "Vornak/Sprite";
    static constexpr const char* SPRITE_GRADIENT = "Vornak/SpriteGradient";
    static constexpr const char* PARTICLES = "Vornak/Particles";
    static constexpr const char* WORLD_TEXT = "Vornak/WorldText";
    static constexpr const char* GRADIENT_BACKGROUND = "Vornak/GradientBackground";
    static constexpr const char* GRADIENT_BACKGROUND_RADIAL = "Vornak/GradientBackgroundRadial";

    // A shader by name: a built-in name, or one registered with Load. The file is read once.
    // An unknown name logs a warning and yields null; a missing or broken file yields a shader
    // that is not valid (IsValid false, Error() names the path) and draws nothing.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Every shader there is: the built-in ones (read now where they were not yet) and every one
    // registered with Load, in name order.
    static std::vector<std::shared_ptr<Shader>> All();
    // Reads a shader file under a name (replacing an earlier shader of that name).
    static std::shared_ptr<Shader> Load(std::string_view name, const std::string& path);
    // Builds a shader from source text (for tools and tests).
    static std::shared_ptr<Shader> FromSource(std::string_view name, std::string_view source,
                                              std::string path = "<memory>");
    // Folder of the shader files; defaults to assets/shaders beside the program, else in the
    // source tree.
    static void SetDirectory(std::string dir);
    static const std::string& Directory();

    // Interned property names: the same name always gives the same id.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& Name() const { return name; }
    const std::string& Path() const { return path; }
    bool IsValid() const { return valid; }
    const std::string& Error() const { return error; }
    int GetInstanceID() const { return instanceId; }

    const std::vector<ShaderProperty>& Properties() const { return properties; }
    const ShaderProperty* FindProperty(int id) const;
    const ShaderProperty* FindProperty(std::string_view n) const { return FindProperty(PropertyToID(n)); }
    // Property feeding instance colour 0 or 1 (null when none).
    const ShaderProperty* InstanceProperty(int slot) const;

    int DefaultQueue() const { return queue; }
    BlendMode DefaultBlend() const { return blend; }
    bool DefaultZWrite() const { return zwrite; }
    bool DefaultZTest() const { return ztest; }
    CullMode DefaultCull() const { return cull; }
    bool DefaultDepthPrepass() const { return prepass; }

    // Stage sources without the directives (the backend adds the version line and prelude).
    const std::string& VertexSource() const { return vertexSource; }
    const std::string& FragmentSource() const { return fragmentSource; }

    // Backend bookkeeping: the linked program and its uniform locations, one per property.
    struct Gpu {
        uint32_t program = 0;
        uint32_t epoch = 0;
        bool failed = false;
        std::vector<int> propertyLocations;
        int builtin[16] = {};
        uint64_t cameraSerial = 0;
    };
    mutable Gpu gpu;

    Shader(std::string name, std::string path);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

private:
    void Parse(std::string_view source);
    std::string name, path, error;
    bool valid = false;
    int instanceId;
    std::vector<ShaderProperty> properties;
    int queue = RenderQueue::GEOMETRY;
    BlendMode blend = BlendMode::Opaque;
    bool zwrite = true;
    bool ztest = true;
    CullMode cull = CullMode::Back;
    bool prepass = false;
    std::string vertexSource, fragmentSource;
};

}  // namespace vornak::engine
