#include "platform/core/EngineContext.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/UnixClock.h"
#include "platform/input/Input.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"

namespace vornak::engine {

EngineContext::EngineContext()
    : input(detail::NewInputState()),
      store(detail::NewStoreState()),
      sdk(detail::NewSdkState()),
      recorder(detail::NewRecorderState()),
      layers(detail::NewLayerState()),
      objects(detail::NewObjectTable()),
      clock(detail::NewClockState()),
      render(detail::NewRenderState()) {
    recentLog.reserve(256);
}

EngineContext::~EngineContext() {
    // The store first, with this context current: the store's own code and the log it may write
    // on the way work on the current context.
    {
        Use self(*this);
        if (Object::LiveCount() != 0 || scene)
            Log::Error("EngineContext: going away with engine objects or a scene still alive");
        detail::Free(store);
        store = nullptr;
    }
    detail::Free(recorder);
    detail::Free(sdk);
    detail::Free(input);
    detail::Free(layers);
    detail::Free(objects);
    detail::Free(clock);
    detail::Free(render);
    if (current == this) current = nullptr;
}

EngineContext& EngineContext::Boot() {
    // Never destroyed: a static's destructor that runs late may still log or read the clock. The
    // store is closed at exit instead, so that its pending writes reach the file as they did when
    // it was a static of its own.
    static EngineContext* const process = [] {
        auto* c = new EngineContext();
        std::atexit([] {
            EngineContext& p = *process;
            Use self(p);
            detail::Free(p.store);
            p.store = detail::NewStoreState();
        });
        return c;
    }();
    current = process;
    return *current;
}

EngineContext::Use::Use(EngineContext& context) : previous(&Current()) {
    current = &context;
}

EngineContext::Use::~Use() {
    current = previous;
}

void EngineContext::Reset(StoreReset store) {
    EngineContext& c = Current();
    c.time = TimeState{};
    Input::Reset();
    if (store == StoreReset::Erase) Store::DeleteAll();
    PublisherSdk::Reset();
    SdkRecorder::ClearMemory();
    UnixClock::UseDevice();
    LayerMask::ResetNames();
    RenderSettings::Reset();
    c.recentLog.clear();
}

bool EngineContext::Clean() {
    return Current().scene == nullptr && Object::LiveCount() == 0;
}

}  // namespace vornak::engine
