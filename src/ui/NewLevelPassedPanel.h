#pragma once
// A level-passed screen kept in the scene for a later layout; no code opens it.

#include "ui/UIPanel.h"

namespace vornak {

class NewLevelPassedPanel : public UIPanel {};

}  // namespace vornak
