#include "platform/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteMemory.h"

// The save file is an SQLite database in WAL mode with one table:
//   kv(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval REAL, sval TEXT)
// It is recognised as ours by its application id; user_version is the layout version.
//
// Durability: synchronous=NORMAL. In WAL mode a commit is an append to the -wal file and returns
// once the bytes are handed to the kernel; the kernel writes them out even if our process is
// killed the next instant, and the next open replays the log. Only a power cut or a kernel crash
// can lose the latest commits (never the file itself: a torn log tail fails its checksum and is
// ignored), and paying an fsync on every Set would stall the frame on phone flash. Save() runs a
// checkpoint, which does sync, for the moments that deserve it.

namespace vornak::engine {
namespace {

namespace fs = std::filesystem;

constexpr int32_t APPLICATION_ID = 0x564F524B;  // "VORK"
constexpr int SCHEMA_VERSION = 1;
// Opening may wait a little for another process; a write in the frame may not. A write that
// finds the file busy stays pending and is tried again at the next write, Save and Close (which
// waits longer: nothing is drawn any more).
constexpr int OPEN_BUSY_TIMEOUT_MS = 200;
constexpr int WRITE_BUSY_TIMEOUT_MS = 5;
constexpr int CLOSE_BUSY_TIMEOUT_MS = 1000;

enum class ValueType : int { Int = 1, Float = 2, String = 3 };

// Whole numbers are kept at 64 bits, as the file holds them, so times past 2038 survive.
using Value = std::variant<int64_t, float, std::string>;

// Before main, so that SQLite starts on it: its heap on recycled blocks, so writes in play
// allocate nothing once the first ones have run.
[[maybe_unused]] const bool SQLITE_MEMORY = store_detail::InstallSqliteMemory();

// A key's write that has not reached the file yet. The entry of a key stays once made (a key
// written again reuses it, so a write in play makes no node); `waiting` says whether it holds a
// write still to land: its value, or nothing for a delete.
struct PendingWrite {
    std::optional<Value> value;
    bool waiting = false;
};
using PendingMap = std::map<std::string, PendingWrite, std::less<>>;
// Keys written at once before the file takes them; more only grow the lists.
constexpr size_t WAITING_RESERVE = 64;
// Keys the game may write for the first time in play (a purchase in the shop, a first record),
// each given a node made beforehand, for its value and for its pending write; and the length
// their names may reach without growing.
constexpr size_t NEW_KEY_RESERVE = 32;
constexpr size_t NEW_KEY_LENGTH = 64;

using ValueMap = std::map<std::string, Value, std::less<>>;

struct State {
    ValueMap values;
    // Nodes of deleted keys, kept for the next new key (a pickup taken and given back in play
    // makes no node).
    std::vector<ValueMap::node_type> spareNodes;
    // Entries of pending writes for keys never written before, made beforehand.
    std::vector<PendingMap::node_type> sparePending;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* aside = nullptr;
    std::string path;
    // Writes that have not reached the file yet, and the entries that hold one, in key order.
    PendingMap pending;
    std::vector<PendingMap::value_type*> waiting;
    // Room for a transaction's copy of `waiting`, to put back when its commit fails.
    std::vector<PendingMap::value_type*> waitingBefore;
    bool pendingWipe = false;
    // Values of another type that a write is about to replace; they go to kv_aside first.
    std::vector<std::pair<std::string, Value>> pendingAside;
    // One warning per key while its write keeps failing; one per key read as the wrong type.
    std::set<std::string, std::less<>> failingKeys;
    std::set<std::string, std::less<>> wrongTypeKeys;
    // Writes made inside a transaction wait in `pending` and land together when it ends.
    int transactionDepth = 0;
    // Writes that reached the file, for a browser that copies the file after each batch.
    uint64_t commits = 0;

