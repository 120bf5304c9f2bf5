/*
 * Judges from one sample per drawn frame whether the ball moved smoothly on screen during dashes
 * and stayed on it. Judge makes two separate passes over the samples: the first looks at the
 * ball's top edge, the second finds the dashes and compares neighbouring speeds inside them. Both
 * add to one MotionReport, which Summary turns into text.
 */
#include "app/MotionCheck.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace vornak::app {

namespace {
// Caps the text lines only; the counters in the report go on past it.
constexpr size_t MAX_FAULT_LINES = 12;
}

std::string MotionReport::Summary() const {
    return fmt::format(
        "{} dashes, {} frame pairs judged: {} turns of direction, {} speed changes over {:.0f} % "
        "(largest {:.1f} %); ball off the top of the screen in {} frames of play (highest top {:.0f} px)",
        dashes, pairs, signChanges, bigChanges, MotionCheck::MAX_CHANGE * 100.0, worstChange * 100.0,
        offScreen, highestTop);
}

MotionReport MotionCheck::Judge(const std::vector<MotionSample>& s) {
    MotionReport r;
    // Screen speed (pixels a second, positive up) of sample i, from i - 1.
    auto speed = [&](size_t i) { return s[i].dt > 0.0 ? (s[i].screenY - s[i - 1].screenY) / s[i].dt : 0.0; };
    auto fallsAt = [&](size_t i) { return s[i].ballY < s[i - 1].ballY; };
    auto fault = [&](size_t i, const char* what, double a, double b) {
        if (r.faults.size() < MAX_FAULT_LINES)
            r.faults.push_back(fmt::format("frame {}: {} ({:.1f} -> {:.1f} px/s)", i + 1, what, a, b));
    };

    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].over || !(s[i].screenHeight > 0.0f)) continue;
        r.highestTop = std::max(r.highestTop, s[i].screenTop);
        if (s[i].screenTop <= s[i].screenHeight) continue;
        // The old count is tested, so only the first such frame gets a line and sets
        // firstOffScreen; later ones are just counted.
        if (r.offScreen++ == 0) {
            r.firstOffScreen = static_cast<long>(i) + 1;
            if (r.faults.size() < MAX_FAULT_LINES)
                r.faults.push_back(
                    fmt::format("frame {}: the ball's top went off the screen ({:.1f} px of {:.0f})", i + 1,
                                s[i].screenTop, s[i].screenHeight));
        }
    }

    bool inDash = false;
    for (size_t i = 1; i < s.size(); ++i) {
        const bool driven = s[i].driven && !s[i].over;
        const bool falls = fallsAt(i);
        if (!driven || (inDash && s[i].ballY > s[i - 1].ballY)) {
            inDash = false;
            continue;
        }
        if (!inDash) {
            if (!falls) continue;
            inDash = true;
            ++r.dashes;
            // A press on a ball already falling: the speed it had counts as the dash's first.
            const bool fellBefore = i >= 2 && fallsAt(i - 1) && !s[i - 1].over;
            // A dash that begins after rest or a rise has no earlier falling speed to compare
            // with, so its first pair is judged one frame later.
            if (!fellBefore) continue;
        }
        const double a = speed(i - 1), b = speed(i);
        // A pair is skipped only when both speeds are slow: -10 to -300 px/s is still judged.
        if (std::max(std::fabs(a), std::fabs(b)) < MIN_SPEED) continue;
        ++r.pairs;
        if (a * b < 0.0) {
            ++r.signChanges;
            fault(i, "turned round", a, b);
            // A turn is counted as a turn only and does not enter worstChange.
            continue;
        }
        // Relative to the earlier speed: -400 to -520 gives 120 / 400 = 0.30, over the limit,
        // while -400 to -500 gives exactly 0.25 and passes. The 1e-9 keeps an earlier speed of
        // zero from dividing by zero.
        const double change = std::fabs(b - a) / std::max(std::fabs(a), 1e-9);
        if (change > r.worstChange) {
            r.worstChange = change;
            r.worstFrame = static_cast<long>(i) + 1;
        }
        if (change > MAX_CHANGE) {
            ++r.bigChanges;
            fault(i, "speed jumped", a, b);
        }
    }
    return r;
}

}  // namespace vornak::app
