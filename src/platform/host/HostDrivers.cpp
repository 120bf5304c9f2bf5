/*
 * Writes driver choices into the environment, where SDL looks when a subsystem starts, and checks
 * for a pending quit.
 */
#include "platform/host/HostDrivers.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace vornak::engine::HostDrivers {

void PreferOffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void PreferSilentAudio() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool QuitRequested() {
    return SDL_QuitRequested();
}

}  // namespace vornak::engine::HostDrivers
