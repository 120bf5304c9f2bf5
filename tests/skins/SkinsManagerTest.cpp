// Choosing the active skin: by level, by position, stepping through the list, and the blend
// from the previous skin.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// The five skins differ in name and in the red of their Ball colour, 0.2 times the position, so a
// blended colour tells how far a blend has come. The fixture's list holds the same shared pointers
// as the manager, so the tests can compare skins by identity.
class SkinsManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Scene::BuildScope build(*scene);
        lm = LevelManager::Instance();
        lm->LevelProgressRequirements = {{1, 10.0f}};
        skins = SkinsManager::Instance();
        for (int i = 0; i < 5; ++i) {
            auto s = std::make_shared<Skin>("Skin " + std::to_string(i));
            s->Colors.push_back({SkinColorType::Ball, Color(0.2f * static_cast<float>(i), 0, 0, 1)});
            list.push_back(s);
        }
        // Skins and listeners go in before the first frame, because Start already applies the
        // level's skin and raises the change that the blend test expects to find.
        skins->MutableSkins() = list;
        skins->OnSkinChange.Add([this](const SkinPtr& s) { changes.push_back(s); });
        skins->OnSkinChangeGlobal.Add([this] { ++blendSteps; });
    }
    void TearDown() override { SceneHarness::TearDown(); }
    // Compares pointers, not contents. A null or unknown skin gives -1, which matches no expected
    // position.
    int Index(const SkinPtr& s) const {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == s) return static_cast<int>(i);
        return -1;
    }

    LevelManager* lm = nullptr;
    SkinsManager* skins = nullptr;
    std::vector<SkinPtr> list;
    std::vector<SkinPtr> changes;
    int blendSteps = 0;
};

TEST_F(SkinsManagerTest, LevelPicksTheSkinWrappingAroundTheList) {
    // Levels count from 1 and positions from 0, so the position is (level - 1) modulo the five
    // skins: level 12 gives 11 % 5 = 1.
    const std::pair<int, int> table[] = {{1, 0}, {5, 4}, {6, 0}, {7, 1}, {12, 1}};
    for (auto [level, index] : table) {
        EXPECT_EQ(Index(skins->GetSkin(level)), index) << "level " << level;
        lm->GoToLevel(level);
        skins->ApplySkinBasedOnCurrentLevel();
        EXPECT_EQ(Index(skins->ActiveSkin()), index) << "level " << level;
    }
}

TEST_F(SkinsManagerTest, FirstChangeRaisesOnlyTheChangeLaterOnesBlend) {
    StepFrames(1);  // Start applies the level's skin: no previous one, no blend
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], list[0]);
    EXPECT_EQ(blendSteps, 0);
    skins->_lerpTime = 0.5f;
    skins->ChangeSkin(2);
    EXPECT_EQ(blendSteps, 1);  // the first step runs inside the call
    EXPECT_EQ(skins->LerpingSkin()->GetColor(SkinColorType::Ball), list[0]->GetColor(SkinColorType::Ball));
    // Fifteen frames are half of this blend: red runs from 0 to 0.4 and is expected near 0.2. The
    // tolerance leaves room for the step already made inside ChangeSkin.
    StepFrames(15);
    EXPECT_NEAR(skins->LerpingSkin()->GetColor(SkinColorType::Ball).r, 0.2f, 0.02f);  // half-way to 0.4
    // With the 15 frames before, these 20 run past the end of the blend, so the colour must now
    // match the target exactly.
    StepFrames(20);
    EXPECT_EQ(skins->LerpingSkin()->GetColor(SkinColorType::Ball), list[2]->GetColor(SkinColorType::Ball));
    const int steps = blendSteps;
    StepFrames(5);
    EXPECT_EQ(blendSteps, steps);  // the blend ended
    // A zero duration is a single step.
    skins->ChangeSkin(list[3], 0.0f);
    EXPECT_EQ(blendSteps, steps + 1);
    EXPECT_EQ(skins->LerpingSkin()->GetColor(SkinColorType::Ball), list[3]->GetColor(SkinColorType::Ball));
}

TEST_F(SkinsManagerTest, SteppingAndPositionsWrap) {
    // A position past the end wraps, 12 % 5 = 2, and selectedSkinIndex holds the wrapped value,
    // not the 12.
    skins->ChangeSkin(12);
    EXPECT_EQ(skins->selectedSkinIndex, 2);
    EXPECT_EQ(Index(skins->ActiveSkin()), 2);
    skins->ChangeSkin(0);
    skins->ChangeSkin(SkinChangeProcessType::Decremental);
    EXPECT_EQ(Index(skins->ActiveSkin()), 4);
    skins->ChangeSkin(SkinChangeProcessType::Incremental);
    EXPECT_EQ(Index(skins->ActiveSkin()), 0);
    EXPECT_EQ(Index(skins->GetNextSkin()), 1);
    skins->ChangeSkin(SkinChangeProcessType::Random);
    // Only membership can be checked for a random pick: Index would give -1 for a skin outside the
    // list.
    EXPECT_GE(Index(skins->ActiveSkin()), 0);
    // An empty list changes nothing.
    const SkinPtr active = skins->ActiveSkin();
    const size_t raised = changes.size();
    // An empty list leaves no size to wrap by, so the calls below must give up before choosing a
    // position.
    skins->MutableSkins().clear();
    skins->ChangeSkin(3);
    skins->ChangeSkin(SkinChangeProcessType::Incremental);
    skins->ApplySkinBasedOnCurrentLevel();
    EXPECT_EQ(skins->ActiveSkin(), active);
    EXPECT_EQ(changes.size(), raised);
    EXPECT_EQ(skins->GetSkin(1), nullptr);
}

}  // namespace
}  // namespace vornak
