#pragma once

namespace vornak {

// Implemented by a component on the root of a generated object: told once the generator has
// placed and parented the object and the chain's edge has moved past it.
class IGenerationObjectBehaviour {
public:
    virtual ~IGenerationObjectBehaviour() = default;
    virtual void OnGenerate() = 0;
};

}  // namespace vornak
