#pragma once
// The engine's process-wide state, owned by one object: the clocks (Time, the unix clock), the
// input queue, the store, the publisher and analytics stand-ins, the layer names, the render
// settings, the object table, the current scene and the recent log. The static engine APIs
// (Time::deltaTime, Store::SetInt, Scene::Current, ...) read and write the current context, so
// the game calls them as before; the cost is one pointer load.
//
// The program runs on the default context, made on first use. A test makes its own context and
// uses it for its lifetime (Use), so that nothing one test left behind reaches the next; Reset()
// clears the current one in place, for the program's modes that run several sessions in turn.
// The language override is the program's choice from its command line and the console log level
// its -v: both stay process-wide.

#include <string>
#include <vector>

namespace vornak::engine {

class Scene;

// The store is the player's save data: a run on the player's store keeps its values.
enum class StoreReset { Erase, Keep };

// The clocks the scene advances once per frame (read through Time).
struct TimeState {
    float time = 0.0f;
    float deltaTime = 0.0f;
    float unscaledTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float realtimeSinceStartup = 0.0f;
    double timeAsDouble = 0.0;
    double unscaledTimeAsDouble = 0.0;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    long frameCount = 0;
    bool inFixedTimeStep = false;
};

// The parts whose types live with their subsystem; each subsystem makes and frees its own.
namespace detail {
struct InputState;
struct StoreState;
struct SdkState;
struct RecorderState;
struct LayerState;
struct ObjectTable;
struct ClockState;
struct RenderState;

InputState* NewInputState();
StoreState* NewStoreState();
SdkState* NewSdkState();
RecorderState* NewRecorderState();
LayerState* NewLayerState();
ObjectTable* NewObjectTable();
ClockState* NewClockState();
RenderState* NewRenderState();
void Free(InputState* s);
void Free(StoreState* s);
void Free(SdkState* s);
void Free(RecorderState* s);
void Free(LayerState* s);
void Free(ObjectTable* s);
void Free(ClockState* s);
void Free(RenderState* s);
}  // namespace detail

class EngineContext {
public:
    // A fresh context: zero clocks, no touches, a closed and empty store, default layers and
    // render settings, no objects, no scene. It is not current until Use makes it so.
    EngineContext();
    // Writes what the store still has pending (as a normal exit does) and frees every part.
    // Objects and scenes made on this context must be gone by now.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context the static engine APIs work on.
    static EngineContext& Current() {
        if (!current) [[unlikely]]
            return Boot();
        return *current;
    }

    // Makes `context` current until the end of the scope, then puts the previous one back. Only
    // switch with no object or scene alive on the current context: handles and scenes belong to
    // the context that made them.
    class Use {
    public:
        explicit Use(EngineContext& context);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        EngineContext* previous;
    };

    // Clears the current context in place: every part back to a fresh context's, the store's
    // values erased or kept (Keep leaves the store open on its file, as the player's save).
    static void Reset(StoreReset store);
    // True when no engine object is alive and no scene is current on the current context.
    static bool Clean();

    TimeState time;
    Scene* scene = nullptr;
    std::vector<std::string> recentLog;
    detail::InputState* input;
    detail::StoreState* store;
    detail::SdkState* sdk;
    detail::RecorderState* recorder;
    detail::LayerState* layers;
    detail::ObjectTable* objects;
    detail::ClockState* clock;
    detail::RenderState* render;

private:
    static EngineContext& Boot();
    static inline EngineContext* current = nullptr;
};

}  // namespace vornak::engine
