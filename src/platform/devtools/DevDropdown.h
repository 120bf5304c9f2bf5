#pragma once
// A drop-down list of the developer tools, held as a plain component like DevSlider: a list of
// option texts and the chosen position. The developer overlay draws it; without a window it
// works the same, unseen.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace vornak::engine {

class DevDropdown : public Component {
public:
    std::string Label;
    std::vector<std::string> Options;

    void ClearOptions() { Options.clear(); }
    void AddOptions(const std::vector<std::string>& options);

    int Value() const { return value; }
    // Clamps to the options; raises OnValueChanged when the value really changes.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);

    Event<int> OnValueChanged;

    // Draws the list as a combo box inside an overlay panel.
    void Draw();

private:
    int Clamp(int v) const;
    int value = 0;
};

}  // namespace vornak::engine
