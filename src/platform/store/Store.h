#pragma once
// The persistent key/value store: int, float and text values under text keys.
// Reads are served from memory; every write is committed to an SQLite file (WAL mode) at once,
// so a write that returned survives the process being killed.
// Until Open is called (tests, tools) the store lives in memory only.

#include <cstdint>
#include <string>
#include <string_view>

namespace vornak::engine {

class Store {
public:
    // Opens or creates the store file. A damaged file, or one that is not ours, is moved aside
    // (renamed, never overwritten), a warning names it, and a fresh store starts.
    // Returns false only when no file could be used at all; the store then stays in memory.
    static bool Open(const std::string& filePath);
    static void Close();
    static bool IsOpen();
    static const std::string& FilePath();

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Flushes anything pending to disk.
    static void Save();
    // Writes committed to the file so far (a host that must copy the file elsewhere, as the
    // browser does, copies it when this changes).
    static uint64_t Commits();
};

}  // namespace vornak::engine
