/*
 * Runs the key-value Store against real SQLite files: values come back after a reopen, finished
 * writes survive a killed process, unreadable or foreign files are moved aside, and locked or
 * unwritable ones stay where they are. The Store is reached through static calls and keeps one
 * state for the whole process, so the fixture closes and resets it around each test. Several tests
 * make the same checks twice, first on the values in memory and then after Reopen has emptied
 * memory and loaded the file. The crash tests fork a child that writes and dies by SIGKILL, then
 * open its file in the parent.
 */
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/SceneHarness.h"

namespace {

using vornak::engine::Log;
using vornak::engine::Store;
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, so two results can be compared to prove a file unchanged. A
// file that cannot be opened gives an empty string, so a caller that needs content has to check
// for that.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Finds what was moved aside by the marker in its name. A write-ahead log that went along is
// skipped, so one damaged store counts as one copy.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos &&
            e.path().filename().string().find("-wal") == std::string::npos)
            out.push_back(e.path());
    return out;
}

// An SQLite database of somebody else's, in the default rollback mode.
void MakeForeignDb(const fs::path& p) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Gives each test its own folder and a closed Store. At the start file is just a path: nothing
// exists there until a test opens or writes it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "vornak-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = (dir / "vornak.db").string();
        Store::Close();
        vornak::test::ResetEngine();
    }
    void TearDown() override {
        // Closed before the folder is removed, so that no open connection still uses the files in
        // it.
        Store::Close();
        vornak::test::ResetEngine();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Close has to come first: on an open store DeleteAll would wipe the file as well. A failed
    // assertion here leaves this helper but not the test that called it.
    void Reopen() {
        Store::Close();
        Store::DeleteAll();  // memory only: proves the values come back from the file
        ASSERT_TRUE(Store::Open(file));
    }

    fs::path dir;
    std::string file;
};

TEST_F(StoreTest, ValuesAndAwkwardKeysRoundTripThroughTheFile) {
    ASSERT_TRUE(Store::Open(file));
    EXPECT_TRUE(Store::IsOpen());
    EXPECT_EQ(Store::FilePath(), file);

    // The ends of the int range and a stored 0, which must come back as 0 and not as the default
    // 42 used when reading.
    const std::vector<std::pair<std::string, int>> ints = {
        {"BestScore", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"neg", -1}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<std::string, float>> floats = {
        {"Progress", 12.375f},
        {"tenth", 0.1f},
        {"negzero", -0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"nan", nan}};
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"SelectInShop", "Ball1"},
        {"empty", ""},
        {"utf8", "Fièvre — 熱"},
        {"nul", withNul},
        {"json", R"({"name":"it's \"quoted\"","v":[1,2]})"},
        {"long", std::string(200000, 'x')}};
    // Keys are bound as parameters, so SQL in a key is just text.
    const std::vector<std::string> awkwardKeys = {
        "it's",   "\"quoted\"", "'); DROP TABLE kv; --", "%_*?", "a;b", "", std::string("k\0ey", 4),
        "Skin 1", "\\n\n\t",    "SELECT * FROM kv"};

    for (const auto& [k, v] : ints) Store::SetInt(k, v);
    for (const auto& [k, v] : floats) Store::SetFloat(k, v);
    for (const auto& [k, v] : strings) Store::SetString(k, v);
    // Each key gets its own number, so two keys confused with each other would show up: the empty
    // key has index 5 and must read back as 105.
    for (size_t i = 0; i < awkwardKeys.size(); ++i) Store::SetInt(awkwardKeys[i], static_cast<int>(i) + 100);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        for (const auto& [k, v] : ints) EXPECT_EQ(Store::GetInt(k, 42), v) << k;
        for (const auto& [k, v] : floats) {
            const float got = Store::GetFloat(k, 42.0f);
            // The bits are compared, not the floats: NaN is unequal to itself, and -0.0f equals
            // 0.0f, so == would fail on the first and miss a lost sign on the second.
            uint32_t a, b;
            std::memcpy(&a, &got, 4);
            std::memcpy(&b, &v, 4);
            EXPECT_EQ(a, b) << k << " read back as " << got;
        }
        for (const auto& [k, v] : strings) EXPECT_EQ(Store::GetString(k, "default"), v) << k;
        for (size_t i = 0; i < awkwardKeys.size(); ++i)
            EXPECT_EQ(Store::GetInt(awkwardKeys[i], -1), static_cast<int>(i) + 100) << awkwardKeys[i];
        EXPECT_FALSE(Store::HasKey("k"));  // the key with a NUL is not cut short
        if (pass == 0) Reopen();
    }
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(StoreTest, ValueOfAnotherTypeReadsAsTheDefault) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("i", 5);
    Store::SetFloat("f", 2.5f);
    // Text that looks like a number stays text: GetInt must return its default -1 below, not 7.
    Store::SetString("s", "7");
    Store::SetInt("changed", 1);
    // A later write replaces the type along with the value, so the earlier 1 can no longer be read
    // as an int.
    Store::SetString("changed", "now text");

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(Store::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(Store::GetString("i", "d"), "d");
        EXPECT_EQ(Store::GetInt("f", -1), -1);
        EXPECT_EQ(Store::GetString("f", "d"), "d");
        EXPECT_EQ(Store::GetInt("s", -1), -1);
        EXPECT_EQ(Store::GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(Store::GetInt("changed", -1), -1);
        EXPECT_EQ(Store::GetString("changed"), "now text");
        // HasKey does not look at the type, so a key can be present while a getter of another type
        // returns its default.
        EXPECT_TRUE(Store::HasKey("f"));
        EXPECT_EQ(Store::GetInt("missing", 9), 9);
        EXPECT_EQ(Store::GetFloat("missing", 0.5f), 0.5f);
        EXPECT_EQ(Store::GetString("missing", "dflt"), "dflt");
        if (pass == 0) Reopen();
    }
}

