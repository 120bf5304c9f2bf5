#pragma once
// Shown while the fever button may be pressed. Its button, bound in the scene, calls
// PerfectPanel::ActivatePerfect; the panel itself has no behaviour of its own.

#include "ui/UIPanel.h"

namespace vornak {

class PerfectReadyPanel : public UIPanel {};

}  // namespace vornak
