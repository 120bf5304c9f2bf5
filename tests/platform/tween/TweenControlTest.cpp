// Timing, delays, callbacks, reuse, handles, target operations and the ends of targets.

#include <memory>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/tween/TweenFixture.h"

namespace vornak::tweentest {
namespace {

using TweenControl = TweenFixture;

// Starts a half-second tween and a half-second wait in the same Update.
class Starter final : public Behaviour {
public:
    float tweenDoneAt = -1.0f;
    float waitDoneAt = -1.0f;
    float xAfterFirstFrame = -1.0f;
    int frames = 0;
    void Update() override {
        if (++frames == 1) {
            Tweens::LocalMoveX(GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([this] {
                tweenDoneAt = Time::time;
            });
            StartCoroutine(Wait());
        } else if (frames == 3) {  // Update runs before the tweens: this sees frame 2's step
            xAfterFirstFrame = GetTransform()->LocalPosition().x;
        }
    }
    Routine Wait() {
        co_await WaitSeconds(0.5f);
        waitDoneAt = Time::time;
    }
};

TEST_F(TweenControl, TweenTimeCountsFromTheFrameItWasMadeInLikeAWait) {
    auto* s = Make("starter")->AddComponent<Starter>();
    StepFrames(1);
    EXPECT_EQ(s->GetTransform()->LocalPosition().x, 0.0f);  // not moved in its own frame
    StepFrames(40);  // frames of 1/60 s: float sums that a deadline may miss by a rounding error
    EXPECT_NEAR(s->xAfterFirstFrame, 1.0f / 30.0f, 1e-5f);
    EXPECT_GT(s->tweenDoneAt, 0.0f);
    EXPECT_EQ(s->tweenDoneAt, s->waitDoneAt);
    EXPECT_NEAR(s->tweenDoneAt, 31.0f / 60.0f, 1e-5f);
}

TEST_F(TweenControl, DelayReadsTheStartValueWhenItEndsAndKeepsTheRestOfTheFrame) {
    float v = 0.0f;
    TweenHandle h = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetDelay(0.1875f);
    Step();
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(h.Elapsed(), 0.0f);
    EXPECT_TRUE(h.IsPlaying());
    v = 2.0f;  // changed during the delay: the tween starts from here
    Step();    // 0.0625 s of the delay left, 0.0625 s of tween
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.0625f);

