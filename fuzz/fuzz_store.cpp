// The store's file as found on disk: damaged, foreign or hand-edited.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/store/Store.h"

using namespace vornak;
using engine::Store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = fuzz::ScratchDir() / "store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "vornak.db").string();
    fuzz::WriteScratch("store/vornak.db", data, size);
    Store::Open(file);
    // The keys the game reads, of every type.
    (void)Store::GetFloat("Progress", 0.0f);
    (void)Store::GetInt("Crystals", 0);
    (void)Store::GetString("SelectInShop", "Ball1");
    Store::SetInt("Crystals", 5);
    Store::SetFloat("Progress", 1.5f);
    Store::Save();
    Store::Close();
    Store::DeleteAll();
    fuzz::ForgetLog();
    return 0;
}
