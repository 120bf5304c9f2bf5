#pragma once
// The scene harness for tests that build the whole game: every test starts and ends with an
// empty store, a fresh publisher SDK (no records, no presenter) and no pointers down, so one
// test's saves, ads or touches never reach the next. SceneHarness resets all of that now
// (EngineContext); the name stays for the tests that build the game.

#include "platform/core/UnixClock.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::test {

class GameSceneHarness : public SceneHarness {};

}  // namespace vornak::test
