#pragma once
// Command-line options whose text goes through one of the checks of Validators.h: a bad value
// stops the parse with the check's own message, a good one is stored by the same check.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "app/Validators.h"

namespace vornak::app {

using Check = std::function<std::string(const std::string&)>;

inline CLI::Option* AddChecked(CLI::App* app, const std::string& name, Check check,
                               const std::string& description, const std::string& typeName = "TEXT") {
    return app
        ->add_option_function<std::string>(
            name, [check](const std::string& s) { (void)check(s); }, description)
        ->check(CLI::Validator([check](std::string& s) { return check(s); }, "", typeName))
        ->type_name(typeName);
}

// Checks that store into a field of the options: non-empty UTF-8 text, a whole number in
// [lo, hi] (into any integer field), a finite number in [lo, hi] (into a float or double).
inline Check TextInto(std::string& out) {
    return [&out](const std::string& s) {
        std::string e = CheckText(s);
        if (e.empty()) out = s;
        return e;
    };
}

template <typename T>
Check WholeInto(T& out, int64_t lo, int64_t hi) {
    return [&out, lo, hi](const std::string& s) {
        int64_t v = 0;
        std::string e = CheckWholeNumber(s, lo, hi, v);
        if (e.empty()) out = static_cast<T>(v);
        return e;
    };
}

template <typename T>
Check NumberInto(T& out, double lo, double hi) {
    return [&out, lo, hi](const std::string& s) {
        double v = 0;
        std::string e = CheckNumber(s, lo, hi, v);
        if (e.empty()) out = static_cast<T>(v);
        return e;
    };
}

// One line per mistake, with the one hint to --help.
inline std::string FailureLine(const CLI::App*, const CLI::Error& e) {
    return "vornak: " + std::string(e.what()) + " (run 'vornak --help' for the modes and options)\n";
}

}  // namespace vornak::app
