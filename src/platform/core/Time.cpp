/*
 * Keeps one process-wide path, "." until set or after a null; a returned pointer holds only until
 * the next set.
 */
#include "platform/core/Time.h"

#include <string>

namespace vornak::engine {
namespace {
std::string& DataPath() {
    static std::string path = ".";
    return path;
}
}  // namespace

const char* Application::PersistentDataPath() {
    return DataPath().c_str();
}
void Application::SetPersistentDataPath(const char* path) {
    DataPath() = path ? path : ".";
}

}  // namespace vornak::engine
