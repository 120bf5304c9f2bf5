#pragma once
// The flash of a close call, opened by the ball's near-miss logic. What it shows, and how long,
// is the scene's (a PanelAutoCloseBehaviour on it takes it away again).

#include "ui/UIPanel.h"

namespace vornak {

class NearMissPanel : public UIPanel {};

}  // namespace vornak
