#pragma once
// Reads back what was drawn and writes it as a PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace vornak::engine {

class Screenshot {
public:
    // Reads the current frame of the current backend (RGBA, rows top to bottom). False, with a
    // warning, when there is nothing to read (null backend).
    static bool Read(int width, int height, std::vector<uint8_t>& rgbaTopDown);
    // Reads the current frame and writes it to `path`.
    static bool Capture(const std::string& path, int width, int height);
    // Writes pixels (rows top to bottom) as a PNG.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgbaTopDown);
};

}  // namespace vornak::engine