// Times in seconds go past January 2038, where 32 bits wrap.
TEST_F(StoreTest, WholeNumbersOf64BitsSurviveTheFileAndReadAsTheDefaultAt32) {
    ASSERT_TRUE(Store::Open(file));
    // 2^33 has 32 zero bits at the bottom, so a read that merely cut it to 32 bits would give 0.
    // The default 3 used below tells that apart from a proper refusal.
    const int64_t later = int64_t{1} << 33;
    Store::SetInt64("time", later);
    Store::SetInt("small", -7);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(Store::GetInt64("time"), later);
        EXPECT_EQ(Store::GetInt("time", 3), 3) << "beyond 32 bits an int reads as the default";
        // Whole numbers of both widths are one kind of value: one written with SetInt reads
        // through GetInt64 with its sign kept.
        EXPECT_EQ(Store::GetInt64("small"), -7);
        EXPECT_EQ(Store::GetInt("small"), -7);
        if (pass == 0) Reopen();
    }
}

TEST_F(StoreTest, DeletesReachTheFile) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("a", 1);
    Store::SetInt("b", 2);
    Store::SetString("c", "3");
    Store::DeleteKey("a");
    Store::DeleteKey("not there");
    EXPECT_FALSE(Store::HasKey("a"));
    // Reading again after a reopen shows that the delete changed the file and not just the values
    // in memory.
    Reopen();
    EXPECT_FALSE(Store::HasKey("a"));
    EXPECT_EQ(Store::GetInt("b"), 2);

    // The store is open here, so this wipes the file too, unlike the call inside Reopen, which
    // runs after Close.
    Store::DeleteAll();
    EXPECT_FALSE(Store::HasKey("b"));
    Reopen();
    EXPECT_FALSE(Store::HasKey("b"));
    EXPECT_FALSE(Store::HasKey("c"));
    Store::SetInt("after", 4);  // the store still works after a wipe
    Reopen();
    EXPECT_EQ(Store::GetInt("after"), 4);
}

