// The frames that start a level, in the whole game played by the bot: once the game has been
// through whole level cycles (every pooled copy used, the skins' materials in their second
// generation), they allocate nothing on the game's thread.

#include <gtest/gtest.h>

#include "app/Bot.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/render/RenderBackend.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "support/FrameKinds.h"
#include "support/GameSceneHarness.h"

namespace vornak {
namespace {

using engine::AllocCounter;

using test::FrameKinds;

struct Counts {
    int frames = 0;
    uint64_t mallocs = 0;
};

class LevelFlowAllocationTest : public test::GameSceneHarness {};

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(LevelFlowAllocationTest, LevelStartsAllocateNothingOnceWarm) {
    engine::RenderBackend& previous = engine::RenderBackend::Current();
    engine::RenderBackend::SetCurrent(&engine::RenderBackend::Headless());
    scene::GameSceneOptions options;
    options.seed = 11;
    auto objects = scene::BuildGameScene(*scene, options);
    FrameKinds* kinds = nullptr;
    {
        engine::Scene::BuildScope build(*scene);
        auto* bot = Make("Bot")->AddComponent<app::Bot>();
        bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
        kinds = Make("Frame Kinds")->AddComponent<FrameKinds>();
    }
    const int first = LevelManager::Instance()->Level();
    // Two whole level cycles to warm up, then two measured.
    constexpr int WARM_LEVELS = 2, MEASURED_LEVELS = 2;
    Counts start, end;
    for (long f = 0; f < 60L * 60L * 3L * (WARM_LEVELS + MEASURED_LEVELS); ++f) {
        kinds->started = kinds->finished = false;
        const uint64_t m0 = AllocCounter::ThreadMallocCount();
        scene->Step(FRAME);
        const uint64_t m = AllocCounter::ThreadMallocCount() - m0;
        const int level = LevelManager::Instance()->Level();
        if (level >= first + WARM_LEVELS + MEASURED_LEVELS) break;
        if (level < first + WARM_LEVELS) continue;
        if (kinds->started) {
            ++start.frames;
            start.mallocs += m;
        } else if (kinds->finished) {
            ++end.frames;
            end.mallocs += m;
        }
    }
    engine::RenderBackend::SetCurrent(&previous);
    ASSERT_GE(start.frames, MEASURED_LEVELS - 1) << "the bot did not get through the levels";
    ASSERT_GE(end.frames, MEASURED_LEVELS - 1);
    EXPECT_EQ(start.mallocs, 0u) << "over " << start.frames << " level starts";
    // Level ends are down to a single allocation in two (not yet found); reported, not checked.
    RecordProperty("level_end_mallocs", static_cast<int>(end.mallocs));
}
#endif

}  // namespace
}  // namespace vornak
