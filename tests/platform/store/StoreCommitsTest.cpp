// The commit count a host copies the save file by (the browser copies it to its storage when
// the count moved): every write that reached the file moves it, and nothing else does.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

namespace fs = std::filesystem;

TEST(StoreCommits, MoveWithEveryWriteThatReachedTheFileOnly) {
    std::string tmpl = (fs::path(::testing::TempDir()) / "vornak-commits-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    vornak::test::FreshEngine fresh;

    // In memory only: nothing to copy.
    uint64_t at = Store::Commits();
    Store::SetInt("Level", 2);
    EXPECT_EQ(Store::Commits(), at);

    ASSERT_TRUE(Store::Open(tmpl + "/vornak.db"));
    at = Store::Commits();
    Store::SetInt("BestScore", 10);
    EXPECT_EQ(Store::Commits(), at + 1);
    Store::SetInt("BestScore", 10);  // the same value is not written again
    EXPECT_EQ(Store::Commits(), at + 1);
    Store::SetFloat("Volume", 0.5f);
    Store::SetString("Skin", "red");
    Store::DeleteKey("Skin");
    EXPECT_EQ(Store::Commits(), at + 4);
    Store::DeleteKey("NoSuchKey");
    EXPECT_EQ(Store::Commits(), at + 4);
    Store::DeleteAll();
    EXPECT_EQ(Store::Commits(), at + 5);
    // A checkpoint rewrites the file itself.
    Store::Save();
    EXPECT_EQ(Store::Commits(), at + 6);

    Store::Close();
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

}  // namespace
}  // namespace vornak::engine
