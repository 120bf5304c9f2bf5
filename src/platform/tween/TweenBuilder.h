#pragma once
// Making tweens: a fresh pooled record set up with the manager's defaults. Internal to the
// tween library; game code uses Tweens:: and TweenManager::To.

#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenRecord.h"

namespace vornak::engine {
class TweenManager;
}

namespace vornak::engine::tween_detail {

class Builder {
public:
    // Never null. A negative or non-finite duration is taken as 0, with a warning.
    static TweenRecord& Make(TweenManager& manager, Kind kind, float duration, TweenHandle& handle);
};

}  // namespace vornak::engine::tween_detail
