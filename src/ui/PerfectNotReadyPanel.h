#pragma once
// Shown from the moment fever starts, in place of the ready button. No behaviour of its own.

#include "ui/UIPanel.h"

namespace vornak {

class PerfectNotReadyPanel : public UIPanel {};

}  // namespace vornak