    State() {
        spareNodes.reserve(WAITING_RESERVE);
        sparePending.reserve(WAITING_RESERVE);
        waiting.reserve(WAITING_RESERVE);
        waitingBefore.reserve(WAITING_RESERVE);
        MakeSpares(spareNodes, Value{});
        MakeSpares(sparePending, PendingWrite{});
    }
    // Nodes taken out of a scratch map, each key with room for a long name.
    template <typename Node, typename Mapped>
    static void MakeSpares(std::vector<Node>& spares, const Mapped& empty) {
        std::map<std::string, Mapped, std::less<>> scratch;
        for (size_t i = 0; i < NEW_KEY_RESERVE; ++i) {
            std::string key;
            key.reserve(NEW_KEY_LENGTH);
            key.append(1, static_cast<char>('a' + i % 26)).append(i / 26 + 1, '_');
            scratch.emplace(std::move(key), empty);
        }
        while (!scratch.empty()) spares.push_back(scratch.extract(scratch.begin()));
    }
    // A normal exit without Close still writes what is pending and folds the log into the file,
    // leaving one file behind.
    ~State();
};

State& S();

uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs a statement that yields one integer (a pragma or a count); false when it fails.
bool QueryInt(sqlite3* db, const char* sql, int64_t& out, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    rc = sqlite3_step(st);
    bool ok = rc == SQLITE_ROW;
    if (ok) {
        out = sqlite3_column_int64(st, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return ok;
}

// Damage as opposed to "cannot get at it right now": only these justify moving a file aside.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

enum class Verdict {
    Missing,      // no file: create one
    Empty,        // an SQLite file with nothing in it (zero bytes, or created and never filled)
    Ours,         // loaded into `loaded`
    NotOurs,      // damaged, not SQLite, or somebody else's database: move aside
    Unavailable,  // locked, unreadable, a directory...: leave it alone, stay in memory
};

struct Inspection {
    Verdict verdict = Verdict::Unavailable;
    std::string reason;
    std::map<std::string, Value, std::less<>> loaded;
    bool cannotOpenHere = false;  // the folder, not the file, is the trouble
};

// Looks at an existing file through a read-only connection, so that a file we end up not
// using is never written to (it is kept as it was for whoever wants to look at it).
// SQLite cannot open a WAL file, not even to read, where it may not create the file's index
// (-shm) beside it: a read-only folder. It can still read the file as immutable, which sees what
// the last checkpoint folded in (every clean exit folds in everything).
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* HEX = "0123456789abcdef";
            uri += '%';
            uri += HEX[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += HEX[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool CannotOpenHere(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM;
}

Inspection InspectWith(const std::string& path, bool immutable);

Inspection Inspect(const std::string& path) {
    Inspection r = InspectWith(path, false);
    if (r.verdict == Verdict::Unavailable && r.cannotOpenHere) {
        Inspection ro = InspectWith(path, true);
        if (ro.verdict == Verdict::Ours) return ro;
    }
    return r;
}

Inspection InspectWith(const std::string& path, bool immutable) {
    Inspection r;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        r.reason = ec.message();
        return r;
    }
    if (!fs::exists(status)) {
        r.verdict = Verdict::Missing;
        return r;
    }
    if (!fs::is_regular_file(status)) {
        r.reason = "not a regular file";
        return r;
    }

    sqlite3* db = nullptr;
    int rc = immutable ? sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                       : sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto finish = [&](Verdict v, std::string reason) {
        sqlite3_close(db);
        r.verdict = v;
        r.reason = std::move(reason);
        return r;
    };
    auto failure = [&](int code) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        r.cannotOpenHere = CannotOpenHere(code) || (db && CannotOpenHere(sqlite3_extended_errcode(db)));
        return finish(IsDamage(code) ? Verdict::NotOurs : Verdict::Unavailable, msg);
    };
    if (rc != SQLITE_OK) return failure(rc);
    sqlite3_busy_timeout(db, OPEN_BUSY_TIMEOUT_MS);

    int64_t appId = 0, tables = 0;
    if (!QueryInt(db, "PRAGMA application_id", appId, rc)) return failure(rc);
    if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables, rc)) return failure(rc);
    if (appId != APPLICATION_ID) {
        if (appId == 0 && tables == 0) return finish(Verdict::Empty, "");
        return finish(Verdict::NotOurs, "an SQLite database that is not a Vornak store");
    }

    {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            return failure(rc);
        }
        std::string problems;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* line = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (line && std::strcmp(line, "ok") != 0) problems = line;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return failure(rc);
        if (!problems.empty()) return finish(Verdict::NotOurs, "integrity check failed: " + problems);
    }

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        // Our id without our table: something rewrote the file.
        return rc == SQLITE_ERROR ? finish(Verdict::NotOurs, sqlite3_errmsg(db)) : failure(rc);
    }
    int skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const int klen = sqlite3_column_bytes(st, 0);
        if (!k) {
            ++skipped;
            continue;
        }
        std::string key(k, static_cast<size_t>(klen));
        const int64_t type = sqlite3_column_int64(st, 1);
        const int64_t ival = sqlite3_column_int64(st, 2);
        if (type == static_cast<int>(ValueType::Int)) {
            r.loaded.insert_or_assign(std::move(key), Value{ival});
        } else if (type == static_cast<int>(ValueType::Float) && ival >= 0 && ival <= UINT32_MAX) {
            r.loaded.insert_or_assign(std::move(key), Value{BitsFloat(static_cast<uint32_t>(ival))});
        } else if (type == static_cast<int>(ValueType::String)) {
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
            const int slen = sqlite3_column_bytes(st, 4);
            r.loaded.insert_or_assign(std::move(key),
                                      Value{std::string(s ? s : "", static_cast<size_t>(slen))});
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failure(rc);
    if (skipped > 0) Log::Warningf("Store: skipped {} unreadable entries in {}", skipped, path);
    return finish(Verdict::Ours, "");
}

// Moves `from` to the first free name of `<from>.damaged-<unix time>[-n]`, never replacing a file.
// The -wal and -journal files go along under the matching name: left behind, SQLite would replay
// them into the fresh store.
bool MoveAside(const std::string& from, std::string& to) {
    const std::string base = from + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        if (fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec) ||
            fs::exists(candidate + "-journal", ec))
            continue;
        fs::rename(from, candidate, ec);
        if (ec) {
            Log::Warningf("Store: could not move {} to {}: {}", from, candidate, ec.message());
            return false;
        }
        for (const char* side : {"-wal", "-journal"}) {
            if (!fs::exists(from + side, ec)) continue;
            fs::rename(from + side, candidate + side, ec);
            if (ec) {
                Log::Warningf("Store: could not move {}{} aside: {}", from, side, ec.message());
                return false;
            }
        }
        fs::remove(from + "-shm", ec);  // only an index of the log, rebuilt on demand
        to = candidate;
        return true;
    }
    Log::Warningf("Store: no free name to move {} aside", from);
    return false;
}

