// The command line's values: the input is split at NUL bytes into words, and each word goes
// through every check an option can use.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/Validators.h"

using namespace vornak;

// Takes an empty result from a check as acceptance, then traps if the value it wrote breaks the
// limits passed in, so the fuzzer reports a crash; the seed, text and language checks run without
// such a test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)fuzz::ScratchDir();
    const std::string all(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    // Equality is let in so that an empty last word is checked too: "a" plus a NUL gives "a", then
    // "".
    while (from <= all.size()) {
        size_t to = all.find('\0', from);
        // Without this, npos + 1 would wrap to 0 and the loop would never end.
        if (to == std::string::npos) to = all.size();
        const std::string word = all.substr(from, to - from);
        from = to + 1;
        int64_t whole = 0;
        uint64_t seed = 0;
        double number = 0;
        int w = 0, h = 0;
        if (app::CheckWholeNumber(word, 1, app::MAX_FRAMES, whole).empty() &&
            (whole < 1 || whole > app::MAX_FRAMES))
            __builtin_trap();
        if (app::CheckWholeNumber(word, -5, 5, whole).empty() && (whole < -5 || whole > 5)) __builtin_trap();
        (void)app::CheckSeed(word, seed);
        // Negated so that NaN, which fails both comparisons, traps too.
        if (app::CheckNumber(word, 0.0, 1.0, number).empty() && !(number >= 0.0 && number <= 1.0))
            __builtin_trap();
        if (app::CheckSize(word, 16, 8192, w, h).empty() && (w < 16 || h < 16 || w > 8192 || h > 8192))
            __builtin_trap();
        (void)app::CheckText(word);
        (void)app::CheckLanguage(word);
    }
    return 0;
}
