#include "util/TransformShifter.h"

#include "platform/core/Scene.h"

namespace vornak {

void TransformShifter::Start() {
    // Without the start shift the shifter stays for other code to call Shift() on; with it, the
    // shifter goes (the object it moved stays) so that a restart never shifts twice.
    if (!shiftOnStart) return;
    Shift();
    if (autoDestroyOnshift) engine::Scene::Destroy(this);
}

void ShiftPosition(engine::Transform& t, const RangeVector3& range, bool local) {
    engine::Vector3 offset = range.GetRandom();
    if (local)
        t.SetLocalPosition(t.LocalPosition() + offset);
    else
        t.SetPosition(t.Position() + offset);
}

void ShiftRotation(engine::Transform& t, const RangeVector3& range, engine::Space space) {
    t.Rotate(range.GetRandom(), space);
}

void ShiftScale(engine::Transform& t, const RangeVector3& range, bool uniformScaling) {
    engine::Vector3 offset = uniformScaling ? range.GetRandomPointOnLine() : range.GetRandom();
    t.SetLocalScale(t.LocalScale() + offset);
}

}  // namespace vornak