// The Store keeps working without a file, but memory and file are not merged: opening replaces
// what memory held, and changes made after closing do not reach the file.
TEST_F(StoreTest, WorksInMemoryBeforeOpenAndAfterClose) {
    EXPECT_FALSE(Store::IsOpen());
    EXPECT_EQ(Store::FilePath(), "");
    Store::SetInt("early", 1);
    EXPECT_EQ(Store::GetInt("early"), 1);
    Store::Save();  // nothing to flush, and nothing breaks
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(Store::Open(file));
    EXPECT_FALSE(Store::HasKey("early"));  // the file is the truth once opened
    Store::SetInt("saved", 2);
    Store::Close();
    EXPECT_FALSE(Store::IsOpen());
    EXPECT_EQ(Store::GetInt("saved"), 2);  // still readable after closing
    Store::SetInt("late", 3);              // memory only
    Store::DeleteKey("saved");             // memory only

    // Empties memory while the store is closed, so the 2 read below must come from the file. It
    // also shows that the DeleteKey above did not reach it.
    Store::DeleteAll();
    ASSERT_TRUE(Store::Open(file));
    EXPECT_EQ(Store::GetInt("saved"), 2);
    EXPECT_FALSE(Store::HasKey("late"));
}

TEST_F(StoreTest, DamagedOrForeignFileIsMovedAsideUntouched) {
    std::string random(5000, '\0');
    uint32_t x = 12345;
    // A small generator with a fixed seed and wrapping unsigned arithmetic, so the "random" bytes
    // are the same on each run and a failure can be repeated. The shift by 24 takes the top byte
    // of each state.
    for (char& c : random) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and get the path and
        // the random bytes as arguments.
        void (*make)(const std::string& path, const std::string& random);
    };
    const Case cases[] = {
        {"random bytes", [](const std::string& p, const std::string& r) { WriteFile(p, r); }},
        {"text file",
         [](const std::string& p, const std::string&) { WriteFile(p, "BestScore=12\nCrystals=400\n"); }},
        {"SQLite header then garbage",
         [](const std::string& p, const std::string& r) {
             // Length 16 takes in the NUL that ends the literal, which is part of the header
             // string of an SQLite file.
             WriteFile(p, std::string("SQLite format 3", 16) + r);
         }},
        {"somebody else's SQLite database",
         [](const std::string& p, const std::string&) { MakeForeignDb(p); }},
        {"our store with a smashed page",
         [](const std::string& p, const std::string& r) {
             ASSERT_TRUE(Store::Open(p));
             for (int i = 0; i < 50; ++i) Store::SetInt("key" + std::to_string(i), i);
             // The file is closed before its bytes are read and changed from outside, and memory
             // is emptied so that key1 cannot linger there and upset the check after the open.
             Store::Close();
             Store::DeleteAll();
             std::string bytes = ReadFile(p);
             // The next step needs bytes 4096 to 8191 to exist, otherwise it would lengthen the
             // file or throw instead of damaging its middle.
             ASSERT_GE(bytes.size(), 8192u);
             // The first 4096 bytes, header included, stay intact, so the file still starts like a
             // sound database and the damage lies further in.
             bytes.replace(4096, 4096, r.substr(0, 4096));
             WriteFile(p, bytes);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears out the previous case, whose moved copy would otherwise be counted again below.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        c.make(file, random);
        // Taken before the open, as the reference for showing that the copy moved aside is the
        // same byte for byte.
        const std::string original = ReadFile(file);
        ASSERT_FALSE(original.empty());
        Log::ClearRecent();

        ASSERT_TRUE(Store::Open(file));
        const auto copies = DamagedCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), original);
        EXPECT_TRUE(Log::RecentContains(file)) << (Log::Recent().empty() ? "" : Log::Recent().back());
        EXPECT_TRUE(Log::RecentContains(copies[0].string()));
        // Matters for the smashed store, which did hold key1: the new file starts empty, with
        // nothing salvaged from the old one.
        EXPECT_FALSE(Store::HasKey("key1"));

        Store::SetInt("fresh", 1);
        Reopen();
        EXPECT_EQ(Store::GetInt("fresh"), 1);
        EXPECT_EQ(DamagedCopies(dir).size(), 1u);  // a good file is not moved again
        // Closed before the next case deletes the files.
        Store::Close();
        Store::DeleteAll();
    }
}

