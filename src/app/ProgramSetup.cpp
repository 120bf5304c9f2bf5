/*
 * Finds the save folder and opens the store in it, with a message on stderr when progress cannot
 * be kept.
 */
#include "app/ProgramSetup.h"

#include <cstdio>

#include "platform/core/Time.h"
#include "platform/store/DataDir.h"
#include "platform/store/Store.h"

namespace vornak::app {

bool OpenStore(const Options& o) {
    std::string dir = engine::ResolveDataDir(o.dataDir);
    // With no folder, neither the persistent data path is set nor the store file opened.
    if (dir.empty()) {
        std::fprintf(stderr,
                     "vornak: no usable save folder%s%s (see above); playing without saving: progress lasts "
                     "until the game closes\n",
                     o.dataDir.empty() ? "" : " at ", o.dataDir.c_str());
        return true;
    }
    // Set before the store is opened, so the path holds even if the save file then fails.
    engine::Application::SetPersistentDataPath(dir.c_str());
    if (!engine::Store::Open(dir + "/vornak.db"))
        std::fprintf(stderr,
                     "vornak: the save file in %s cannot be written (see above); progress lasts until the "
                     "game closes\n",
                     dir.c_str());
    return true;
}

}  // namespace vornak::app
