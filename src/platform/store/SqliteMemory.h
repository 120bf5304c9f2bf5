#pragma once
// SQLite's heap on recycled blocks: a write of the store in play (the best score rises several
// times a second) must not reach malloc. Every block SQLite frees goes back to a free list of
// its size class and serves the next request of that class, so once the first writes have run,
// writing again takes memory only from those lists. Blocks are carved from large chunks, so the
// first use of a class allocates nothing either while the current chunk has room.
//
// SQLite takes an allocator only before its first use; the store installs this one from a static
// initializer, before main (and so before anything opens a database).

#include <cstddef>
#include <cstdint>

namespace vornak::engine::store_detail {

// Hands SQLite this allocator. True when it is SQLite's allocator now (also on a second call);
// false when SQLite was already running with its own, which then stays (it works, it allocates).
bool InstallSqliteMemory();

struct SqliteMemoryFigures {
    bool installed = false;
    uint64_t chunks = 0;       // chunks taken from the process heap
    uint64_t largeBlocks = 0;  // requests beyond the largest class (each one a malloc)
    uint64_t bytesInUse = 0;   // held by SQLite right now (size classes, headers excluded)
};
SqliteMemoryFigures SqliteMemory();

}  // namespace vornak::engine::store_detail
