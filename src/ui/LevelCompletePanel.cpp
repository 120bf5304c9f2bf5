#include "ui/LevelCompletePanel.h"