void Finalize(sqlite3_stmt*& st) {
    sqlite3_finalize(st);
    st = nullptr;
}

void CloseDb() {
    State& s = S();
    Finalize(s.upsert);
    Finalize(s.remove);
    Finalize(s.removeAll);
    Finalize(s.aside);
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
    // Their nodes serve the next file's new keys.
    while (!s.pending.empty() && s.sparePending.size() < s.sparePending.capacity())
        s.sparePending.push_back(s.pending.extract(s.pending.begin()));
    s.pending.clear();
    s.waiting.clear();
    s.pendingWipe = false;
    s.pendingAside.clear();
    s.failingKeys.clear();
}

// Opens the file for writing and makes sure the table and our marks are there. The marks and
// the table are written in one transaction, so a file is either empty or fully ours.
bool OpenForWriting(const std::string& path, bool create) {
    State& s = S();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &s.db, flags, nullptr);
    auto fail = [&](const char* what) {
        Log::Warningf("Store: cannot use {} ({}: {}); keeping values in memory only", path, what,
                      s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc));
        CloseDb();
        return false;
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_busy_timeout(s.db, WRITE_BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(s.db, 1);

#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for the log's index; one page owns the
    // file, so the index lives in the process instead.
    if (!Exec(s.db, "PRAGMA locking_mode=EXCLUSIVE")) return fail("locking mode");
#endif
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
    std::string mode;
    if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const char* m = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        mode = m ? m : "";
    }
    sqlite3_finalize(st);
    if (mode != "wal") return fail("journal mode");
    if (!Exec(s.db, "PRAGMA synchronous=NORMAL")) return fail("synchronous");

    int64_t appId = 0;
    if (!QueryInt(s.db, "PRAGMA application_id", appId, rc)) return fail("read id");
    if (appId != APPLICATION_ID) {
        const std::string init =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id=" +
            std::to_string(APPLICATION_ID) + ";PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) +
            ";CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
            " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID;"
            "COMMIT;";
        if (!Exec(s.db, init.c_str())) {
            Exec(s.db, "ROLLBACK");
            return fail("create");
        }
    }
    // Values that were read as the wrong type and then replaced: kept for whoever looks, never
    // read back by the game. Files from before this table get it on their next open.
    if (!Exec(s.db,
              "CREATE TABLE IF NOT EXISTS kv_aside(key TEXT NOT NULL, type INTEGER NOT NULL, ival INTEGER,"
              " fval REAL, sval TEXT, at INTEGER)"))
        return fail("create");

    if (sqlite3_prepare_v3(
            s.db, "INSERT OR REPLACE INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)", -1,
            SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(s.db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &s.remove,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(s.db, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &s.removeAll, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(
            s.db, "INSERT INTO kv_aside(key, type, ival, fval, sval, at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)", -1,
            SQLITE_PREPARE_PERSISTENT, &s.aside, nullptr) != SQLITE_OK)
        return fail("prepare");
    s.path = path;
    return true;
}

int Step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

void BindValue(sqlite3_stmt* st, const Value& v) {
    if (const int64_t* i = std::get_if<int64_t>(&v)) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::Int));
        sqlite3_bind_int64(st, 3, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
        // The bits are the value (NaN and -0 included); the REAL column is for people reading the file.
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::Float));
        sqlite3_bind_int64(st, 3, FloatBits(*f));
        if (!std::isnan(*f)) sqlite3_bind_double(st, 4, *f);
    } else {
        const std::string& str = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::String));
        sqlite3_bind_text(st, 5, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
    }
}

