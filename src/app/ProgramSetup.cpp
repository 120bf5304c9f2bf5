#include "app/ProgramSetup.h"

#include <cstdio>

#include "platform/core/Time.h"
#include "platform/store/DataDir.h"
#include "platform/store/Store.h"

namespace vornak::app {

bool OpenStore(const Options& o) {
    std::string dir = engine::ResolveDataDir(o.dataDir);
    if (dir.empty()) {
        std::fprintf(stderr, "vornak: no usable data directory%s%s\n", o.dataDir.empty() ? "" : " at ",
                     o.dataDir.c_str());
        return false;
    }
    engine::Application::SetPersistentDataPath(dir.c_str());
    engine::Store::Open(dir + "/vornak.db");
    return true;
}

}  // namespace vornak::app
