#include "ui/NearMissPanel.h"
