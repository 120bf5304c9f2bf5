#pragma once
// Pictures of the game's screens for `vornak shot --screen NAME`: the game is played offscreen
// (fixed 1/60 s frames, placeholder ads installed) until the named screen shows, its panels
// have finished animating, and the frame is written to OUT/NAME.png.
//
// Each screen is reached from a fresh game, by the means a player has where that is cheap: the
// bot plays (or plays to lose), and taps the real buttons. Only the finish is brought forward
// by the run controller's own completion call, so the pictures need no minute of play.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/ShotRun.h"

namespace vornak::scene {
struct GameSceneObjects;
}

namespace vornak::app {

// The screens, in the order `all` takes them.
std::span<const char* const> ScreenNames();
// "start, play, death, ..." for help texts and messages.
std::string ScreenNameList();
bool IsScreenName(std::string_view name);

struct ScreenShotSettings {
    // A name of ScreenNames(), or "all".
    std::string screen;
    std::string outDir = "shots";
    int width = 540, height = 960;
    uint64_t seed = 1;
    // Ad availability ("never": no revival is offered, so the rewarded screen cannot show).
    std::string ads = "always";
    std::string cohort;
    // Developer run (--dev): the creator screens need it, the developer overlay draws too, and
    // the death panel shows its replay button. The creator, which a developer game opens at
    // start, stays closed for the other screens: it would cover them and the buttons the bot taps.
    bool dev = false;
    // Fresh save data for each screen (off: they play on the store as it is).
    bool freshStore = true;
    // Frames a screen may take to show before the run gives up on it.
    long frameLimit = 60L * 120L;
    // Real seconds the same: a frame that costs far more than its 1/60 s (a slow build, a bot
    // stuck on a covered screen) must not make a run that never ends.
    double secondsLimit = 90.0;
    // Off: no window and no picture; the game runs as for a picture at width x height and
    // `onPicture` is called with an empty path at the moment the picture would be taken (for
    // checks of the laid-out interface, which need no drawing).
    bool draw = true;
    // Called once each screen's game is built, before the screen's own preparation (which may
    // set switches of its own over these) and before the first frame.
    std::function<void(const std::string& screen, scene::GameSceneObjects& objects)> onBuilt;
    // Called after every frame of a screen's run, the picture's own frame included.
    std::function<void(const std::string& screen, scene::GameSceneObjects& objects)> onFrame;
    // Called after each picture is written, while its frame is still on the surface and the
    // screen's game is still there.
    std::function<void(const std::string& screen, const std::string& path, scene::GameSceneObjects& objects)>
        onPicture;
};

// Writes one picture per screen asked for. `error` names the first screen that could not be
// reached or written; the pictures taken before it are listed in `files`.
ShotResult RunScreenShots(const ScreenShotSettings& settings);

}  // namespace vornak::app
