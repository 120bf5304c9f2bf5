#pragma once
// Makes the text on its object localised: it takes the text stored under TextField, in the
// localisation manager's font, as soon as a table is loaded (at once when one already is).
// Without a table the text keeps what the scene wrote in it.

#include <string>

#include "platform/core/Behaviour.h"

namespace vornak {

class LocalizationTextSetterBehaviour : public engine::Behaviour {
public:
    // The key of the text in the language tables.
    std::string TextField;

    void Awake() override;
    void OnDestroy() override;

    void LoadText();

private:
    bool subscribed = false;
};

}  // namespace vornak