// Errors that say the file cannot take any write right now (as opposed to one bad value):
// trying the other pending keys would only wait again.
bool BlocksEveryWrite(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
}

void WarnFailed(const std::string& key, int rc) {
    State& s = S();
    if (!s.failingKeys.insert(key).second) return;
    Log::Warningf(
        "Store: writing \"{}\" to {} failed ({}); the value is kept in memory and written as soon as the "
        "file takes it",
        key, s.path, sqlite3_errstr(rc));
}

// Writes everything pending, oldest kind first (set-aside values, a wipe, then the keys). What
// fails stays pending. Returns false when something is still pending.
bool Flush() {
    State& s = S();
    if (!s.db) return true;
    while (!s.pendingAside.empty()) {
        const auto& [key, value] = s.pendingAside.front();
        sqlite3_bind_text(s.aside, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        BindValue(s.aside, value);
        sqlite3_bind_int64(s.aside, 6, static_cast<int64_t>(std::time(nullptr)));
        const int rc = Step(s.aside);
        if (rc != SQLITE_DONE) {
            WarnFailed(key, rc);
            return false;
        }
        s.pendingAside.erase(s.pendingAside.begin());
    }
    if (s.pendingWipe) {
        const int rc = Step(s.removeAll);
        if (rc != SQLITE_DONE) {
            WarnFailed("*", rc);
            return false;
        }
        s.pendingWipe = false;
        ++s.commits;
        s.failingKeys.erase("*");
    }
    // What does not land keeps its place, in front of the writes not tried yet.
    size_t kept = 0;
    size_t i = 0;
    for (; i < s.waiting.size(); ++i) {
        PendingMap::value_type* entry = s.waiting[i];
        const std::string& key = entry->first;
        const std::optional<Value>& value = entry->second.value;
        sqlite3_stmt* st = value ? s.upsert : s.remove;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) BindValue(st, *value);
        const int rc = Step(st);
        if (rc != SQLITE_DONE) {
            WarnFailed(key, rc);
            s.waiting[kept++] = entry;
            if (BlocksEveryWrite(rc)) {
                ++i;
                break;
            }
            continue;
        }
        ++s.commits;
        entry->second.waiting = false;
        if (auto f = s.failingKeys.find(key); f != s.failingKeys.end()) {
            Log::Infof("Store: \"{}\" is written to {} now", key, s.path);
            s.failingKeys.erase(f);
        }
    }
    for (; i < s.waiting.size(); ++i) s.waiting[kept++] = s.waiting[i];
    s.waiting.resize(kept);
    return s.waiting.empty();
}

