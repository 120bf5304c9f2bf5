// Records the game keeps in its store as JSON text: skins and the camera record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "presentation/CameraEditBehaviour.h"
#include "skins/Skin.h"

using namespace vornak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzz::ScratchDir();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Skin skin;
    skin.Name = "Fuzzed";
    if (skin.OverwriteFromJson(text)) {
        // What was read must write back and read again.
        Skin again;
        if (!again.OverwriteFromJson(skin.ToJsonText())) __builtin_trap();
    }
    CameraInfo info;
    if (CameraInfo::FromJson(text, info)) {
        CameraInfo back;
        if (!CameraInfo::FromJson(info.ToJson(), back)) __builtin_trap();
    }
    fuzz::ForgetLog();
    return 0;
}
