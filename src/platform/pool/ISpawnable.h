#pragma once
// Scene objects that the object pool recycles reset themselves through this interface. The pool
// calls it on the components of a pooled object's root (not on its children: a root that needs
// its children reset passes the call on itself).

namespace vornak::engine {

class ISpawnable {
public:
    virtual ~ISpawnable() = default;
    // After the pool took the object out: it is already parented, positioned and active.
    virtual void OnSpawn() = 0;
    // Before the pool deactivates the object and keeps it for reuse.
    virtual void OnDespawn() = 0;
};

}  // namespace vornak::engine
