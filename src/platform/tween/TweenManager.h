#pragma once
// Runs the tweens of one scene: scene.GetSystem<TweenManager>(). It steps every playing tween
// once per frame, after the behaviours' Update and before the resumed timed sequences, on the
// frame's scaled delta time or, for a tween set to unscaled time, on real time.
//
// Timing: a tween made (or restarted) during a frame first moves at the next frame's update,
// so a tween of d seconds made at game time T ends in the first frame whose time reaches
// T + delay + d, like a timed sequence waiting the same seconds. A tween of zero duration
// jumps to its end at its first update.
//
// Tweens live in a pool of records that only grows; once it has room for the tweens a level
// runs at a time, making, restarting and stepping tweens allocate nothing (callbacks and
// getters whose captures fit std::function's own storage, as a captured `this` does).
//
// Start values are read from the target when the tween starts, after its delay.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenTypes.h"

namespace vornak::engine {

namespace tween_detail {
struct TweenRecord;
class Builder;
}  // namespace tween_detail

class TweenManager final : public SceneSystem {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of a scene (made on first use); null, with a warning, without a scene.
    static TweenManager* Of(Scene* scene);
    // The manager of Scene::Current().
    static TweenManager* Current();

    void OnUpdate() override;
    // After the other per-frame systems (panels and the like) that may start tweens.
    int Order() const override { return 100; }

    // What new tweens start with.
    Ease DefaultEase = Easing::DEFAULT_EASE;
    bool DefaultAutoKill = true;
    bool DefaultUnscaledTime = false;

    // A value read through `getter` and written through `setter`, from its value when the
    // tween starts to `end`. Int tweens write whole numbers (rounded half away from zero).
    TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration);
    TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
    TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, const Vector2& end,
                   float duration);
    TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
                   float duration);
    TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
                   float duration);

    // Target operations. A target is an engine Object (a transform, a drawable) or any pointer
    // given to TweenHandle::SetTarget. They return how many tweens they touched.
    int Kill(TweenTarget target, bool complete = false);
    // Completes the target's tweens that have not completed yet (paused ones too).
    int Complete(TweenTarget target, bool withCallbacks = true);
    int CountTweensOf(TweenTarget target, bool playingOnly = false) const;
    int KillAll(bool complete = false);

    // Alive tweens (playing, paused or kept complete).
    int ActiveCount() const;
    // Records in the pool, used or free.
    int PoolSize() const;
    // Grows the pool to at least `count` records now, so that a level starts warm.
    void Reserve(int count);

private:
    friend class TweenHandle;
    friend class tween_detail::Builder;
    using Record = tween_detail::TweenRecord;

    struct Entry {
        uint32_t index;
        uint64_t generation;
    };

    Record& At(uint32_t index) const;
    static Record* Resolve(const TweenHandle& h, TweenManager** manager = nullptr);
    TweenHandle HandleOf(uint32_t index) const;
    uint32_t Acquire();
    void Release(Record& r);
    void Grow();
    void CompactOrder();

    void StepRecord(Record& r);
    void CompleteRecord(Record& r, bool withCallbacks);
    void FinishCompletion(Record& r, bool withCallbacks);
    void RestartRecord(Record& r, bool includeDelay, bool play);
    void SnapStart(Record& r);
    bool TargetsAlive(const Record& r) const;
    bool Begin(Record& r);
    bool ApplyProgress(Record& r, float progress);
    float FinalProgress(const Record& r) const;
    void Invoke(Record& r, std::function<void()> Record::*callback);

    uint32_t slot = 0;  // place in the registry of managers
    std::vector<std::unique_ptr<Record[]>> chunks;
    std::vector<uint32_t> freeSlots;
    std::vector<Entry> order;  // live tweens in the order they were made
    int liveCount = 0;
    bool updating = false;
};

}  // namespace vornak::engine
