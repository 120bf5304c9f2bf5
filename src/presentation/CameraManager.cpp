#include "presentation/CameraManager.h"

// The manager holds scene data only; its lookup comes from Singleton.
