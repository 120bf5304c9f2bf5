/*
 * Holds a process-wide list of entries, each a path with a mesh maker or a template, and looks
 * them up by a linear search. Registration goes through Slot, loading through Find; the mesh a
 * maker returns is kept in its entry and shared by later loads.
 */
#include "platform/resources/Resources.h"

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace vornak::engine {

namespace {

struct Entry {
    std::string path;
    Resources::MeshMaker makeMesh;
    std::shared_ptr<Mesh> mesh;
    Prefab prefab;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

Entry* Find(std::string_view path) {
    for (Entry& e : Entries())
        if (e.path == path) return &e;
    return nullptr;
}

Entry& Slot(std::string path) {
    if (Entry* e = Find(path)) {
        Log::Warningf("Resources: '{}' registered twice; the later one is kept", path);
        *e = Entry{};
        e->path = std::move(path);
        return *e;
    }
    Entries().push_back(Entry{});
    Entries().back().path = std::move(path);
    return Entries().back();
}

}  // namespace

void Resources::AddMesh(std::string path, MeshMaker make) {
    Slot(std::move(path)).makeMesh = std::move(make);
}

void Resources::AddTemplate(std::string path, Prefab prefab) {
    Slot(std::move(path)).prefab = std::move(prefab);
}

std::shared_ptr<Mesh> Resources::LoadMesh(std::string_view path) {
    Entry* e = Find(path);
    if (!e || !e->makeMesh) return nullptr;
    // A maker that returned null is asked again on the next load.
    if (!e->mesh) e->mesh = e->makeMesh();
    return e->mesh;
}

const Prefab* Resources::LoadTemplate(std::string_view path) {
    Entry* e = Find(path);
    // The pointer leads into the entry list, so use it before another path is registered or Clear
    // is called.
    return e && e->prefab ? &e->prefab : nullptr;
}

bool Resources::Exists(std::string_view path) {
    return Find(path) != nullptr;
}

std::vector<std::string> Resources::Paths(std::string_view prefix) {
    std::vector<std::string> out;
    for (const Entry& e : Entries())
        if (e.path.starts_with(prefix)) out.push_back(e.path);
    return out;
}

void Resources::Clear() {
    Entries().clear();
}

}  // namespace vornak::engine
