#pragma once
// The persistent key/value store: int, float and text values under text keys.
// Reads are served from memory; every write is committed to an SQLite file (WAL mode) at once,
// so a write that returned survives the process being killed. A write the file does not take
// (locked by another process, disk full) stays pending and is tried again at every later write,
// Save and Close, until it lands; it never blocks a frame for more than a few milliseconds.
// A value read as another type than it holds gives one warning and the default; it is kept
// (moved to a side table before a write of the other type replaces it).
// Until Open is called (tests, tools) the store lives in memory only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vornak::engine {

class Store {
public:
    // Opens or creates the store file. A damaged file, or one that is not ours, is moved aside
    // (renamed, never overwritten), a warning names it, and a fresh store starts.
    // Returns false only when no file could be used at all; the store then stays in memory (with
    // the file's values when it could be read but not written).
    static bool Open(const std::string& filePath);
    static void Close();
    static bool IsOpen();
    static const std::string& FilePath();

    static void SetInt(std::string_view key, int value);
    // A whole number beyond the 32-bit range (written by SetInt64) reads as the default here.
    static int GetInt(std::string_view key, int defaultValue = 0);
    // Whole numbers of 64 bits under the same keys and type as SetInt's: times in seconds.
    static void SetInt64(std::string_view key, int64_t value);
    static int64_t GetInt64(std::string_view key, int64_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every stored value in key order, as exactly one of the three pointers (the others null);
    // for copying the whole store (replays start from the values a run started from).
    static void ForEach(const std::function<void(std::string_view key, const int64_t* i, const float* f,
                                                 const std::string* s)>& visit);
    // Writes anything pending and flushes the file to disk.
    static void Save();

    // Writes made while a transaction is open reach the file together or not at all: a process
    // killed half-way leaves the file as it was before the first of them. Transactions nest;
    // the outermost one commits when it ends. Reads see the new values at once.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };
    // How many transactions are open (0 outside any).
    static int TransactionDepth();
    // Moves a value the game cannot use (out of any sane range) out of the way: it is kept in the
    // file's side table, and the key reads as missing from now on.
    static void PutAside(std::string_view key);
    // Whether some write has not reached the file yet.
    static bool HasPendingWrites();
    // Writes committed to the file so far (a host that must copy the file elsewhere, as the
    // browser does, copies it when this changes).
    static uint64_t Commits();
};

}  // namespace vornak::engine
