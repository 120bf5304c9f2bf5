// A subscriber that is gone is never called: handlers tied to an engine object's weak handle are
// dropped with it, and Subscription handles unsubscribe when they end, even after their event.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

struct Listener : Behaviour {
    int calls = 0;
    void OnPing(int v) { calls += v; }
};

// Not an engine object: only a handle can keep it safe.
struct Plain {
    int calls = 0;
};

class SubscriptionTest : public test::SceneHarness {};

TEST_F(SubscriptionTest, ADestroyedSubscriberIsNeverCalledWhetherRemovedOrNot) {
    Event<int> ping;
    auto* kept = Make("Kept")->AddComponent<Listener>();
    auto* gone = Make("Gone")->AddComponent<Listener>();
    GameObject* lambdaOwner = Make("Owner");
    int lambdaCalls = 0;
    ping.Add<&Listener::OnPing>(kept);
    ping.Add<&Listener::OnPing>(gone);
    ping.Add([&lambdaCalls](int v) { lambdaCalls += v; }, *lambdaOwner);
    ping.Invoke(1);
    EXPECT_EQ(ping.Count(), 3u);

    // Neither says goodbye: a component destroyed at once, an object destroyed at the frame's end.
    Scene::DestroyImmediate(gone);
    Scene::Destroy(lambdaOwner);
    EXPECT_EQ(ping.Count(), 2u);  // the object lives until the frame ends
    StepFrames(1);
    EXPECT_EQ(ping.Count(), 1u);
    ping.Invoke(2);
    EXPECT_EQ(kept->calls, 3);
    EXPECT_EQ(lambdaCalls, 1);

    // Removing by hand still works, and a removed handler stays removed.
    ping.Remove<&Listener::OnPing>(kept);
    ping.Invoke(4);
    EXPECT_EQ(kept->calls, 3);
    EXPECT_TRUE(ping.Empty());
}

TEST_F(SubscriptionTest, AHandleUnsubscribesWhenItEndsAndMayOutliveItsEvent) {
    auto plain = std::make_unique<Plain>();
    auto event = std::make_unique<Event<>>();
    std::optional<Subscription> sub = event->Subscribe([p = plain.get()] { ++p->calls; });
    event->Invoke();
    EXPECT_TRUE(sub->Active());

    // Moved: the new handle holds the subscription, the old one holds nothing.
    Subscription moved = std::move(*sub);
    sub.reset();
    event->Invoke();
    EXPECT_EQ(plain->calls, 2);

    moved = Subscription();  // ends: the handler goes
    plain.reset();           // and the subscriber may go too
    event->Invoke();
    EXPECT_TRUE(event->Empty());

    // A handle whose event went first ends quietly.
    int calls = 0;
    Subscription late = event->Subscribe([&calls] { ++calls; });
    event.reset();
    EXPECT_FALSE(late.Active());
    late.Reset();
    EXPECT_EQ(calls, 0);
}

TEST_F(SubscriptionTest, AHandlerThatDestroysTheNextSubscriberDuringACallSkipsIt) {
    Event<int> ping;
    auto* second = Make("Second")->AddComponent<Listener>();
    ping.Add([second](int) { Scene::DestroyImmediate(second); });
    ping.Add<&Listener::OnPing>(second);
    ping.Invoke(1);  // would call into a destroyed component if the handle were not checked
    EXPECT_TRUE(ping.Count() == 1u);
}

}  // namespace
}  // namespace vornak::engine
