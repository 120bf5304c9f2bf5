#include "ui/NewLevelPassedPanel.h"
