#pragma once
// The scene harness for tests that build the whole game: every test starts and ends with an
// empty store, a fresh publisher SDK (no records, no presenter) and no pointers down, so one
// test's saves, ads or touches never reach the next.

#include "platform/core/UnixClock.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::test {

class GameSceneHarness : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        engine::Store::DeleteAll();
        engine::PublisherSdk::Reset();
        engine::SdkRecorder::ClearMemory();
        engine::Input::Reset();
        engine::UnixClock::UseDevice();
    }
    void TearDown() override {
        engine::Input::Reset();
        SceneHarness::TearDown();
        engine::Store::DeleteAll();
        engine::PublisherSdk::Reset();
        engine::UnixClock::UseDevice();
    }
};

}  // namespace vornak::test
