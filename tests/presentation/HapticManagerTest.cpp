/*
 * Checks how feedback requests made to HapticManager end up in the record kept by Haptics, which
 * the tests read back through its count, last pattern and default flag. That record belongs to
 * Haptics and not to a scene, so it is emptied before each test. Muting and disabling both stop
 * Vibrate, but only disabling also gives up the manager's hold on the package.
 */
#include "presentation/HapticManager.h"

#include <gtest/gtest.h>

#include "support/SceneHarness.h"

namespace vornak {
namespace {

using engine::HapticPattern;
using engine::Haptics;
using Feedback = HapticManager::FeedbackType;

class HapticManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Haptics::ClearRecorded();
    }
    HapticManager* Manager() { return HapticManager::Instance(); }
    // Needs a non-empty record, so check the count first.
    HapticPattern LastPattern() { return Haptics::Recorded().back().Pattern; }
};

TEST_F(HapticManagerTest, EachFeedbackTypeSendsItsPattern) {
    // The numbers are the HapticPattern values, which do not follow the order of the feedback
    // types. None is a real request here and sends pattern 7.
    const std::pair<Feedback, int> table[] = {
        {Feedback::None, 7},         {Feedback::Failure, 3},         {Feedback::Success, 1},
        {Feedback::Warning, 2},      {Feedback::SelectionChange, 0}, {Feedback::ImpactLight, 4},
        {Feedback::ImpactMedium, 5}, {Feedback::ImpactHeavy, 6},
    };
    for (const auto& [feedback, pattern] : table) {
        const size_t before = Haptics::RecordedCount();
        Manager()->Vibrate(feedback);
        // Stops the test if nothing was added, since the last entry would then belong to the
        // previous row.
        ASSERT_EQ(Haptics::RecordedCount(), before + 1);
        EXPECT_EQ(static_cast<int>(LastPattern()), pattern) << static_cast<int>(feedback);
        EXPECT_FALSE(Haptics::Recorded().back().Default);
    }
}

TEST_F(HapticManagerTest, MutedOrUnknownFeedbackSendsNothingButTheDefaultAlwaysGoes) {
    HapticManager* m = Manager();
    m->Vibrate(static_cast<Feedback>(8));
    m->Vibrate(static_cast<Feedback>(-1));
    EXPECT_EQ(Haptics::RecordedCount(), 0u);

    m->Mute();
    m->Vibrate(Feedback::ImpactHeavy);
    EXPECT_EQ(Haptics::RecordedCount(), 0u);
    // Muting holds back Vibrate only, so this one raises the count from 0 to 1.
    m->TriggerDefault();
    ASSERT_EQ(Haptics::RecordedCount(), 1u);
    EXPECT_TRUE(Haptics::Recorded().back().Default);

    m->ToggleMute();
    EXPECT_FALSE(m->Muted);
    m->Vibrate(Feedback::ImpactHeavy);
    EXPECT_EQ(Haptics::RecordedCount(), 2u);
    m->Cancel();  // nothing to cut off
    EXPECT_EQ(Haptics::RecordedCount(), 2u);
}

TEST_F(HapticManagerTest, PackageIsHeldWhileTheManagerIsEnabled) {
    HapticManager* m = Manager();
    EXPECT_TRUE(Haptics::IsInitialised());
    m->SetEnabled(false);
    EXPECT_FALSE(Haptics::IsInitialised());
    m->Vibrate(Feedback::ImpactLight);
    EXPECT_EQ(Haptics::RecordedCount(), 0u);
    m->SetEnabled(true);
    m->Vibrate(Feedback::ImpactLight);
    EXPECT_EQ(Haptics::RecordedCount(), 1u);

    // A second holder keeps the package open when the first lets go.
    Haptics::Initialise();
    m->SetEnabled(false);
    EXPECT_TRUE(Haptics::IsInitialised());
    Haptics::Release();
    EXPECT_FALSE(Haptics::IsInitialised());
    // Holds went from 2 to 1 when the manager was disabled, then to 0. Were this to count down to
    // -1, enabling the manager would only reach 0 and the last check would fail.
    Haptics::Release();  // one too many does no harm
    m->SetEnabled(true);
    EXPECT_TRUE(Haptics::IsInitialised());
}

TEST_F(HapticManagerTest, RecordIsBoundedAndDropsTheOldestFirst) {
    HapticManager* m = Manager();
    const size_t total = Haptics::MAX_RECORDS + 10;
    // Only the final request is heavy, so a heavy last entry proves the newest was kept while ten
    // older ones went.
    for (size_t i = 0; i < total; ++i)
        m->Vibrate(i < total - 1 ? Feedback::ImpactLight : Feedback::ImpactHeavy);
    const auto records = Haptics::Recorded();
    ASSERT_EQ(records.size(), Haptics::MAX_RECORDS);
    EXPECT_EQ(records.back().Pattern, HapticPattern::HeavyImpact);
    EXPECT_EQ(records.front().Pattern, HapticPattern::LightImpact);
}

}  // namespace
}  // namespace vornak
