#include "platform/core/Object.h"

#include <vector>

#include "platform/core/EngineContext.h"

namespace vornak::engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<uint32_t> free;
    size_t live = 0;
};
Table& TheTable();
}  // namespace

namespace detail {
struct ObjectTable : engine::Table {};
ObjectTable* NewObjectTable() {
    return new ObjectTable();
}
void Free(ObjectTable* s) {
    delete s;
}
}  // namespace detail

namespace {
// A slot's generation comes from one count for the process, not from the slot: a handle kept
// from another engine context (a cache in a static, say) then never matches an object of this one.
uint32_t NextGeneration() {
    static uint32_t next = 0;
    if (++next == 0) ++next;
    return next;
}

Table& TheTable() {
    return *EngineContext::Current().objects;
}
}  // namespace

Object::Object() : table(EngineContext::Current().objects) {
    Table& t = *table;
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    t.slots[index].generation = NextGeneration();
    id = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = *table;
    Slot& s = t.slots[id.index];
    s.object = nullptr;
    t.free.push_back(id.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    Table& t = TheTable();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    if (s.generation != id.generation || !s.object) return nullptr;
    return s.object;
}

size_t Object::LiveCount() {
    return TheTable().live;
}

}  // namespace vornak::engine
