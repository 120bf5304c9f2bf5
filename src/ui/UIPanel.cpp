#include "ui/UIPanel.h"
