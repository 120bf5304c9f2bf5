/*
 * Keeps the chosen position within the option list whenever it is set, and notifies only through
 * SetValue.
 */
#include "platform/devtools/DevDropdown.h"

namespace vornak::engine {

void DevDropdown::AddOptions(const std::vector<std::string>& options) {
    Options.insert(Options.end(), options.begin(), options.end());
}

// With three options, 7 becomes 2 and -1 becomes 0; an empty list also gives 0.
int DevDropdown::Clamp(int v) const {
    if (Options.empty() || v < 0) return 0;
    const int last = static_cast<int>(Options.size()) - 1;
    return v > last ? last : v;
}

void DevDropdown::SetValue(int v) {
    v = Clamp(v);
    if (v == value) return;
    value = v;
    OnValueChanged.Invoke(value);
}

void DevDropdown::SetValueWithoutNotify(int v) {
    value = Clamp(v);
}

}  // namespace vornak::engine
