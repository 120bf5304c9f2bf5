#pragma once
// Choices about the window system that a mode makes before any host starts, and the one signal
// a run that draws nothing still has to watch for.

namespace vornak::engine::HostDrivers {

// Draw without a display (pictures, benchmarks), unless the caller's environment chose a video
// driver already.
void PreferOffscreenVideo();
// Play sound to no device, unless the environment chose an audio driver already.
void PreferSilentAudio();
// True once the process was asked to quit (SIGINT/SIGTERM reach SDL as a quit event), even while
// no host pumps the window's events.
bool QuitRequested();

}  // namespace vornak::engine::HostDrivers
