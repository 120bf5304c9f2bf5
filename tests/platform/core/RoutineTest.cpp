// Timed sequences: scaled and real waits, frame and end-of-frame waits, nesting, stopping, and
// the reuse of coroutine frames.

#include <gtest/gtest.h>

#include <coroutine>
#include <set>
#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "support/SceneHarness.h"

using namespace vornak::engine;

namespace {

using Lines = std::vector<std::string>;

// An empty component: the tests only need something that can own sequences.
class Runner : public Behaviour {};

// Sets a flag when the frame holding it is destroyed, whether the sequence ended or was stopped.
struct Guard {
    bool* gone;
    explicit Guard(bool* g) : gone(g) {}
    // A copy would set the flag when it died, while the frame being watched was still alive.
    Guard(const Guard&) = delete;
    ~Guard() { *gone = true; }
};

// A frame of -1 means not finished. Frame counts start at 0, so Done() accepts 0 and above.
struct Finish {
    long frame = -1;
    float realTime = -1;
    bool Done() const { return frame >= 0; }
};

// Writes through a pointer kept in the coroutine frame, so the Finish must outlive the sequence or
// the sequence must be stopped first.
void MarkDone(Finish* f) {
    f->frame = Time::frameCount;
    f->realTime = Time::unscaledTime;
}

Routine AfterSeconds(float s, Finish* f) {
    co_await WaitSeconds(s);
    MarkDone(f);
}
Routine AfterRealtime(float s, Finish* f) {
    co_await WaitRealtime(s);
    MarkDone(f);
}
Routine AfterNextFrame(Finish* f) {
    co_await NextFrame();
    MarkDone(f);
}
Routine AfterEndOfFrame(Finish* f) {
    co_await EndOfFrame();
    MarkDone(f);
}
// The guard is a local of the coroutine and is destroyed with its frame, which is how a test sees
// a stop. The count goes up after a resume, so it is still 0 when StartCoroutine returns.
Routine Forever(bool* gone, int* ticks) {
    Guard g(gone);
    for (;;) {
        co_await NextFrame();
        ++*ticks;
    }
}

class RoutineTest : public vornak::test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        runner = Make("runner")->AddComponent<Runner>();
    }
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, WaitSecondsStretchesWithTheTimeScale) {
    struct Case {
        float frame, scale, seconds;
        int framesBefore, expectedFrames;
        float expectedReal;
    };
    // Scaled time per frame is frame * scale. In the first row that is 0.0125 * 0.8 = 0.01 s, so
    // 0.5 s takes 50 frames, or 50 / 80 = 0.625 s of real time. A wait of zero still costs one
    // frame.
    const Case cases[] = {
        {1.0f / 80, 0.8f, 0.5f, 0, 50, 0.625f},
        {1.0f / 60, 0.5f, 0.25f, 0, 30, 0.5f},
        {1.0f / 50, 2.0f, 1.0f, 3, 25, 0.5f},
        {1.0f / 50, 1.0f, 0.5f, 0, 25, 0.5f},
        {0.1f, 1.0f, 0.3f, 5, 3, 0.3f},
        {1.0f / 60, 1.0f, 1.0f, 13, 60, 1.0f},
        {1.0f / 60, 1.0f, 0.1f, 0, 6, 0.1f},
        {1.0f / 60, 1.0f, 0.0f, 0, 1, 1.0f / 60},
        {1.0f / 30, 0.75f, 2.0f, 101, 80, 2.6667f},
        // Ten minutes into a session the float clock has lost its fine digits.
        {1.0f / 60, 1.0f, 0.5f, 36000, 30, 0.5f},
        {1.0f / 80, 0.8f, 0.5f, 48007, 50, 0.625f},
    };
    // Sequences started in each of these consecutive frames must all take the same frame count.
    constexpr int STARTS = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " scale " << c.scale << " wait "
                                        << c.seconds << " after " << c.framesBefore << " frames");
        vornak::test::FreshEngine fresh;
        Scene s;
        Runner* r = s.CreateGameObject("r")->AddComponent<Runner>();
        Time::timeScale = c.scale;
        s.StepFrames(c.framesBefore, c.frame);
        long startFrame[STARTS];
        float startReal[STARTS];
        Finish done[STARTS];
        // One start per frame, so many waits overlap, each beginning at a different clock value
        // and so with different rounding. Start values are read from Time, and only differences
        // are compared later.
        for (int k = 0; k < STARTS; ++k) {
            startFrame[k] = Time::frameCount;
            startReal[k] = Time::unscaledTime;
            r->StartCoroutine(AfterSeconds(c.seconds, &done[k]));
            s.StepFrames(1, c.frame);
        }
        // The last start has already had one frame, so this gives it two more than it should need.
        // A sequence that is late by one or two frames is then reported with its count instead of
        // as unfinished.
        s.StepFrames(c.expectedFrames + 1, c.frame);
        int wrong = 0;
        for (int k = 0; k < STARTS; ++k) {
            ASSERT_TRUE(done[k].Done()) << "start " << k;
            if (done[k].frame - startFrame[k] != c.expectedFrames) {
                // Prints at most three of the 150 starts; the total is checked after the loop.
                if (++wrong <= 3)
                    ADD_FAILURE() << "started in frame " << startFrame[k] << ", took "
                                  << done[k].frame - startFrame[k] << " frames";
                continue;
            }
            // The tolerance absorbs float rounding late in a session, yet is well below the
            // shortest frame here, 12.5 ms.
            EXPECT_NEAR(done[k].realTime - startReal[k], c.expectedReal, 2e-3f);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(RoutineTest, WaitRealtimeIgnoresTheTimeScale) {
    for (float scale : {0.0f, 0.25f, 1.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Time::timeScale = scale;
        StepFrames(4);
        Finish real, scaled;
        runner->StartCoroutine(AfterRealtime(0.5f, &real));
        runner->StartCoroutine(AfterSeconds(0.5f, &scaled));
        const long start = Time::frameCount;
        // At 60 frames a second, 29 frames make 0.483 s, just short of the wait; the thirtieth
        // reaches 0.5 s.
        StepFrames(29);
        EXPECT_FALSE(real.Done());
        StepFrames(1);
        ASSERT_TRUE(real.Done());
        EXPECT_EQ(real.frame - start, 30);
        if (scale == 0.0f) {
            StepFrames(600);
            EXPECT_FALSE(scaled.Done()) << "scaled time stands still at scale 0";
        }
        // The scaled wait can still be pending here: at scale 0 it never ends, and at 0.25 it
        // would need 120 frames. It must be stopped before the Finish it points to goes out of
        // scope.
        runner->StopAllCoroutines();
    }
}

TEST_F(RoutineTest, FrameWaitsResumeInTheirPhase) {
    // Started between frames: both resume during the next frame.
    Finish next, end;
    runner->StartCoroutine(AfterNextFrame(&next));
    runner->StartCoroutine(AfterEndOfFrame(&end));
    StepFrames(1);
    EXPECT_EQ(next.frame, 1);
    EXPECT_EQ(end.frame, 1);

    // Started from an update: the end of this frame, and the next frame.
    struct Starter : Behaviour {
        Finish next, end;
        // Update runs every frame; without this flag later sequences would overwrite the recorded
        // frame numbers.
        bool once = false;
        void Update() override {
            if (once) return;
            once = true;
            StartCoroutine(AfterNextFrame(&next));
            StartCoroutine(AfterEndOfFrame(&end));
        }
    };
    Starter* st = Make("starter")->AddComponent<Starter>();
    // This is frame 2. The update comes before the end of the frame, so that wait ends in frame 2,
    // while the other has to wait for frame 3.
    StepFrames(1);
    EXPECT_EQ(st->end.frame, 2);
    EXPECT_FALSE(st->next.Done());
    StepFrames(1);
    EXPECT_EQ(st->next.frame, 3);
}

TEST_F(RoutineTest, WaitUntilAndWaitFixedUpdate) {
    bool flag = false;
    Finish until, fixed;
    // The lambda captures nothing and takes pointers as parameters: parameters are copied into the
    // coroutine frame, while captures would stay in the lambda object.
    auto waitFlag = [](bool* f, Finish* out) -> Routine {
        co_await WaitUntil([f] { return *f; });
        MarkDone(out);
    };
    auto waitFixed = [](Finish* out) -> Routine {
        co_await WaitFixedUpdate();
        MarkDone(out);
    };
    runner->StartCoroutine(waitFlag(&flag, &until));
    runner->StartCoroutine(waitFixed(&fixed));
    StepFrames(1);  // no physics step in the first 1/60 s
    EXPECT_FALSE(fixed.Done());
    StepFrames(4);
    // Two frames make 0.033 s, enough for the first physics step, so the wait ends in frame 2 and
    // not in the last frame stepped.
    EXPECT_EQ(fixed.frame, 2);
    EXPECT_FALSE(until.Done());
    // Raised between frames 5 and 6, so the condition is first seen true in frame 6.
    flag = true;
    StepFrames(1);
    EXPECT_EQ(until.frame, 6);
}

Routine Leaf(Lines* log, const char* name, int frames) {
    log->push_back(std::string(name) + " begins");
    // With a count of 0 there is no wait at all, and the routine ends within the call that began
    // it.
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log->push_back(std::string(name) + " ends");
}
Routine Middle(Lines* log) {
    log->push_back("middle begins");
    // A child that never waits must not cost its parent a frame: "leaf begins" is logged in the
    // same run.
    co_await Leaf(log, "instant", 0);
    co_await Leaf(log, "leaf", 2);
    log->push_back("middle ends");
}
Routine Top(Lines* log, bool* gone) {
    Guard g(gone);
    co_await Middle(log);
    co_await NextFrame();
    log->push_back("top ends");
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndFirst) {
    Lines log;
    bool gone = false;
    runner->StartCoroutine(Top(&log, &gone));
    EXPECT_EQ(log, (Lines{"middle begins", "instant begins", "instant ends", "leaf begins"}));
    // The leaf resumes and goes straight into its second wait, so no line is added.
    StepFrames(1);
    EXPECT_EQ(log.size(), 4u);
    // The leaf's end is passed up the chain within this one frame: the middle routine ends too,
    // and the top one runs on to its own wait.
    StepFrames(1);
    EXPECT_EQ(log, (Lines{"middle begins", "instant begins", "instant ends", "leaf begins", "leaf ends",
                          "middle ends"}));
    StepFrames(1);
    EXPECT_EQ(log.back(), "top ends");
    EXPECT_TRUE(gone);
    EXPECT_EQ(runner->RunningCoroutineCount(), 0);

    // Stopped while deep inside a child: every frame of the chain goes.
    log.clear();
    // Still true from the first run; left so, the check after the stop would prove nothing.
    gone = false;
    RoutineHandle h = runner->StartCoroutine(Top(&log, &gone));
    StepFrames(1);
    runner->StopCoroutine(h);
    EXPECT_TRUE(gone);
    // The full chain needs three frames, so five would show any part of it that was still running.
    StepFrames(5);
    EXPECT_EQ(log.back(), "leaf begins");
}

TEST_F(RoutineTest, StopCoroutineAndStopAll) {
    bool goneA = false, goneB = false, goneC = false;
    int ticksA = 0, ticksB = 0, ticksC = 0;
    RoutineHandle a = runner->StartCoroutine(Forever(&goneA, &ticksA));
    runner->StartCoroutine(Forever(&goneB, &ticksB));
    Runner* other = Make("other")->AddComponent<Runner>();
    RoutineHandle c = other->StartCoroutine(Forever(&goneC, &ticksC));
    EXPECT_EQ(runner->RunningCoroutineCount(), 2);

    other->StopCoroutine(a);  // not its own: nothing happens
    StepFrames(2);
    EXPECT_EQ(ticksA, 2);

    runner->StopCoroutine(a);
    EXPECT_TRUE(goneA);
    EXPECT_EQ(runner->RunningCoroutineCount(), 1);
    StepFrames(1);
    EXPECT_EQ(ticksA, 2);
    EXPECT_EQ(ticksB, 3);

    runner->StopAllCoroutines();
    EXPECT_TRUE(goneB);
    EXPECT_FALSE(goneC);
    // Stopping everything on one behaviour leaves the other's sequence running: its count goes
    // from 3 to 4.
    StepFrames(1);
    EXPECT_EQ(ticksB, 3);
    EXPECT_EQ(ticksC, 4);

    // A stale handle never stops a later sequence that reuses the same record.
    bool goneD = false;
    int ticksD = 0;
    runner->StartCoroutine(Forever(&goneD, &ticksD));
    // This handle's sequence was stopped earlier. Using it again must leave the new sequence on
    // the same owner alone.
    runner->StopCoroutine(a);
    StepFrames(1);
    EXPECT_FALSE(goneD);
    EXPECT_EQ(ticksD, 1);
    EXPECT_TRUE(static_cast<bool>(c));
    // The counters live on this stack frame.
    runner->StopAllCoroutines();
    other->StopAllCoroutines();
    EXPECT_TRUE(goneC && goneD);
}

TEST_F(RoutineTest, OwnerGoingAwayStopsItsSequences) {
    enum class How { Disable, DeactivateParent, Destroy, DestroyImmediate };
    for (How how : {How::Disable, How::DeactivateParent, How::Destroy, How::DestroyImmediate}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The owner sits under a parent so that one case can make it inactive without touching its
        // own object.
        GameObject* parent = Make("parent");
        Runner* r = Make("owner", parent->GetTransform())->AddComponent<Runner>();
        bool gone = false;
        int ticks = 0;
        r->StartCoroutine(Forever(&gone, &ticks));
        StepFrames(1);
        switch (how) {
            case How::Disable:
                r->SetEnabled(false);
                break;
            case How::DeactivateParent:
                parent->SetActive(false);
                break;
            case How::Destroy:
                Scene::Destroy(r->GetGameObject());
                EXPECT_FALSE(gone);  // still there until the end of the frame
                break;
            case How::DestroyImmediate:
                Scene::DestroyImmediate(r->GetGameObject());
                break;
        }
        StepFrames(1);
        EXPECT_TRUE(gone);
        // Sampled after the stopping frame, since an object due for destruction at the frame's end
        // may still tick during it.
        const int at = ticks;
        // Coming back does not restart it.
        if (how == How::Disable) r->SetEnabled(true);
        if (how == How::DeactivateParent) parent->SetActive(true);
        StepFrames(3);
        EXPECT_EQ(ticks, at);
        Scene::DestroyImmediate(parent);
    }
}

TEST_F(RoutineTest, SequenceThatEndsItsOwnRun) {
    enum class How { StopSelf, StopAll, DisableOwner, DestroyOwner };
    for (How how : {How::StopSelf, How::StopAll, How::DisableOwner, How::DestroyOwner}) {
        SCOPED_TRACE(static_cast<int>(how));
        Runner* r = Make("owner")->AddComponent<Runner>();
        Lines log;
        bool gone = false;
        RoutineHandle self;
        // The handle is passed by pointer because it is assigned only once StartCoroutine returns.
        // The body reads it after its first wait, when it has been filled in.
        auto body = [](Runner* r, How how, RoutineHandle* self, Lines* log, bool* gone) -> Routine {
            Guard g(gone);
            co_await NextFrame();
            switch (how) {
                case How::StopSelf:
                    r->StopCoroutine(*self);
                    break;
                case How::StopAll:
                    r->StopAllCoroutines();
                    break;
                case How::DisableOwner:
                    r->SetEnabled(false);
                    break;
                case How::DestroyOwner:
                    // From here on r dangles, so the rest of the body uses only the log, and the
                    // test skips its own use of r in this case.
                    Scene::DestroyImmediate(r->GetGameObject());
                    break;
            }
            // The rest of this run goes on to the next wait, as a stop takes effect there.
            log->push_back("same run");
            co_await NextFrame();
            log->push_back("never");
        };
        self = r->StartCoroutine(body(r, how, &self, &log, &gone));
        EXPECT_TRUE(static_cast<bool>(self));
        StepFrames(1);
        EXPECT_TRUE(gone);
        StepFrames(2);
        EXPECT_EQ(log, (Lines{"same run"}));
        if (how != How::DestroyOwner) {
            EXPECT_EQ(r->RunningCoroutineCount(), 0);
            Scene::DestroyImmediate(r->GetGameObject());
        }
    }
}

TEST_F(RoutineTest, StoppingAnotherSequenceMidFrameKeepsItFromResuming) {
    int ticksB = 0;
    bool goneB = false;
    RoutineHandle b;
    auto stopper = [](Runner* r, RoutineHandle* victim, Lines* log) -> Routine {
        co_await NextFrame();
        r->StopCoroutine(*victim);
        log->push_back("stopped it");
        // Start a new one from inside a resume: it runs to its first wait at once.
        r->StartCoroutine(Leaf(log, "fresh", 1));
    };
    Lines log;
    // Order matters: this one is started first and resumes first, so it stops the other before
    // that one's first tick. The victim's handle is still empty now, but is set before the first
    // frame.
    runner->StartCoroutine(stopper(runner, &b, &log));
    b = runner->StartCoroutine(Forever(&goneB, &ticksB));
    StepFrames(1);
    EXPECT_TRUE(goneB);
    EXPECT_EQ(ticksB, 0);
    EXPECT_EQ(log, (Lines{"stopped it", "fresh begins"}));
    // The sequence started during the previous frame's resumes was not resumed again in that
    // frame; its one-frame wait ends here.
    StepFrames(1);
    EXPECT_EQ(log.back(), "fresh ends");
}

TEST_F(RoutineTest, StartingOnAnInactiveBehaviourIsRefused) {
    runner->SetEnabled(false);
    Finish f;
    // Refused outright, not put off: enabling the behaviour afterwards does not start it.
    RoutineHandle h = runner->StartCoroutine(AfterNextFrame(&f));
    EXPECT_FALSE(static_cast<bool>(h));
    EXPECT_TRUE(Log::RecentContains("inactive"));
    EXPECT_EQ(runner->RunningCoroutineCount(), 0);
    runner->SetEnabled(true);
    StepFrames(2);
    EXPECT_FALSE(f.Done());
    // An empty Routine is refused as well, even though the behaviour is now active.
    EXPECT_FALSE(static_cast<bool>(runner->StartCoroutine(Routine{})));
}

// Reports the address of the coroutine frame it runs in, without suspending.
struct FrameAddress {
    void** out;
    // Must be false, because the handle is only handed over in await_suspend. Returning false
    // there lets the coroutine carry on at once.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h) noexcept {
        *out = h.address();
        return false;
    }
    void await_resume() const noexcept {}
};
Routine Recorded(void** out) {
    co_await FrameAddress{out};
    co_await NextFrame();
}

TEST_F(RoutineTest, FinishedFramesAreReused) {
    constexpr int N = 16;
    void* first[N] = {};
    // All 16 are alive together, each parked in its wait, so their addresses must differ. Each
    // address is written before StartCoroutine returns.
    for (void*& p : first) runner->StartCoroutine(Recorded(&p));
    StepFrames(2);
    const std::set<void*> freed(std::begin(first), std::end(first));
    ASSERT_EQ(freed.size(), static_cast<size_t>(N));
    for (int round = 0; round < 3; ++round) {
        void* again[N] = {};
        for (void*& p : again) runner->StartCoroutine(Recorded(&p));
        // Any of the earlier addresses will do; the order in which frames are reused is left open.
        for (void* p : again)
            EXPECT_TRUE(freed.count(p)) << "round " << round << ": a fresh frame was allocated";
        StepFrames(2);
    }
}

TEST_F(RoutineTest, WarmFramesWithSequencesAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps its own allocator, so allocations are not counted";
#else
    struct Ticker : Behaviour {
        int n = 0;
        void Update() override { ++n; }
        void FixedUpdate() override { ++n; }
        void LateUpdate() override { ++n; }
    };
    for (int i = 0; i < 20; ++i) Make("t")->AddComponent<Ticker>();
    void* sink = nullptr;
    // Five frames outlast every sequence started here: the 0.05 s wait takes three at 60 frames a
    // second. So f is no longer pointed to when it goes out of scope.
    auto cycle = [&] {
        for (int i = 0; i < 20; ++i) runner->StartCoroutine(Recorded(&sink));
        Finish f;
        runner->StartCoroutine(AfterSeconds(0.05f, &f));
        StepFrames(5);
    };
    cycle();  // warm up pools and lists
    // Opened only after the warm-up, so that first-time growth is not counted.
    AllocScope scope;
    for (int i = 0; i < 10; ++i) cycle();
    EXPECT_EQ(scope.Allocations(), 0u);
#endif
}

}  // namespace
