#pragma once
// Shared by the fuzz harnesses: a quiet log and a scratch folder for inputs that the code under
// test reads from files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace vornak::fuzz {

inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vornak-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Warnings are what bad input should give; printing each one would slow the fuzzer down.
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return d;
    }();
    return dir;
}

inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path p = ScratchDir() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return p.string();
}

inline void ForgetLog() {
    engine::Log::ClearRecent();
}

}  // namespace vornak::fuzz
