// Writes made in play (the best score rising several times a second) go to the file at once and
// allocate nothing, counted at the malloc level (SQLite's own memory included), once warm.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/AllocCounter.h"
#include "platform/store/SqliteMemory.h"
#include "platform/store/Store.h"

namespace vornak::engine {
namespace {

namespace fs = std::filesystem;

#if !defined(__SANITIZE_ADDRESS__)
// What another process would read from the file right now.
int64_t OnFile(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    int64_t v = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ival FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

TEST(StoreAllocation, WritesInPlayLandOnTheFileAtOnceAndAllocateNothingOnceWarm) {
    std::string dir = (fs::path(::testing::TempDir()) / "vornak-store-alloc-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/vornak.db";
    Store::Close();
    Store::DeleteAll();
    ASSERT_TRUE(Store::Open(file));
    ASSERT_TRUE(store_detail::SqliteMemory().installed) << "SQLite runs on its own heap";
    Store::SetString("Skin", "blue");

    // A round of play: scores, a setting, a pickup taken and given back, now and then a purchase
    // (two keys together in one transaction). Enough rounds for the log to be folded into the
    // file several times along the way.
    auto round = [](int i) {
        Store::SetInt("BestScore", i);
        Store::SetFloat("Progress", static_cast<float>(i % 100) * 0.01f);
        if (i % 10 == 0) Store::DeleteKey("Pickup");
        if (i % 10 == 5) Store::SetInt("Pickup", i);
        if (i % 100 == 50) {
            Store::Transaction purchase;
            Store::SetInt("Crystals", 1000 - i);
            Store::SetString("Skin", i % 200 == 50 ? "gold" : "blue");
        }
    };
    int i = 0;
    for (; i < 200; ++i) round(i);

    AllocScope scope;
    for (; i < 3200; ++i) round(i);
    EXPECT_EQ(scope.MallocCalls(), 0u);
    EXPECT_EQ(scope.Allocations(), 0u);

    EXPECT_FALSE(Store::HasPendingWrites());
    EXPECT_EQ(OnFile(file, "BestScore"), 3199) << "every rise is on the file before any save";
    EXPECT_EQ(OnFile(file, "Crystals"), 1000 - 3150);
    Store::Close();
    ASSERT_TRUE(Store::Open(file));
    EXPECT_EQ(Store::GetInt("BestScore"), 3199);
    EXPECT_EQ(Store::GetString("Skin"), "blue");
    EXPECT_EQ(Store::GetInt("Pickup"), 3195);
    Store::Close();
    Store::DeleteAll();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
#endif

}  // namespace
}  // namespace vornak::engine