    // A restart waits the delay again unless told not to; either way it starts over from 2.
    h.SetAutoKill(false).Complete();
    h.Restart();
    EXPECT_EQ(v, 2.0f);
    Step();
    EXPECT_EQ(v, 2.0f);
    h.Restart(false);
    Step();
    EXPECT_FLOAT_EQ(v, 3.0f);
}

TEST_F(TweenControl, CallbacksFollowCompleteAndKill) {
    struct Counts {
        int updates = 0, completes = 0;
    };
    auto make = [&](Counts& c) {
        return Tweens::MoveX(MakeTransform(), 1.0f, 0.5f).OnUpdate([&c] { ++c.updates; }).OnComplete([&c] {
            ++c.completes;
        });
    };
    Counts played, silent, loud, killed;
    make(played);
    make(silent).Complete(false);
    make(loud).Kill(true);
    TweenHandle k = make(killed);
    Step(2);
    k.Kill();
    Step(4);
    EXPECT_EQ(played.updates, 4);
    EXPECT_EQ(played.completes, 1);
    EXPECT_EQ(silent.updates + silent.completes, 0);
    EXPECT_EQ(loud.updates, 1);
    EXPECT_EQ(loud.completes, 1);
    EXPECT_EQ(killed.updates, 2);
    EXPECT_EQ(killed.completes, 0);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenControl, CompletionCallbacksMayStartKillAndRestart) {
    Transform* t = MakeTransform();
    // Each completion starts the next tween, which takes the slot the finished one leaves.
    int chained = 0;
    TweenHandle first;
    std::function<void()> next = [&] {
        if (++chained < 3) Tweens::MoveX(t, static_cast<float>(chained + 1), 0.25f).OnComplete(next);
    };
    first = Tweens::MoveX(t, 1.0f, 0.25f).OnComplete(next);
    // A tween that restarts itself from its own completion stays alive (three plays).
    int plays = 0;
    TweenHandle looping;
    looping = Tweens::Scale(t, 2.0f, 0.25f).OnComplete([&] {
        if (++plays < 3) looping.Restart();
    });
    // A setter that kills its own tween and starts another in the slot it frees.
    float v = 0.0f;
    TweenHandle self;
    TweenHandle replacement;
    self = Tweens::To([&] { return v; },
                      [&](float x) {
                          v = x;
                          self.Kill();
                          replacement = Tweens::MoveZ(t, 1.0f, 0.25f);
                      },
                      1.0f, 1.0f);
    Step(12);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FLOAT_EQ(t->Position().z, 1.0f);
    EXPECT_EQ(chained, 3);
    EXPECT_FLOAT_EQ(t->Position().x, 3.0f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(plays, 3);
    EXPECT_FALSE(looping.IsActive());
}

TEST_F(TweenControl, KeptTweenRestartsWithoutAllocating) {
    Transform* t = MakeTransform();
    int completions = 0;
    TweenHandle punch = Tweens::PunchScale(t, Vector3(0.5f, -0.5f, 0.5f), 0.75f, 8, 0.9f)
                            .SetAutoKill(false)
                            .OnComplete([&completions] { ++completions; });
    punch.Pause();
    Step(10);
    EXPECT_EQ(t->LocalScale(), Vector3(1.0f));
    EXPECT_TRUE(punch.IsActive());
    EXPECT_FALSE(punch.IsPlaying());

    punch.Restart();
    Step(6);
    EXPECT_TRUE(punch.IsActive());
    EXPECT_TRUE(punch.IsComplete());
    EXPECT_FALSE(punch.IsPlaying());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->LocalScale(), Vector3(1.0f));

    // Warm the pool with the tweens a frame makes, then do it all again counting allocations.
    auto frame = [&] {
        punch.Restart();
        Tweens::Move(t, Vector3(1, 2, 3), 0.25f).OnComplete([t] { t->SetLocalScale(Vector3(1.0f)); });
        Tweens::LocalRotate(t, Vector3(0, 90, 0), 0.5f);
        Step(6);
    };
    frame();
    AllocScope scope;
    for (int i = 0; i < 10; ++i) frame();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(scope.Allocations(), 0u);
#endif
    EXPECT_EQ(completions, 12);
}

TEST_F(TweenControl, TargetOperationsTouchOnlyTheirTarget) {
    Transform* a = MakeTransform();
    Transform* b = MakeTransform();
    int bCompletions = 0;
    Tweens::Move(a, Vector3(1.0f), 1.0f);
    Tweens::Scale(a, 2.0f, 1.0f).Pause();
    Tweens::Move(b, Vector3(4.0f), 1.0f).OnComplete([&] { ++bCompletions; });
    int owner = 0;  // a user pointer as the target of a value tween
    float v = 0.0f;
    int vCompletions = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 5.0f, 1.0f).SetTarget(&owner).OnComplete([&] {
        ++vCompletions;
    });
    ColorComponent* image = Make("image")->AddComponent<ColorComponent>();
    Tweens::Fade(image, 0.0f, 1.0f);
    PlainColorTarget material;
    Tweens::Color(&material, Color::Red(), 1.0f);

    EXPECT_EQ(tweens->CountTweensOf(a), 2);
    EXPECT_EQ(tweens->CountTweensOf(a, true), 1);
    // A drawable component is the same target through either of its bases.
    EXPECT_EQ(tweens->CountTweensOf(static_cast<Component*>(image)), 1);
    EXPECT_EQ(tweens->CountTweensOf(static_cast<ITweenColorTarget*>(image)), 1);
    EXPECT_EQ(tweens->CountTweensOf(&material), 1);

