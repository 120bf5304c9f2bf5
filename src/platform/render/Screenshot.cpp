#include "platform/render/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

bool Screenshot::Read(int width, int height, std::vector<uint8_t>& out) {
    if (width <= 0 || height <= 0) return false;
    RenderBackend& b = RenderBackend::Current();
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (b.IsNull() || !b.ReadPixels(0, 0, width, height, bottomUp.data())) {
        Log::Warning("Screenshot: there is no drawn frame to read (no GL context)");
        return false;
    }
    out.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    return true;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Warningf("Screenshot: {} was not written (no pixels)", path);
        return false;
    }
    // Rows unfiltered: the game's flat-coloured pictures come out smaller that way than with the
    // writer's own choice of filter per row (5 to 15 % on the shots), and trying five filters a
    // row was most of the writing's time.
    stbi_write_force_png_filter = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Warningf("Screenshot: {} could not be written", path);
        return false;
    }
    return true;
}

bool Screenshot::Capture(const std::string& path, int width, int height) {
    std::vector<uint8_t> px;
    if (!Read(width, height, px)) return false;
    return WritePng(path, width, height, px);
}

}  // namespace vornak::engine