// An empty file holds nothing to keep (a touched file, or a store created and killed at once).
TEST_F(StoreTest, EmptyFileBecomesTheStore) {
    WriteFile(file, "");
    ASSERT_TRUE(Store::Open(file));
    // Zero length is not treated as damage: no copy is made and no warning is logged.
    EXPECT_TRUE(DamagedCopies(dir).empty());
    EXPECT_TRUE(Log::Recent().empty());
    Store::SetInt("a", 1);
    Reopen();
    EXPECT_EQ(Store::GetInt("a"), 1);
}

TEST_F(StoreTest, MovingAsideNeverReplacesAnEarlierCopy) {
    // Copies named for this second and the next ones are already there.
    const long long now = static_cast<long long>(std::time(nullptr));
    std::set<fs::path> earlier;
    // Covers three seconds because the clock may tick between reading it and the moves below. With
    // now at 100, the names ending in 100, 101 and 102 are taken.
    for (long long t = now; t < now + 3; ++t) {
        const fs::path p = file + ".damaged-" + std::to_string(t);
        WriteFile(p, "earlier copy " + std::to_string(t));
        earlier.insert(p);
    }
    WriteFile(file, "not a database, first");
    ASSERT_TRUE(Store::Open(file));
    Store::Close();
    // A second bad file at the same path within moments of the first, so the two copies also must
    // not collide with each other.
    WriteFile(file, "not a database, second");
    ASSERT_TRUE(Store::Open(file));

    std::set<std::string> moved;
    for (const auto& p : DamagedCopies(dir)) {
        if (earlier.count(p)) {
            // Each earlier copy holds the number from its own name, so the text after the last
            // dash rebuilds the expected content: a name ending in -100 must still hold "earlier
            // copy 100".
            EXPECT_EQ(ReadFile(p), "earlier copy " + p.string().substr(p.string().rfind('-') + 1));
        } else {
            moved.insert(ReadFile(p));
        }
    }
    // Contents are compared rather than names, so the test does not depend on how a free name is
    // found. A copy overwritten by the other would be missing from the set.
    EXPECT_EQ(moved, (std::set<std::string>{"not a database, first", "not a database, second"}));
}

