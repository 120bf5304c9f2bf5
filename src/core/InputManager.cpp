/*
 * Fetches the framework's panel on waking and keeps a reference for others to use.
 */
#include "core/InputManager.h"

#include "platform/panels/PanelManager.h"

namespace vornak {

void InputManager::Awake() {
    InputPanel = engine::PanelManager::Get<framework::InputPanel>();
}

}  // namespace vornak