// The key's write waits in its entry (made on the key's first write, reused after that); null
// for a delete.
void Queue(std::string_view key, const Value* v) {
    State& s = S();
    if (!s.db) return;
    auto it = s.pending.find(key);
    if (it == s.pending.end()) {
        if (s.sparePending.empty()) {
            it = s.pending.emplace(std::string(key), PendingWrite{}).first;
        } else {
            PendingMap::node_type node = std::move(s.sparePending.back());
            s.sparePending.pop_back();
            node.key().assign(key);
            node.mapped() = PendingWrite{};
            it = s.pending.insert(std::move(node)).position;
        }
    }
    PendingWrite& w = it->second;
    // Assigned into the value already there, so a text of the same type keeps its buffer.
    if (!v)
        w.value.reset();
    else if (w.value)
        *w.value = *v;
    else
        w.value = *v;
    if (!w.waiting) {
        // In key order, as the writes are tried.
        w.waiting = true;
        auto at = std::lower_bound(
            s.waiting.begin(), s.waiting.end(), it->first,
            [](const PendingMap::value_type* e, const std::string& k) { return e->first < k; });
        s.waiting.insert(at, &*it);
    }
    if (s.transactionDepth == 0) Flush();
}

// Drops every write still waiting (their entries stay for the keys' next writes).
void ForgetPending() {
    State& s = S();
    for (PendingMap::value_type* entry : s.waiting) entry->second.waiting = false;
    s.waiting.clear();
}

// Everything pending in one SQL transaction: all of it reaches the file, or none of it and it
// all stays pending for the next try.
bool FlushTogether() {
    State& s = S();
    if (!s.db) return true;
    if (!Exec(s.db, "BEGIN IMMEDIATE")) {
        Log::Warningf("Store: {} is busy ({}); the values are written when it takes them", s.path,
                      sqlite3_errmsg(s.db));
        return false;
    }
    // A flush changes no value, it only lands writes: a failed commit puts back which wait.
    s.waitingBefore.assign(s.waiting.begin(), s.waiting.end());
    const auto aside = s.pendingAside;
    const bool wipe = s.pendingWipe;
    if (Flush() && Exec(s.db, "COMMIT")) return true;
    Exec(s.db, "ROLLBACK");
    for (PendingMap::value_type* entry : s.waitingBefore) entry->second.waiting = true;
    s.waiting.assign(s.waitingBefore.begin(), s.waitingBefore.end());
    s.pendingAside = aside;
    s.pendingWipe = wipe;
    return false;
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) return FloatBits(*f) == FloatBits(std::get<float>(b));
    return a == b;
}

const char* TypeName(const Value& v) {
    return std::holds_alternative<int64_t>(v) ? "a whole number"
           : std::holds_alternative<float>(v) ? "a number"
                                              : "a text";
}

