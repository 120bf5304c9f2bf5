#include "platform/core/EngineContext.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/UnixClock.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"

namespace vornak::engine {

void EngineContext::Reset(StoreReset store) {
    Time::Reset();
    Input::Reset();
    if (store == StoreReset::Erase) Store::DeleteAll();
    PublisherSdk::Reset();
    SdkRecorder::ClearMemory();
    UnixClock::UseDevice();
    RenderSettings::Reset();
    Log::ClearRecent();
}

bool EngineContext::Clean() {
    return Scene::Current() == nullptr && Object::LiveCount() == 0;
}

}  // namespace vornak::engine
