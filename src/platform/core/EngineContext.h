#pragma once
// The engine's process-wide state in one place: the clocks (Time, the unix clock), the input
// queue, the store's values, the publisher and analytics stand-ins, the render settings and the
// recent log (the language override is the program's choice from its command line and stays). A test (through
// the shared scene harness), the bot's runs, the benchmarks and the program start from Reset(), so that
// nothing one run left behind reaches the next. Scenes and their objects belong to whoever made them:
// Scene::Current and the object table follow the scenes, and Clean() tells whether any is still alive.
//
// The single resets (Time::Reset, Store::DeleteAll, ...) stay for code that wants one piece
// back; new code calls Reset().

namespace vornak::engine {

// The store is the player's save data: a run on the player's store keeps its values.
enum class StoreReset { Erase, Keep };

class EngineContext {
public:
    static void Reset(StoreReset store);
    // True when no engine object is alive and no scene is current, as in a fresh process.
    static bool Clean();
};

}  // namespace vornak::engine