ValueMap::iterator AddValue(std::string_view key, Value&& value) {
    State& s = S();
    if (s.spareNodes.empty()) return s.values.emplace(std::string(key), std::move(value)).first;
    ValueMap::node_type node = std::move(s.spareNodes.back());
    s.spareNodes.pop_back();
    node.key().assign(key);
    node.mapped() = std::move(value);
    return s.values.insert(std::move(node)).position;
}

void RemoveValue(ValueMap::iterator it) {
    State& s = S();
    if (auto w = s.wrongTypeKeys.find(it->first); w != s.wrongTypeKeys.end()) s.wrongTypeKeys.erase(w);
    ValueMap::node_type node = s.values.extract(it);
    if (s.spareNodes.size() < s.spareNodes.capacity()) s.spareNodes.push_back(std::move(node));
}

template <typename T>
void Set(std::string_view key, T&& value) {
    State& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (SameValue(it->second, Value{value})) return;  // games set the same value every frame
        // A value of another type was not what the reader wanted, but it may be the only copy of
        // the player's progress: it goes aside, never just under.
        if (it->second.index() != Value{value}.index() && s.db)
            s.pendingAside.emplace_back(std::string(key), it->second);
        it->second = std::forward<T>(value);
    } else {
        it = AddValue(key, Value{std::forward<T>(value)});
    }
    Queue(key, &it->second);
}

template <typename T>
const T* Get(std::string_view key, const char* wanted) {
    State& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return nullptr;
    const T* v = std::get_if<T>(&it->second);
    if (!v && s.wrongTypeKeys.emplace(key).second)
        Log::Warningf(
            "Store: \"{}\" holds {}, not {}; using the default (the stored value is kept aside, not "
            "overwritten)",
            key, TypeName(it->second), wanted);
    return v;
}

State::~State() {
    if (db) {
        sqlite3_busy_timeout(db, CLOSE_BUSY_TIMEOUT_MS);
        Flush();
    }
    for (sqlite3_stmt* st : {upsert, remove, removeAll, aside}) sqlite3_finalize(st);
    if (!db) return;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

// The store's part of an engine context.
namespace detail {
struct StoreState : State {};
StoreState* NewStoreState() {
    return new StoreState();
}
void Free(StoreState* s) {
    delete s;
}
}  // namespace detail

namespace {
State& S() {
    return *EngineContext::Current().store;
}
}  // namespace

bool Store::Open(const std::string& filePath) {
    State& s = S();
    if (s.db) Close();
    if (filePath.empty()) {
        Log::Warning("Store: no file given; keeping values in memory only");
        return false;
    }

    Inspection in = Inspect(filePath);
    bool create = false;
    switch (in.verdict) {
        case Verdict::Missing:
            create = true;
            break;
        case Verdict::Empty:
            break;
        case Verdict::Ours:
            break;
        case Verdict::Unavailable:
            Log::Warningf("Store: cannot read {} ({}); keeping values in memory only", filePath, in.reason);
            return false;
        case Verdict::NotOurs: {
            std::string movedTo;
            if (!MoveAside(filePath, movedTo)) {
                Log::Warningf(
                    "Store: {} is unusable ({}) and could not be moved aside; keeping values in memory only",
                    filePath, in.reason);
                return false;
            }
            Log::Warningf(
                "Store: {} is damaged or not a Vornak store ({}); moved it to {} and started a fresh store",
                filePath, in.reason, movedTo);
            in.loaded.clear();
            create = true;
            break;
        }
    }
    s.wrongTypeKeys.clear();
    if (!OpenForWriting(filePath, create)) {
        // A file we can read but not write (a read-only folder or medium) still holds the
        // player's progress: play with it, and keep changes in memory.
        if (in.verdict == Verdict::Ours) {
            s.values = std::move(in.loaded);
            Log::Warningf(
                "Store: {} can be read but not written; its values are used and changes are kept "
                "in memory only",
                filePath);
        }
        return false;
    }
    // The file is the truth from here on; whatever was set in memory before belonged to no file.
    s.values = std::move(in.loaded);
    return true;
}

void Store::Close() {
    State& s = S();
    if (!s.db) return;
    // The last chance for pending writes: nothing is drawn any more, so this one may wait.
    sqlite3_busy_timeout(s.db, CLOSE_BUSY_TIMEOUT_MS);
    if (!Flush()) {
        std::string keys;
        for (const PendingMap::value_type* entry : s.waiting)
            keys += (keys.empty() ? "\"" : ", \"") + entry->first + "\"";
        if (s.pendingWipe) keys += keys.empty() ? "the wipe" : ", the wipe";
        if (!s.pendingAside.empty()) keys += keys.empty() ? "set-aside values" : ", set-aside values";
        Log::Warningf("Store: closing {} with writes that did not land: {}", s.path, keys);
    }
    // Folding the log into the file on the way out leaves one file to copy or inspect.
    sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    CloseDb();
}

bool Store::IsOpen() {
    return S().db != nullptr;
}

const std::string& Store::FilePath() {
    return S().path;
}

void Store::SetInt(std::string_view key, int value) {
    Set(key, static_cast<int64_t>(value));
}

int Store::GetInt(std::string_view key, int defaultValue) {
    const int64_t v = GetInt64(key, defaultValue);
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : defaultValue;
}

void Store::SetInt64(std::string_view key, int64_t value) {
    Set(key, value);
}

int64_t Store::GetInt64(std::string_view key, int64_t defaultValue) {
    const int64_t* v = Get<int64_t>(key, "a whole number");
    return v ? *v : defaultValue;
}

void Store::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

float Store::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Get<float>(key, "a number");
    return v ? *v : defaultValue;
}