// Left behind, somebody else's write-ahead log would be replayed into the fresh store.
TEST_F(StoreTest, ForeignLogGoesAsideWithItsFile) {
    // A child process is needed because a normal close of the last connection folds the log into
    // the database and removes it. Its exit codes name the step that failed, and _exit keeps it
    // from running the parent's test cleanup.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(3);
        if (sqlite3_exec(
                db,
                "PRAGMA journal_mode=WAL; CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me');",
                nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(4);
        raise(SIGKILL);  // dies with its log not yet folded into the file
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by signal means the child got as far as raise; an exit code would mean that its setup
    // failed.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(file + "-wal"));

    ASSERT_TRUE(Store::Open(file));
    const auto copies = DamagedCopies(dir);
    ASSERT_EQ(copies.size(), 1u);
    // SQLite finds a log by the database name plus "-wal", so the log has to carry the copy's new
    // name. Otherwise the row counted in the copy below would be lost.
    EXPECT_TRUE(fs::exists(copies[0].string() + "-wal"));
    Store::SetInt("fresh", 1);
    Store::Close();

    // Runs a query that yields one number, on a connection of its own. It returns -1 if the file
    // cannot be opened or the query fails, so a missing table is not mistaken for a count of 0.
    auto count = [](const std::string& path, const char* sql) {
        sqlite3* db = nullptr;
        int64_t n = -1;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    };
    // A replayed foreign log would have brought the notes table into the new store and made this
    // 1.
    EXPECT_EQ(count(file, "SELECT count(*) FROM sqlite_schema WHERE name = 'notes'"), 0);
    EXPECT_EQ(count(file, "SELECT count(*) FROM kv"), 1);
    EXPECT_EQ(count(copies[0].string(), "SELECT count(*) FROM notes WHERE t = 'keep me'"), 1);
}

TEST_F(StoreTest, LockedFileIsLeftAloneAndStaysInMemory) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("kept", 7);
    Store::Close();

    // Another process holding the file (a second copy of the game) is no sign of damage.
    sqlite3* other = nullptr;
    // This connection shuts out readers as well, so Open cannot load the values. The BEGIN
    // IMMEDIATE used in a later test holds back writers alone.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    Store::DeleteAll();
    EXPECT_FALSE(Store::Open(file));
    EXPECT_FALSE(Store::IsOpen());
    // A file that is merely busy must not be renamed while its owner is using it.
    EXPECT_TRUE(DamagedCopies(dir).empty());
    EXPECT_TRUE(Log::RecentContains(file));
    Store::SetInt("memory", 1);
    EXPECT_EQ(Store::GetInt("memory"), 1);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Drops the value set while the file was locked. What is read after the next open comes from
    // the file, which still has "kept" and never received "memory".
    Store::DeleteAll();
    ASSERT_TRUE(Store::Open(file));
    EXPECT_EQ(Store::GetInt("kept"), 7);
    EXPECT_FALSE(Store::HasKey("memory"));
}

TEST_F(StoreTest, UnusablePathFailsWithoutTouchingAnything) {
    // Three paths that cannot hold a store: an existing folder, a file below a missing folder, and
    // an empty path. Each open fails, the folder stays, and the Store goes on in memory.
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(Store::Open((dir / "folder").string()));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_FALSE(Store::Open((dir / "no such folder" / "vornak.db").string()));
    EXPECT_FALSE(Store::Open(""));
    EXPECT_FALSE(Store::IsOpen());
    EXPECT_TRUE(DamagedCopies(dir).empty());
    Store::SetString("still", "works");
    EXPECT_EQ(Store::GetString("still"), "works");
}

// Another process holding the write lock (a second copy of the game), or a full disk: the write
// must not be lost. It used to be dropped for good, with a warning for the first key only and a
// frame blocked for 200 ms per write.
TEST_F(StoreTest, FailedWritesStayPendingUntilTheFileTakesThem) {
    struct Case {
        const char* name;
        bool landByClose;  // else by a later write
    };
    for (const Case c : {Case{"landed by a later write", false}, Case{"landed by close", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Store::Open(file));
        Store::SetInt("Crystals", 100);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // Takes the write lock at once without changing anything, so the writes below fail for as
        // long as this transaction is open.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
        Log::ClearRecent();

        const auto start = std::chrono::steady_clock::now();
        // Three values for one key and one for another, all refused. Just the newest Crystals
        // value, 168, has to reach the file later.
        Store::SetInt("Crystals", 166);
        Store::SetInt("Crystals", 167);
        Store::SetInt("BestScore", 40);
        Store::SetInt("Crystals", 168);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Four writes at up to 50 ms each give a limit of 200 ms in total.
        EXPECT_LT(ms, 4 * 50.0) << "a failing write blocks the frame only briefly";
        EXPECT_TRUE(Store::HasPendingWrites());
        EXPECT_EQ(Store::GetInt("Crystals"), 168);
        int crystalWarnings = 0, bestWarnings = 0;
        for (const std::string& line : Log::Recent()) {
            // Each comparison adds 0 or 1, so these count log lines. The quotes are part of the
            // search, so the name must appear as a quoted key.
            crystalWarnings += line.find("\"Crystals\"") != std::string::npos;
            bestWarnings += line.find("\"BestScore\"") != std::string::npos;
        }
        EXPECT_EQ(crystalWarnings, 1) << "one warning per key";
        EXPECT_EQ(bestWarnings, 1) << "every failing key is named";

        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        if (c.landByClose) {
            Store::Close();
        } else {
            // A successful write to an unrelated key takes the waiting ones along, which is why
            // nothing is pending right after it. In the other case no write follows and Close has
            // to deliver them.
            Store::SetInt("Unrelated", 1);
            EXPECT_FALSE(Store::HasPendingWrites());
        }
        // Memory is emptied here, so 168 and 40 can only come from the file.
        Reopen();
        EXPECT_EQ(Store::GetInt("Crystals"), 168);
        EXPECT_EQ(Store::GetInt("BestScore"), 40);
        Store::Close();
        // The next case starts again without the values that this one left in the file.
        fs::remove(file);
    }
}

// Progress stored as a whole number used to read as 0 and be overwritten by the next save: the
// player started again at level 1 without a word.
TEST_F(StoreTest, ValueOfTheWrongTypeIsReportedAndKeptAside) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Progress", 5000);
    // After this the 5000 is a value loaded from the file, which the float reads below find under
    // the wrong type.
    Reopen();
    Log::ClearRecent();
    EXPECT_EQ(Store::GetFloat("Progress", 0.0f), 0.0f);
    // The second read gives the same default but adds no second warning, as the log size checked
    // next shows.
    EXPECT_EQ(Store::GetFloat("Progress", 0.0f), 0.0f);
    ASSERT_EQ(Log::Recent().size(), 1u) << "one warning per key";
    EXPECT_TRUE(Log::RecentContains("\"Progress\""));
    // Writing the key as a float replaces the whole number in the main table. The old row is then
    // expected in kv_aside, which is read directly through SQLite below.
    Store::SetFloat("Progress", 12.5f);
    Reopen();
    EXPECT_EQ(Store::GetFloat("Progress"), 12.5f);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM kv_aside WHERE key = 'Progress' AND type = 1", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 5000) << "the old value is kept, not overwritten";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A file that can be read but not written (a read-only folder) still holds the player's progress.
TEST_F(StoreTest, FileThatCannotBeWrittenIsStillRead) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Level", 12);
    Store::Close();
    // Running as root ignores folder permissions; a log file SQLite cannot create has the same
    // effect on it as a folder it may not write to.
    fs::create_directory(file + "-wal");
    // Read and execute stay, so files inside can still be found and opened, but the folder takes
    // no new entries.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    Store::DeleteAll();
    Log::ClearRecent();
    // False does not mean that nothing was loaded: Level is readable afterwards, but later changes
    // stay in memory.
    EXPECT_FALSE(Store::Open(file));
    EXPECT_EQ(Store::GetInt("Level"), 12);
    EXPECT_TRUE(Log::RecentContains("can be read but not written"));
    Store::SetInt("Level", 13);  // memory only, and nothing breaks
    EXPECT_EQ(Store::GetInt("Level"), 13);
    // Write permission has to come back before anything in the folder can be removed, here and in
    // TearDown.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove(file + "-wal");
    EXPECT_TRUE(DamagedCopies(dir).empty());
}

// A write that returned must survive the process dying the next instant.
TEST_F(StoreTest, EveryWriteSurvivesAKillRightAfterIt) {
    constexpr int N = 300;
    // The fixture has closed the Store before this fork. An SQLite connection must not be carried
    // from a parent into its child, so the child opens its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!Store::Open(file)) _exit(3);
        for (int i = 0; i < N; ++i) {
            const std::string k = std::to_string(i);
            Store::SetInt("i" + k, i * 7);
            Store::SetFloat("f" + k, static_cast<float>(i) / 3.0f);
            Store::SetString("s" + k, "value '" + k + "'");
        }
        // The last change before the kill, so it is the one most easily lost. It also proves that
        // deletes are as durable as writes.
        Store::DeleteKey("i0");
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(Store::Open(file));
    EXPECT_TRUE(DamagedCopies(dir).empty());
    EXPECT_FALSE(Store::HasKey("i0"));
    int missing = 0;
    // Starts at 1 because i0 was deleted by the child. The floats can be compared exactly, since
    // both sides compute the same expression.
    for (int i = 1; i < N; ++i) {
        const std::string k = std::to_string(i);
        missing += Store::GetInt("i" + k, -1) != i * 7;
        missing += Store::GetFloat("f" + k, -1.0f) != static_cast<float>(i) / 3.0f;
        missing += Store::GetString("s" + k) != "value '" + k + "'";
    }
    EXPECT_EQ(missing, 0);
}

// Killed in the middle of writing: the file opens cleanly and holds every write that had returned.
TEST_F(StoreTest, KillDuringWritesLosesNothingThatWasConfirmed) {
    // The child sends one byte through this pipe after each write that has returned, so the number
    // of bytes read is a number of writes that the file must hold.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        if (!Store::Open(file)) _exit(3);
        for (int i = 0; i < 1000000; ++i) {
            // Lengths run from 0 to 499 and start over, so k0 and k500 are empty strings and the
            // writes differ in size.
            Store::SetString("k" + std::to_string(i), std::string(static_cast<size_t>(i % 500), 'v'));
            const char done = 1;
            if (write(fds[1], &done, 1) != 1) _exit(5);
        }
        _exit(4);
    }
    // The parent drops its own copy of the write end. If it stayed open, a child that died early
    // would leave read waiting for ever instead of returning 0 and failing the assertion below.
    close(fds[1]);
    constexpr int CONFIRMED = 400;
    int confirmed = 0;
    char buf[64];
    while (confirmed < CONFIRMED) {
        // One read can bring up to 64 bytes, so confirmed may end above 400, at 463 at most. The
        // check after the crash uses the real number.
        const ssize_t n = read(fds[0], buf, sizeof buf);
        ASSERT_GT(n, 0);
        confirmed += static_cast<int>(n);
    }
    // The child is still writing at this point. It may have finished more writes than were
    // counted, and those are not checked.
    kill(child, SIGKILL);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(Store::Open(file));
    EXPECT_TRUE(DamagedCopies(dir).empty());
    EXPECT_TRUE(Log::Recent().empty());
    int missing = 0;
    // The default "-" tells a lost key from a stored empty string, which k0 is expected to hold.
    for (int i = 0; i < confirmed; ++i)
        missing +=
            Store::GetString("k" + std::to_string(i), "-") != std::string(static_cast<size_t>(i % 500), 'v');
    EXPECT_EQ(missing, 0);
    // Beyond being readable, the file left by the crash must still take new writes and keep them.
    Store::SetInt("after crash", 1);
    Reopen();
    EXPECT_EQ(Store::GetInt("after crash"), 1);
}

