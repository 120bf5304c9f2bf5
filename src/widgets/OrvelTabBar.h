#pragma once
// A panel that holds tab buttons; its hooks do nothing.

#include "platform/panels/Panel.h"

namespace vornak {

class OrvelTabBar : public engine::Panel {};

}  // namespace vornak