void Store::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Get<std::string>(key, "a text");
    return v ? *v : std::string(defaultValue);
}

bool Store::HasKey(std::string_view key) {
    const auto& m = S().values;
    return m.find(key) != m.end();
}

void Store::DeleteKey(std::string_view key) {
    State& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    RemoveValue(it);
    Queue(key, nullptr);
}

void Store::DeleteAll() {
    State& s = S();
    while (!s.values.empty() && s.spareNodes.size() < s.spareNodes.capacity())
        s.spareNodes.push_back(s.values.extract(s.values.begin()));
    s.values.clear();
    s.wrongTypeKeys.clear();
    if (!s.db) return;
    // Whatever was pending is wiped too; only writes after this call still count.
    ForgetPending();
    s.pendingWipe = true;
    Flush();
}

Store::Transaction::Transaction() {
    ++S().transactionDepth;
}

Store::Transaction::~Transaction() {
    State& s = S();
    if (--s.transactionDepth > 0) return;
    FlushTogether();
}

int Store::TransactionDepth() {
    return S().transactionDepth;
}

void Store::ForEach(const std::function<void(std::string_view key, const int64_t* i, const float* f,
                                             const std::string* s)>& visit) {
    for (const auto& [key, value] : S().values)
        visit(key, std::get_if<int64_t>(&value), std::get_if<float>(&value),
              std::get_if<std::string>(&value));
}

void Store::PutAside(std::string_view key) {
    State& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    if (s.db) s.pendingAside.emplace_back(std::string(key), it->second);
    RemoveValue(it);
    Queue(key, nullptr);
}

bool Store::HasPendingWrites() {
    const State& s = S();
    return !s.waiting.empty() || s.pendingWipe || !s.pendingAside.empty();
}

void Store::Save() {
    State& s = S();
    if (!s.db) return;
    Flush();
    // Every write is already committed; a checkpoint also syncs it, so it survives a power cut.
    const int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::Warningf("Store: flushing {} failed ({})", s.path, sqlite3_errmsg(s.db));
    // The checkpoint rewrote the file itself.
    ++s.commits;
}

uint64_t Store::Commits() {
    return S().commits;
}

}  // namespace vornak::engine
