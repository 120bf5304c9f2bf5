#pragma once
// Checks of command-line values, shared by every option of the program: each reads the text as
// given, stores the value on success and otherwise returns one line that says what was wrong
// and what is wanted. Numbers are checked as text before any conversion, so no value can wrap
// (a seed of -1), saturate (a frame count beyond a long) or turn into NaN.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vornak::app {

// Bounds of the counts the modes take: a frame count beyond this is years of simulated play.
constexpr int64_t MAX_FRAMES = 1000000000;
constexpr int64_t MAX_LEVELS = 1000000;

// A whole number from `lo` to `hi`, in decimal digits only (no sign unless lo < 0, no spaces).
std::string CheckWholeNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out);
// A seed: any whole number from 0 to 2^64-1.
std::string CheckSeed(const std::string& text, uint64_t& out);
// A finite decimal number from `lo` to `hi` ("0.8", "1", "1e-1"); NaN and infinities are refused.
std::string CheckNumber(const std::string& text, double lo, double hi, double& out);
// A size "WxH" with both sides from `lo` to `hi` pixels and nothing after it.
std::string CheckSize(const std::string& text, int lo, int hi, int& width, int& height);
// Text that is not empty and is valid UTF-8 (it ends up in logs and JSON records).
std::string CheckText(const std::string& text);
// A cohort name as the publisher SDK gives one ("OldUI", "45/30/3"): printable text on one
// line, up to MAX_COHORT_BYTES (it is shown on the testers' panel and in the run's first line).
// Any such name is accepted: a cohort without experiments plays the baseline.
constexpr size_t MAX_COHORT_BYTES = 64;
std::string CheckCohort(const std::string& text);
// A language the game has a table for (English included), by name in any case.
std::string CheckLanguage(const std::string& text);

}  // namespace vornak::app