// Two writes in a child, killed after `writes` of them; what the file holds afterwards.
void KillInsideTransaction(const std::string& file, int writes, bool commitFirst) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!Store::Open(file)) _exit(3);
        // These two are written outside a transaction, so they are on the file before the purchase
        // begins and are the state that an unfinished purchase must fall back to.
        Store::SetInt("Owned", 0);
        Store::SetInt("Balance", 200);
        {
            Store::Transaction purchase;
            {
                Store::Transaction nested;  // only the outermost one commits
                if (writes >= 1) Store::SetInt("Owned", 1);
            }
            if (writes >= 2) Store::SetInt("Balance", 0);
            // SIGKILL runs no destructors, so purchase never gets to commit. With writes at 1 the
            // nested scope has already ended by now, and even that must not have put Owned on the
            // file.
            if (!commitFirst) raise(SIGKILL);
        }
        // The block above has ended and purchase has committed, so with commitFirst both new
        // values must survive this kill.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(StoreTest, TransactionReachesTheFileWholeOrNotAtAll) {
    // With 1 the child dies between the two writes, with 2 after both but before the commit.
    // Either way the file must show Owned 0 and Balance 200, never a half purchase such as 1 and
    // 200.
    for (int writes : {1, 2}) {
        KillInsideTransaction(file, writes, false);
        ASSERT_TRUE(Store::Open(file));
        EXPECT_EQ(Store::GetInt("Owned", -1), 0) << writes;
        EXPECT_EQ(Store::GetInt("Balance", -1), 200) << writes;
        // Closed and emptied so that the next fork starts from a closed Store with no values left
        // in memory.
        Store::Close();
        Store::DeleteAll();
    }
    // The counterpart with a commit: the child first sets 0 and 200 again on the same file, then
    // the whole purchase lands as 1 and 0.
    KillInsideTransaction(file, 2, true);
    ASSERT_TRUE(Store::Open(file));
    EXPECT_EQ(Store::GetInt("Owned", -1), 1);
    EXPECT_EQ(Store::GetInt("Balance", -1), 0);
    EXPECT_EQ(Store::TransactionDepth(), 0);
}

}  // namespace
