#pragma once
// The level jumper of the test panel: step to the next or previous level, or type a level
// number and go there. The typed number must name a level a player could hold (1 up to the
// level manager's stored-level bound); anything else only clears the field, and the message
// line says why.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class DevTextInput;
class DevText;
}  // namespace vornak::engine

namespace vornak {

class ProgressionEditBehaviour : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::DevTextInput> LevelInputField;
    // Where a refused input is explained (optional).
    engine::Ref<engine::DevText> MessageText;

    void OnNextLevelClick();
    void OnPreviousLevelClick();
    void OnGoToLevelClick();

    // What a typed level reads as: nothing typed, not a whole number, or a whole number
    // (clamped far outside the levels' range when it has too many digits for 64 bits).
    enum class InputKind { Empty, NotANumber, Number };
    static InputKind ParseLevel(std::string_view text, int64_t& number);

    const std::string& Message() const;

    void Start() override;

private:
    void ClearField();
    void Say(std::string message);
};

}  // namespace vornak
