/*
 * Keeps tween records in a pool, steps them every frame and ends them. A new record comes from the
 * free list and is noted in the creation-ordered list that OnUpdate walks; its first step captures
 * the start value, and each step writes the eased value, runs the callbacks and may complete and
 * release it. Getters, setters and callbacks can kill a tween or make new ones, so the code
 * remembers a record's generation before such a call and compares it afterwards. Released records
 * leave stale entries in the list, which are recognised by their generation until the list is
 * compacted.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenApply.h"
#include "platform/tween/TweenBuilder.h"
#include "platform/tween/TweenRecord.h"

namespace vornak::engine {

using tween_detail::Kind;
using tween_detail::TweenRecord;

namespace {

// The pool grows by whole arrays of this size and existing arrays never move, so a TweenRecord
// reference stays valid when a callback makes more tweens.
constexpr uint32_t CHUNK = 64;

// Managers by slot, so that a handle can tell whether its manager still exists. Never freed, so
// that a scene destroyed during static destruction still finds it.
std::vector<TweenManager*>& Registry() {
    static auto* registry = new std::vector<TweenManager*>();
    return *registry;
}

// Generations are unique over all managers and never reused.
uint64_t g_lastGeneration = 0;

}  // namespace

// ---- life ----

TweenManager::TweenManager() {
    auto& reg = Registry();
    // Takes over the slot of a destroyed manager if there is one. Old handles to that slot then
    // reach the new manager, but their generations match none of its records.
    auto it = std::find(reg.begin(), reg.end(), nullptr);
    if (it == reg.end()) {
        reg.push_back(this);
        // Slots count from 1, as 0 marks a null handle: the first manager gets slot 1 and sits at
        // position 0.
        slot = static_cast<uint32_t>(reg.size());
    } else {
        *it = this;
        slot = static_cast<uint32_t>(it - reg.begin()) + 1;
    }
}

TweenManager::~TweenManager() {
    auto& reg = Registry();
    // Emptying the entry is what makes every handle of this manager resolve to null from now on.
    if (slot >= 1 && slot <= reg.size() && reg[slot - 1] == this) reg[slot - 1] = nullptr;
}

TweenManager* TweenManager::Of(Scene* scene) {
    if (!scene) {
        Log::Warning("Tweens: there is no scene to run the tween in; no tween was made");
        return nullptr;
    }
    return &scene->GetSystem<TweenManager>();
}

TweenManager* TweenManager::Current() {
    return Of(Scene::Current());
}

// ---- pool ----

TweenRecord& TweenManager::At(uint32_t index) const {
    // With chunks of 64, index 130 is record 2 of chunk 2.
    return chunks[index / CHUNK][index % CHUNK];
}

int TweenManager::PoolSize() const {
    return static_cast<int>(chunks.size() * CHUNK);
}

int TweenManager::ActiveCount() const {
    return liveCount;
}

void TweenManager::Grow() {
    const auto first = static_cast<uint32_t>(chunks.size() * CHUNK);
    chunks.push_back(std::make_unique<TweenRecord[]>(CHUNK));
    const size_t size = chunks.size() * CHUNK;
    // Room for every slot of the pool, so that Release can give slots back without allocating.
    freeSlots.reserve(size);
    order.reserve(size);
    // Lowest slots are handed out first.
    for (uint32_t i = CHUNK; i-- > 0;) {
        At(first + i).index = first + i;
        freeSlots.push_back(first + i);
    }
}

// Rounds up to whole chunks: 100 makes two of them, 128 records. A count the pool already covers
// does nothing.
void TweenManager::Reserve(int count) {
    while (PoolSize() < count) Grow();
}

uint32_t TweenManager::Acquire() {
    if (freeSlots.empty()) Grow();
    // The list is used from its back, so the slot released last is the first to be reused.
    const uint32_t i = freeSlots.back();
    freeSlots.pop_back();
    TweenRecord& r = At(i);
    // Keep the curve's key storage for the next curve ease.
    AnimationCurve curve = std::move(r.curve);
    // Wipes everything the previous tween left, including the index, which therefore has to be set
    // again below.
    r = TweenRecord();
    r.curve = std::move(curve);
    r.index = i;
    // Incremented before use, so the first tween gets 1 and 0 stays free to mark an unused record.
    r.generation = ++g_lastGeneration;
    // StepRecord skips records touched in the current frame, so a new tween takes its first step
    // in a later frame, even when a callback makes it during the update.
    r.touchedFrame = Time::frameCount;
    r.ease = DefaultEase;
    r.easeParam = Easing::DefaultParameter(DefaultEase);
    r.autoKill = DefaultAutoKill;
    r.unscaled = DefaultUnscaledTime;
    // Entries of dead tweens are dropped here when the list is full, so it grows only with the
    // pool (not while the update walks it).
    if (!updating && order.size() == order.capacity()) CompactOrder();
    order.push_back({i, r.generation});
    ++liveCount;
    return i;
}

void TweenManager::Release(TweenRecord& r) {
    // A free record has generation 0, so releasing twice does not put the slot on the free list
    // twice.
    if (r.generation == 0) return;
    // Cleared before the functions below are destroyed: should something they captured use the
    // handle in its destructor, it already finds the tween gone. The entry in the order list stays
    // behind and no longer matches.
    r.generation = 0;
    r.access = std::monostate{};
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    r.transform.Reset();
    r.colorTarget = nullptr;
    freeSlots.push_back(r.index);
    --liveCount;
}

// Keeps the survivors in the order they were made. Positions shift, which is why OnUpdate calls it
// only after its loop.
void TweenManager::CompactOrder() {
    order.erase(std::remove_if(order.begin(), order.end(),
                               [this](const Entry& e) { return At(e.index).generation != e.generation; }),
                order.end());
}

// Takes the generation the slot has at this moment; for a free slot that is 0, and the handle
// resolves to nothing.
TweenHandle TweenManager::HandleOf(uint32_t index) const {
    TweenHandle h;
    h.manager = slot;
    h.index = index;
    h.generation = At(index).generation;
    return h;
}

// Every use of a handle passes through here. `manager` is written only on success.
TweenRecord* TweenManager::Resolve(const TweenHandle& h, TweenManager** manager) {
    if (h.manager == 0 || h.generation == 0) return nullptr;
    auto& reg = Registry();
    if (h.manager > reg.size()) return nullptr;
    TweenManager* m = reg[h.manager - 1];
    // The index is checked too, because the registry slot may belong to a newer manager with a
    // smaller pool than the one that made the handle.
    if (!m || h.index >= static_cast<uint32_t>(m->PoolSize())) return nullptr;
    TweenRecord& r = m->At(h.index);
    // Generations are never shared between managers or tweens, so a match proves that this is the
    // very tween the handle was made for.
    if (r.generation != h.generation) return nullptr;
    if (manager) *manager = m;
    return &r;
}

TweenRecord& tween_detail::Builder::Make(TweenManager& manager, Kind kind, float duration,
                                         TweenHandle& handle) {
    // The negated comparison also catches NaN. A tween of 0 s goes straight to its end value on
    // its first step.
    if (!(duration >= 0.0f) || std::isinf(duration)) {
        Log::Warningf("Tweens: duration {} is not a length of time; the tween runs for 0 s", duration);
        duration = 0.0f;
    }
    const uint32_t i = manager.Acquire();
    TweenRecord& r = manager.At(i);
    r.kind = kind;
    r.duration = duration;
    handle = manager.HandleOf(i);
    return r;
}

// ---- stepping ----

bool TweenManager::TargetsAlive(const TweenRecord& r) const {
    // Index 0 means that there is no object to watch, which counts as alive. Both the bound object
    // and the owner given as target must still exist before a getter or setter may run.
    if (r.bound.index != 0 && !Object::Resolve(r.bound)) return false;
    const ObjectId owner = r.target.GetObjectId();
    if (owner.index != 0 && !Object::Resolve(owner)) return false;
    return true;
}

// Reading the start value can run a getter, so callers compare the generation afterwards.
bool TweenManager::Begin(TweenRecord& r) {
    return tween_detail::Capture(r);
}

bool TweenManager::ApplyProgress(TweenRecord& r, float progress) {
    return tween_detail::Apply(r, tween_detail::EaseAt(r, progress));
}

float TweenManager::FinalProgress(const TweenRecord& r) const {
    // An even number of Yoyo passes ends where it began: 2 loops go there and back and end at 0,
    // while 3 end at 1. Endless tweens, with loops at -1, end at 1 when they are completed by
    // hand.
    if (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) return 0.0f;
    return 1.0f;
}

void TweenManager::Invoke(TweenRecord& r, std::function<void()> TweenRecord::*callback) {
    // The field is empty while its callback runs, so a callback that completes its own tween does
    // not call itself again.
    if (!(r.*callback)) return;
    // Moved out while it runs: the callback may kill its tween, and the slot may be reused by a
    // tween it makes, without destroying the function that is running.
    const uint64_t gen = r.generation;
    std::function<void()> local = std::move(r.*callback);
    r.*callback = nullptr;
    local();
    // Put back for later steps and restarts, unless the tween is gone or the callback has set a
    // new function in its place.
    if (r.generation == gen && !(r.*callback)) r.*callback = std::move(local);
}

void TweenManager::OnUpdate() {
    updating = true;
    // Fixed before the loop, so tweens made by callbacks wait for the next update.
    const size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, not referenced: a callback that makes a tween can make the list reallocate.
        const Entry e = order[i];
        TweenRecord& r = At(e.index);
        if (r.generation == e.generation) StepRecord(r);
    }
    updating = false;
    CompactOrder();
}

// Takes one tween through one frame: delay, start capture, time and loops, value, callbacks. After
// each call that can run game code, it stops if the generation has changed.
void TweenManager::StepRecord(TweenRecord& r) {
    if (!r.playing || r.complete || r.touchedFrame == Time::frameCount) return;
    if (!TargetsAlive(r)) {
        Release(r);
        return;
    }
    double dt = r.unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
    // Negative and NaN frame times count as 0, so a tween never runs backwards.
    if (!(dt > 0.0)) dt = 0.0;
    if (r.delayLeft > 0.0) {
        r.delayLeft -= dt;
        // Frame times are float sums, so a delay a frame reaches exactly may miss by a rounding
        // error; the same tolerance as timed sequences' waits keeps the two in step.
        if (r.delayLeft > Time::Tolerance(r.delay)) return;
        // With 0.010 s of delay left and a frame of 0.016 s, delayLeft becomes -0.006 and the
        // tween already plays 0.006 s.
        dt = std::max(0.0, -r.delayLeft);  // the rest of the frame already counts
        r.delayLeft = 0.0;
    }
    const uint64_t gen = r.generation;
    // The start value is read only now, after the delay, so the tween leaves from wherever the
    // target is by then.
    if (!r.started && !Begin(r)) {
        // If the getter killed the tween, the slot may already hold another one, which must not be
        // released.
        if (r.generation == gen) Release(r);
        return;
    }
    if (r.generation != gen) return;

    r.elapsed += dt;
    bool finished = false;
    // Handled apart because the code below divides by the duration. Even an endless tween finishes
    // at once here.
    if (r.duration <= 0.0) {
        finished = true;
    } else if (const double tolerance = Time::Tolerance(r.duration); r.elapsed >= r.duration - tolerance) {
        // A long frame may cover several loops: 1.3 s elapsed at a duration of 0.5 s is 2 passes,
        // with 0.3 s left for the next one. The cap keeps the conversion to int below in range.
        const double passes = std::min(std::floor((r.elapsed + tolerance) / r.duration), 1e9);
        // With 3 loops, 1 completed and 2 passes in this frame, 1 + 2 reaches 3 and the tween
        // ends. A negative loop count never gets here.
        if (r.loops >= 0 && r.completedLoops + passes >= r.loops) {
            finished = true;
        } else {
            r.completedLoops += static_cast<int>(passes);
            // A pass accepted by the tolerance can be slightly short of the full duration; without
            // the clamp, elapsed would drop just below 0.
            r.elapsed = std::max(0.0, r.elapsed - passes * r.duration);
            r.shakeSegment = -1;
        }
    }
    float progress;
    if (finished) {
        if (r.loops > 0) r.completedLoops = r.loops - 1;
        // Drops what the frame ran past the end, so Elapsed does not report more than the
        // duration.
        r.elapsed = r.duration;
        progress = FinalProgress(r);
    } else {
        progress = static_cast<float>(r.elapsed / r.duration);
        // Odd loops of a Yoyo run backwards: a quarter into loop 1 gives 0.75. The ease is applied
        // after this, so the way back retraces the same eased path.
        if (r.loopType == LoopType::Yoyo && r.completedLoops % 2 == 1) progress = 1.0f - progress;
    }
    if (!ApplyProgress(r, progress)) {
        if (r.generation == gen) Release(r);
        return;
    }
    if (r.generation != gen) return;
    // Runs after the value was written, so the callback sees the new one.
    Invoke(r, &TweenRecord::onUpdate);
    // Unless the update callback completed, restarted or killed it meanwhile.
    if (finished && r.generation == gen && !r.complete && r.touchedFrame != Time::frameCount)
        FinishCompletion(r, true);
}

void TweenManager::CompleteRecord(TweenRecord& r, bool withCallbacks) {
    // Keeps the completion callback from running twice for one completion.
    if (r.complete) return;
    if (!TargetsAlive(r)) {
        Release(r);
        return;
    }
    const uint64_t gen = r.generation;
    // A tween still in its delay needs its start value as well, since an even Yoyo ends on it.
    if (!r.started && !Begin(r)) {
        if (r.generation == gen) Release(r);
        return;
    }
    if (r.generation != gen) return;
    // Whatever is left of the delay is skipped, and the lines below put the tween at the end of
    // its last loop.
    r.delayLeft = 0.0;
    if (r.loops > 0) r.completedLoops = r.loops - 1;
    r.elapsed = r.duration;
    if (!ApplyProgress(r, FinalProgress(r))) {
        if (r.generation == gen) Release(r);
        return;
    }
    if (r.generation != gen) return;
    if (withCallbacks) Invoke(r, &TweenRecord::onUpdate);
    // The update callback may have completed or killed the tween itself.
    if (r.generation == gen && !r.complete) FinishCompletion(r, withCallbacks);
}

void TweenManager::FinishCompletion(TweenRecord& r, bool withCallbacks) {
    // Both flags are set before the callback, so that a Restart inside it can clear them. Finding
    // `complete` false afterwards is how the check below tells a restarted tween from a finished
    // one.
    r.complete = true;
    r.playing = false;
    const uint64_t gen = r.generation;
    if (withCallbacks) Invoke(r, &TweenRecord::onComplete);
    // A completion callback that restarted its own tween keeps it alive.
    if (r.generation == gen && r.complete && r.autoKill) Release(r);
}

// Serves both Restart and Rewind; `play` is the only difference between them.
void TweenManager::RestartRecord(TweenRecord& r, bool includeDelay, bool play) {
    if (!TargetsAlive(r)) {
        Release(r);
        return;
    }
    r.complete = false;
    r.playing = play;
    r.elapsed = 0.0;
    r.completedLoops = 0;
    r.delayLeft = includeDelay ? r.delay : 0.0;
    // Keeps the running update from stepping it again in this frame, so time counts from the next
    // one.
    r.touchedFrame = Time::frameCount;
    r.shakeSegment = -1;
    // Writes the start value at once, using the start captured earlier. A tween that has not begun
    // has not moved its target, so there is nothing to put back.
    if (r.started) {
        const uint64_t gen = r.generation;
        if (!ApplyProgress(r, 0.0f) && r.generation == gen) Release(r);
    }
}

// Reads the start value again but leaves the elapsed time alone. The tween ends if a target is
// gone, unless the getter has already ended it.
void TweenManager::SnapStart(TweenRecord& r) {
    const uint64_t gen = r.generation;
    if ((!TargetsAlive(r) || !Begin(r)) && r.generation == gen) Release(r);
}

// ---- target operations ----

int TweenManager::Kill(TweenTarget target, bool complete) {
    // Without this, an empty target would match every tween that has none.
    if (target.IsNone()) return 0;
    int count = 0;
    const size_t n = order.size();  // not the tweens that completion callbacks make
    for (size_t i = 0; i < n; ++i) {
        const Entry e = order[i];
        TweenRecord& r = At(e.index);
        if (r.generation != e.generation || !(r.target == target)) continue;
        ++count;
        if (complete) CompleteRecord(r, true);
        // Completing may already have released the record; with auto-kill off it is still alive
        // and ends here.
        if (r.generation == e.generation) Release(r);
    }
    return count;
}

int TweenManager::Complete(TweenTarget target, bool withCallbacks) {
    if (target.IsNone()) return 0;
    int count = 0;
    const size_t n = order.size();  // not the tweens that completion callbacks make
    for (size_t i = 0; i < n; ++i) {
        const Entry e = order[i];
        TweenRecord& r = At(e.index);
        // Tweens kept after their end are passed over, so the result counts only those this call
        // completes.
        if (r.generation != e.generation || r.complete || !(r.target == target)) continue;
        ++count;
        CompleteRecord(r, withCallbacks);
    }
    return count;
}

int TweenManager::CountTweensOf(TweenTarget target, bool playingOnly) const {
    if (target.IsNone()) return 0;
    int count = 0;
    for (const Entry& e : order) {
        const TweenRecord& r = At(e.index);
        if (r.generation != e.generation || !(r.target == target)) continue;
        // The same condition as TweenHandle::IsPlaying, so a tween in its delay counts as playing.
        if (playingOnly && (!r.playing || r.complete)) continue;
        ++count;
    }
    return count;
}

// Also takes tweens without a target, which Kill cannot reach.
int TweenManager::KillAll(bool complete) {
    int count = 0;
    const size_t n = order.size();  // not the tweens that completion callbacks make
    for (size_t i = 0; i < n; ++i) {
        const Entry e = order[i];
        TweenRecord& r = At(e.index);
        if (r.generation != e.generation) continue;
        ++count;
        if (complete) CompleteRecord(r, true);
        if (r.generation == e.generation) Release(r);
    }
    return count;
}

// ---- getter and setter tweens ----

namespace {

template <typename T, typename G, typename S>
TweenHandle MakeAccessorTween(TweenManager& m, Kind kind, G&& getter, S&& setter, float duration,
                              const double* end, int components) {
    TweenHandle h;
    // Checked before a record is taken, so a refused tween uses no slot and the caller gets a null
    // handle.
    if (!getter || !setter) {
        Log::Warning("Tweens: a value tween needs both a getter and a setter; no tween was made");
        return h;
    }
    TweenRecord& r = tween_detail::Builder::Make(m, kind, duration, h);
    // T picks the accessor alternative in the record, and it has to agree with the kind passed
    // along with it.
    r.access.template emplace<tween_detail::Accessor<T>>(
        tween_detail::Accessor<T>{std::forward<G>(getter), std::forward<S>(setter)});
    for (int i = 0; i < components; ++i) r.end[i] = end[i];
    return h;
}

}  // namespace

TweenHandle TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                             float duration) {
    const double e[1] = {end};
    return MakeAccessorTween<float>(*this, Kind::Float, std::move(getter), std::move(setter), duration, e, 1);
}

TweenHandle TweenManager::To(std::function<int()> getter, std::function<void(int)> setter, int end,
                             float duration) {
    // An int fits a double without loss, so large end values stay exact.
    const double e[1] = {static_cast<double>(end)};
    return MakeAccessorTween<int>(*this, Kind::Int, std::move(getter), std::move(setter), duration, e, 1);
}

TweenHandle TweenManager::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                             const Vector2& end, float duration) {
    const double e[2] = {end.x, end.y};
    return MakeAccessorTween<Vector2>(*this, Kind::Vector2, std::move(getter), std::move(setter), duration, e,
                                      2);
}

TweenHandle TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                             const Vector3& end, float duration) {
    const double e[3] = {end.x, end.y, end.z};
    return MakeAccessorTween<Vector3>(*this, Kind::Vector3, std::move(getter), std::move(setter), duration, e,
                                      3);
}

TweenHandle TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter,
                             const Color& end, float duration) {
    const double e[4] = {end.r, end.g, end.b, end.a};
    return MakeAccessorTween<Color>(*this, Kind::Color, std::move(getter), std::move(setter), duration, e, 4);
}

}  // namespace vornak::engine
