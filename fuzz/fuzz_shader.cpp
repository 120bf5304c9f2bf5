// A shader file: its directives (#property, #queue, #blend ...) are read by our own parser.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/render/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)vornak::fuzz::ScratchDir();
    auto shader = vornak::engine::Shader::FromSource(
        "Fuzz/Shader", std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.glsl");
    (void)shader;
    vornak::fuzz::ForgetLog();
    return 0;
}
