#pragma once
// The scene harness for tests that build the whole game: every test starts and ends with an
// empty store, a fresh publisher SDK (no records, no presenter) and no pointers down, so one
// test's saves, ads or touches never reach the next. SceneHarness resets all of that now
// (EngineContext).
//
// Nobody looks at these frames: like a sim, they step with the headless backend, which builds no
// draw list (culling every renderer of a tower for a backend that draws nothing was half of a
// played test's time). The game's state does not depend on it; a test that draws sets its own
// backend over this one.

#include "platform/core/UnixClock.h"
#include "platform/input/Input.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::test {

class GameSceneHarness : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        engine::RenderBackend::SetCurrent(&engine::RenderBackend::Headless());
    }
    void TearDown() override {
        SceneHarness::TearDown();
        engine::RenderBackend::SetCurrent(nullptr);
    }
};

}  // namespace vornak::test
