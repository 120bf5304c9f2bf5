#pragma once
// An event with a world position: where a part was broken, where the ball died.

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace vornak {

using SegmentEvent = engine::Event<engine::Vector3>;

}  // namespace vornak