    Step(2);
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_EQ(tweens->CountTweensOf(a), 0);
    const Vector3 aStopped = a->Position();
    EXPECT_EQ(tweens->Complete(b, false), 1);
    EXPECT_EQ(b->Position(), Vector3(4.0f));
    EXPECT_EQ(bCompletions, 0);
    EXPECT_EQ(tweens->Kill(&owner, true), 1);
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(vCompletions, 1);
    EXPECT_EQ(tweens->Kill(&material), 1);
    EXPECT_EQ(tweens->Kill(nullptr), 0);
    Step(8);
    EXPECT_EQ(a->Position(), aStopped);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenControl, UnscaledTweensRunWhileTheWorldIsFrozen) {
    Transform* scaled = MakeTransform();
    Transform* unscaled = MakeTransform();
    Tweens::MoveX(scaled, 100.0f, 100.0f).SetEase(Ease::Linear);
    Tweens::MoveX(unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    // The fever slow-down: the time scale itself falls to 0 over 0.5 s of real time.
    Tweens::To([] { return Time::timeScale.Value(); }, [](float s) { Time::timeScale = s; }, 0.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetUnscaledTime();
    Step(4);
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Scaled frames of 1/8, then at scales 0.75, 0.5 and 0.25.
    EXPECT_FLOAT_EQ(scaled->Position().x, 0.125f * (1.0f + 0.75f + 0.5f + 0.25f));
    const float frozenAt = scaled->Position().x;
    Step(4);
    EXPECT_EQ(scaled->Position().x, frozenAt);
    EXPECT_EQ(unscaled->Position().x, 1.0f);
}

TEST_F(TweenControl, TweensOfDestroyedTargetsEndQuietly) {
    GameObject* go = Make("doomed");
    int completions = 0;
    TweenHandle move =
        Tweens::Move(go->GetTransform(), Vector3(1.0f), 1.0f).OnComplete([&] { ++completions; });
    ColorComponent* image = Make("image")->AddComponent<ColorComponent>();
    TweenHandle fade = Tweens::Fade(image, 0.0f, 1.0f);
    // A value tween owned by a component: its setter is never called once the owner is gone.
    auto* owner = Make("owner")->AddComponent<ColorComponent>();
    int writes = 0;
    TweenHandle value =
        Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f).SetTarget(owner);
    Step(2);
    Scene::Destroy(go);
    Scene::DestroyImmediate(image->GetGameObject());
    Scene::Destroy(owner);
    Step();  // the deferred destructions happen at the end of this frame
    const int writesBefore = writes;
    Step(8);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenControl, StaleHandlesNeverReachANewTween) {
    Transform* t = MakeTransform();
    TweenHandle old = Tweens::MoveX(t, 1.0f, 1.0f);
    old.Kill();
    TweenHandle fresh = Tweens::MoveY(t, 1.0f, 1.0f);  // takes the freed slot
    old.Pause();
    old.Complete();
    old.Kill();
    old.ChangeEndValue(5.0f);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    TweenHandle none;
    none.Restart();
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Elapsed(), 0.0f);
    // A handle that outlives its scene.
    scene.reset();
    EXPECT_FALSE(fresh.IsActive());
    fresh.Kill(true);
}

TEST_F(TweenControl, LoopsRestartOrGoBackAndForth) {
    float restart = 0.0f, yoyo = 0.0f, endless = 0.0f;
    int completions = 0;
    TweenHandle r = Tweens::To([&] { return restart; }, [&](float x) { restart = x; }, 1.0f, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(3)
                        .OnComplete([&] { ++completions; });
    Tweens::To([&] { return yoyo; }, [&](float x) { yoyo = x; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    TweenHandle e = Tweens::To([&] { return endless; }, [&](float x) { endless = x; }, 1.0f, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Yoyo);
    Step(5);  // 0.625 s: second play, a quarter in
    EXPECT_FLOAT_EQ(restart, 0.25f);
    EXPECT_FLOAT_EQ(yoyo, 0.75f);
    EXPECT_EQ(r.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(r.Elapsed(true), 0.625f);
    Step(7);  // 1.5 s
    EXPECT_EQ(restart, 1.0f);
    EXPECT_EQ(yoyo, 0.0f);
    EXPECT_EQ(completions, 1);
    Step(77);  // endless keeps going: 11.125 s is a quarter into its 23rd (forward) play
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_FLOAT_EQ(endless, 0.25f);
}

TEST_F(TweenControl, ChangedEndValuesAndRestartsAsTheGameUsesThem) {
    // A kept, paused rotation given a new end and duration before each restart.
    Transform* sphere = MakeTransform();
    TweenHandle spin =
        Tweens::Rotate(sphere, Vector3(0, 90, 0), 1.0f).SetAutoKill(false).SetEase(Ease::Linear);
    spin.Pause();
    spin.ChangeEndValue(Vector3(0, 0, 40), 0.5f);
    spin.Restart();
    Step(4);
    EXPECT_TRUE(spin.IsComplete());
    EXPECT_LT(Quat::Angle(sphere->Rotation(), Quat::Euler(0, 0, 40)), 0.01f);
    // With a snapped start, the next turn goes on from where the sphere is.
    spin.ChangeEndValue(Vector3(0, 0, 80), 0.5f, true);
    spin.Restart();
    Step(2);
    EXPECT_LT(Quat::Angle(sphere->Rotation(), Quat::Euler(0, 0, 60)), 0.01f);

    // A score counter restarted from the number on screen while it is still counting.
    int shown = 10;
    TweenHandle counter = Tweens::To([&] { return shown; }, [&](int v) { shown = v; }, 26, 0.5f)
                              .SetEase(Ease::Linear)
                              .SetAutoKill(false);
    Step(2);
    EXPECT_EQ(shown, 18);
    counter.ChangeValues(shown, 30, 0.5f);
    counter.Restart();
    Step(2);
    EXPECT_EQ(shown, 24);
    Step(2);
    EXPECT_EQ(shown, 30);
    EXPECT_TRUE(counter.IsComplete());

    // A value that does not fit is refused with a warning.
    counter.ChangeEndValue(Vector3(1.0f));
    EXPECT_TRUE(Log::RecentContains("ChangeEndValue"));
    counter.Restart();
    Step(4);
    EXPECT_EQ(shown, 30);
}

TEST_F(TweenControl, PauseRewindAndZeroDuration) {
    Transform* t = MakeTransform();
    TweenHandle h = Tweens::MoveX(t, 8.0f, 1.0f).SetEase(Ease::Linear);
    Step(2);
    h.Pause();
    Step(3);
    EXPECT_FLOAT_EQ(t->Position().x, 2.0f);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    Step();
    EXPECT_FLOAT_EQ(t->Position().x, 3.0f);
    h.Rewind();
    EXPECT_EQ(t->Position().x, 0.0f);
    EXPECT_FALSE(h.IsPlaying());
    // Zero duration: the end at the first update.
    Transform* u = MakeTransform();
    Tweens::MoveX(u, 5.0f, 0.0f);
    EXPECT_EQ(u->Position().x, 0.0f);
    Step();
    EXPECT_EQ(u->Position().x, 5.0f);
}

TEST_F(TweenControl, MistakesAreWarnedAndMakeNothingOrUseSafeValues) {
    EXPECT_FALSE(Tweens::Move(nullptr, Vector3(1.0f), 1.0f).IsActive());
    EXPECT_FALSE(Tweens::Fade(nullptr, 0.0f, 1.0f).IsActive());
    EXPECT_FALSE(Tweens::To(
                     std::function<float()>(), [](float) {}, 1.0f, 1.0f)
                     .IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 0);
    Transform* t = MakeTransform();
    TweenHandle h = Tweens::MoveX(t, 1.0f, -2.0f).SetDelay(-1.0f);
    EXPECT_EQ(h.Duration(), 0.0f);
    Step();
    EXPECT_EQ(t->Position().x, 1.0f);
    EXPECT_TRUE(Log::RecentContains("no transform"));
    EXPECT_TRUE(Log::RecentContains("duration"));
    EXPECT_TRUE(Log::RecentContains("delay"));
}

TEST(TweensWithoutScene, ValueTweenNeedsAScene) {
    ASSERT_EQ(Scene::Current(), nullptr);
    Log::ClearRecent();
    float v = 0.0f;
    EXPECT_FALSE(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).IsActive());
    EXPECT_TRUE(Log::RecentContains("no scene"));
}

}  // namespace
}  // namespace vornak::tweentest
