#pragma once
// The interface's shaders, read from assets/shaders on first use.

#include <memory>

#include "platform/render/Shader.h"

namespace vornak::engine {

struct UIShaders {
    static constexpr const char* UI = "Vornak/UI";
    static constexpr const char* UI_FILE = "ui.glsl";
    static constexpr const char* TEXT = "Vornak/UIText";
    static constexpr const char* TEXT_FILE = "ui_text.glsl";
    static std::shared_ptr<Shader> Get(const char* name, const char* file);
};

}  // namespace vornak::engine
