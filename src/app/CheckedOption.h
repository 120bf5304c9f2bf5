#pragma once
// Command-line options whose text goes through one of the checks of Validators.h: a bad value
// stops the parse with the check's own message, a good one is stored by the same check.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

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

// One line per mistake, with the one hint to --help.
inline std::string FailureLine(const CLI::App*, const CLI::Error& e) {
    return "vornak: " + std::string(e.what()) + " (run 'vornak --help' for the modes and options)\n";
}

}  // namespace vornak::app
