#pragma once
// The browser build's side of the loop. The page drives the frames (its frame callback), keeps
// the save file in its persistent storage, and may read a small status of the game.
//
// On the desktop only the status registry exists (so the program publishes it the same way
// everywhere, and tests can read it); nothing here runs a frame there.

#include <functional>
#include <string>

namespace vornak::engine {

class Host;
class MainLoop;
struct LoopOptions;

class Browser {
public:
    // The program's read-only status for the page: a function that returns one JSON object.
    // An empty function withdraws it (the page then reads "{}").
    static void SetStatus(std::function<std::string()> provider);
    // The status now ("{}" when none is published).
    static const std::string& Status();

#ifdef __EMSCRIPTEN__
    // Hands the loop to the browser's frame callback and does not return: the page calls one
    // frame per display refresh from then on. The stack unwinds to the browser, destructors
    // included, so the loop, its host and its scene must live on the heap.
    [[noreturn]] static void RunFrames(MainLoop& loop, Host& host, const LoopOptions& options);
    // Copies the save file to the page's persistent storage when writes were committed since
    // the last copy (the page runs one copy at a time and queues the next).
    static void SyncStore();
#endif
};

}  // namespace vornak::engine
