// The privacy button follows the SDK's consent answer whenever it comes, also frames later or
// after the button is gone; the consent banner is asked for once, at the first update.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "experiments/privacyButton.h"
#include "experiments/showGDPR.h"
#include "platform/core/Engine.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class PrivacyButtonTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Answers wait here until the test delivers them, as a device's SDK answers later.
        PublisherSdk::SetCallScheduler(
            [this](std::function<void()> call) { pending.push_back(std::move(call)); });
    }
    void TearDown() override { SceneHarness::TearDown(); }
    void Deliver() {
        std::vector<std::function<void()>> calls;
        calls.swap(pending);
        for (auto& call : calls) call();
    }

    std::vector<std::function<void()>> pending;
};

TEST_F(PrivacyButtonTest, ShownOrHiddenByALateAnswer) {
    struct Case {
        bool applies;
        bool shown;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.applies);
        PublisherSdk::SetConsentApplies(c.applies);
        GameObject* go = Make("Privacy Button");
        go->AddComponent<privacyButton>();
        StepFrames(3);
        // No answer yet: the button is as the scene made it.
        EXPECT_TRUE(go->ActiveSelf());
        ASSERT_EQ(pending.size(), 1u);
        Deliver();
        EXPECT_EQ(go->ActiveSelf(), c.shown);
        Scene::Destroy(go);
        StepFrames(1);
    }
}

TEST_F(PrivacyButtonTest, AnAnswerAfterTheButtonIsGoneDoesNothing) {
    PublisherSdk::SetConsentApplies(true);
    GameObject* go = Make("Privacy Button");
    go->AddComponent<privacyButton>();
    StepFrames(1);
    Scene::Destroy(go);
    StepFrames(1);
    ASSERT_EQ(pending.size(), 1u);
    Deliver();
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(PrivacyButtonTest, AnAnswerInsideTheCallHidesTheButtonBeforeTheFirstFrame) {
    PublisherSdk::SetCallScheduler({});
    PublisherSdk::SetConsentApplies(false);
    GameObject* go = Make("Privacy Button");
    go->AddComponent<privacyButton>();
    EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(PrivacyButtonTest, ConsentBannerAskedForOnceAtTheFirstUpdate) {
    Make("GDPR")->AddComponent<showGDPR>();
    EXPECT_EQ(SdkRecorder::Count("ShowConsentBanner"), 0u);
    StepFrames(5);
    EXPECT_EQ(SdkRecorder::Count("ShowConsentBanner"), 1u);
}

}  // namespace
}  // namespace vornak
