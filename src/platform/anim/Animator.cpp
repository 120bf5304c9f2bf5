/*
 * Plays an AnimatorController on the objects below this component. SetController fills the
 * parameter values, binds tracks to objects and enters each layer's starting state. After that,
 * Update calls Step, which advances each layer's time, fires transitions and then writes the
 * poses. The controller is only read; what changes while playing lives in this animator's values,
 * layers and bindings, whose order matches the controller's lists. Layers are applied in index
 * order, so a later layer overwrites an earlier one that animates the same channel.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Graphic.h"

namespace vornak::engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    values.clear();
    layers.clear();
    // Setting null detaches the animator: nothing is written to the objects, which keep their last
    // pose.
    if (!controller) {
        bindings.clear();
        clipFirstBinding.clear();
        return;
    }
    values.reserve(controller->Parameters.size());
    // Triggers start unset whatever their Default says; only bools use it.
    for (const AnimatorParameter& p : controller->Parameters)
        values.push_back(p.Type == AnimParameterType::Bool && p.Default);
    layers.resize(controller->Layers.size());
    // Must run before ApplyAll below, which finds its targets through the bindings.
    Rebind();
    for (size_t l = 0; l < controller->Layers.size(); ++l) {
        const AnimatorLayer& layer = controller->Layers[l];
        // No default name means the first state. An unknown name also falls back to it, after a
        // warning.
        int s = layer.DefaultState.empty() ? 0 : layer.FindState(layer.DefaultState);
        if (s < 0) {
            Warn("default state", layer.DefaultState);
            s = 0;
        }
        if (!layer.States.empty()) Enter(static_cast<int>(l), s, 0.0f);
    }
    // Shows the starting pose at once instead of waiting for the next Update.
    ApplyAll();
}

// Flattens the tracks of all clips into one list and records where each clip begins. With clips of
// 2 and 3 tracks the starts are 0 and 2, so track 1 of the second clip is binding 3. Targets are
// looked up only here, so objects added or renamed later are not picked up until this runs again.
void Animator::Rebind() {
    bindings.clear();
    clipFirstBinding.clear();
    if (!controller) return;
    Transform* root = GetTransform();
    for (const AnimationClip& clip : controller->Clips) {
        clipFirstBinding.push_back(static_cast<int>(bindings.size()));
        for (const AnimationTrack& t : clip.Tracks) {
            Binding b;
            Transform* target = t.Path.empty() ? root : (root ? root->Find(t.Path) : nullptr);
            if (!target && LogWarnings)
                Log::Warningf("Animator on '{}': clip '{}' animates missing object '{}'",
                              GetGameObject() ? GetGameObject()->Name : std::string(), clip.Name, t.Path);
            b.transform = target;
            if (target) {
                // An object may lack either component; Apply checks both before use.
                b.renderer = target->GetGameObject()->GetComponent<Renderer>();
                b.graphic = target->GetGameObject()->GetComponent<Graphic>();
            }
            if (t.Property == AnimProperty::MaterialFloat || t.Property == AnimProperty::MaterialColor)
                b.materialId = Shader::PropertyToID(t.MaterialName);
            // Added even when the target is missing, because Apply pairs tracks with bindings by
            // position and a gap would shift all that follow.
            bindings.push_back(b);
        }
    }
}

// A parameter of the other type counts as missing, so SetBool on a trigger warns and changes
// nothing.
int Animator::ParameterIndex(std::string_view name, AnimParameterType type) const {
    int i = controller ? controller->FindParameter(name) : -1;
    if (i < 0 || controller->Parameters[static_cast<size_t>(i)].Type != type) {
        Warn(type == AnimParameterType::Bool ? "bool parameter" : "trigger", name);
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(name, AnimParameterType::Bool);
    if (i >= 0) values[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimParameterType::Bool);
    return i >= 0 && values[static_cast<size_t>(i)];
}

// The trigger stays set until a transition uses it, ResetTrigger clears it or a controller is set,
// so it may fire well after this call.
void Animator::SetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimParameterType::Trigger);
    if (i >= 0) values[static_cast<size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = ParameterIndex(name, AnimParameterType::Trigger);
    if (i >= 0) values[static_cast<size_t>(i)] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = ParameterIndex(name, AnimParameterType::Trigger);
    return i >= 0 && values[static_cast<size_t>(i)];
}

// Counts the running layers, which is 0 without a controller; the loops over layers rely on that.
int Animator::LayerCount() const {
    return static_cast<int>(layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    int i = controller ? controller->FindLayer(name) : -1;
    if (i < 0) Warn("layer", name);
    return i;
}

// Unlike the other lookups this gives no warning, which lets Play probe layer after layer.
bool Animator::HasState(int layer, std::string_view state) const {
    if (!controller || layer < 0 || layer >= LayerCount()) return false;
    return controller->Layers[static_cast<size_t>(layer)].FindState(state) >= 0;
}

// Jumps straight to a state without looking at transitions or using up triggers.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!controller) {
        Warn("state (no controller)", state);
        return;
    }
    if (layer < 0) {
        // A negative layer means the first layer that has the state. The loop ends as soon as one
        // is found, because layer is then no longer negative.
        for (int l = 0; l < LayerCount() && layer < 0; ++l)
            if (HasState(l, state)) layer = l;
    }
    if (layer < 0 || layer >= LayerCount() || !HasState(layer, state)) {
        Warn("state", state);
        return;
    }
    Enter(layer, controller->Layers[static_cast<size_t>(layer)].FindState(state), normalizedTime);
    ApplyAll();
}

// Returns a default-constructed info when there is nothing to report. The time is not wrapped:
// 2.25 on a looping clip means a quarter of the way through the third pass.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller || layer < 0 || layer >= LayerCount()) return info;
    const LayerRun& run = layers[static_cast<size_t>(layer)];
    if (run.state < 0) return info;
    const AnimatorState& s =
        controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(run.state)];
    info.Name = s.Name;
    info.NormalizedTime = run.normalizedTime;
    if (s.Clip >= 0) {
        const AnimationClip& clip = controller->Clips[static_cast<size_t>(s.Clip)];
        info.Length = clip.Length;
        info.Loop = clip.Loop;
    }
    return info;
}

// Does no range checks, so callers must pass a valid layer and state. There is no blending, and
// entering the running state again restarts it at the given time.
void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerRun& run = layers[static_cast<size_t>(layer)];
    run.state = state;
    run.normalizedTime = normalizedTime;
}

bool Animator::Holds(const AnimatorTransition& t, const LayerRun& run) const {
    // With neither an exit time nor a condition there is nothing to wait for, so such a transition
    // never fires.
    if (t.ExitTime < 0.0f && t.Conditions.empty()) return false;
    // The small margin lets a time that rounding left just short of the exit time count as
    // reached. As the time keeps growing on looping clips, an exit time once passed stays passed
    // until a state is entered.
    if (t.ExitTime >= 0.0f && run.normalizedTime + 1e-6f < t.ExitTime) return false;
    for (const AnimatorCondition& c : t.Conditions) {
        int i = controller->FindParameter(c.Parameter);
        if (i < 0) return false;
        const AnimatorParameter& p = controller->Parameters[static_cast<size_t>(i)];
        bool v = values[static_cast<size_t>(i)];
        // A trigger only has to be set, and the condition's Value is ignored for it.
        if (p.Type == AnimParameterType::Trigger ? !v : v != c.Value) return false;
    }
    return true;
}

void Animator::RunTransitions(int layer) {
    const AnimatorLayer& def = controller->Layers[static_cast<size_t>(layer)];
    LayerRun& run = layers[static_cast<size_t>(layer)];
    // A chain of transitions may fire in one step, but never more than once per state, so a
    // cycle of always-true transitions cannot hang the frame.
    for (size_t hops = 0; hops <= def.States.size() && run.state >= 0; ++hops) {
        const std::string& current = def.States[static_cast<size_t>(run.state)].Name;
        const AnimatorTransition* fired = nullptr;
        // The first pass looks at any-state transitions only, the second at those that leave the
        // current state. Within a pass the first one in list order that holds wins.
        for (int pass = 0; pass < 2 && !fired; ++pass) {
            for (const AnimatorTransition& t : def.Transitions) {
                bool any = t.From == "*";
                if ((pass == 0) != any) continue;
                if (!any && t.From != current) continue;
                // An any-state transition into the running state would restart it every frame.
                if (any && t.To == current) continue;
                if (Holds(t, run)) {
                    fired = &t;
                    break;
                }
            }
        }
        if (!fired) return;
        int target = def.FindState(fired->To);
        if (target < 0) {
            // Leaves before any trigger is cleared, so the triggers stay set.
            Warn("transition target", fired->To);
            return;
        }
        // Uses up the triggers. Holds has already found each of these parameters, so the index
        // cannot be -1. Values are shared by all layers, so a trigger used here is already unset
        // for the layers stepped after this one.
        for (const AnimatorCondition& c : fired->Conditions) {
            int i = controller->FindParameter(c.Parameter);
            if (controller->Parameters[static_cast<size_t>(i)].Type == AnimParameterType::Trigger)
                values[static_cast<size_t>(i)] = false;
        }
        // On the next pass, exit times are compared with this offset, not with the time of the
        // state just left.
        Enter(layer, target, fired->Offset);
    }
}

void Animator::Step(float dt) {
    if (!controller) return;
    for (int l = 0; l < LayerCount(); ++l) {
        LayerRun& run = layers[static_cast<size_t>(l)];
        if (run.state < 0) continue;
        const AnimatorState& s =
            controller->Layers[static_cast<size_t>(l)].States[static_cast<size_t>(run.state)];
        float length = s.Clip >= 0 ? controller->Clips[static_cast<size_t>(s.Clip)].Length : 0.0f;
        // Time is counted in clip lengths: 0.1 seconds on a 0.5 second clip at normal speeds adds
        // 0.2. A state without a clip, or with one of zero length, counts as finished, so exit
        // times up to 1 are met at once.
        if (length > 0.0f)
            run.normalizedTime += dt * Speed * s.Speed / length;
        else
            run.normalizedTime = 1.0f;
        // Runs after the time has advanced, so an exit time reached in this step fires in this
        // step.
        RunTransitions(l);
    }
    // Poses are written once all layers have settled on their states, so states passed through in
    // a chain are never shown.
    ApplyAll();
}

void Animator::Update() {
    Step(UseUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void Animator::ApplyAll() {
    for (int l = 0; l < LayerCount(); ++l) Apply(l);
}

void Animator::Apply(int layer) {
    const LayerRun& run = layers[static_cast<size_t>(layer)];
    if (run.state < 0) return;
    const AnimatorState& s =
        controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(run.state)];
    if (s.Clip < 0) return;
    const AnimationClip& clip = controller->Clips[static_cast<size_t>(s.Clip)];
    float nt = run.normalizedTime;
    // A looping clip keeps only the fraction: 2.25 gives 0.25, and exactly 1 gives 0, the first
    // pose. Rounding down also handles negative times, -0.25 giving 0.75.
    float local = clip.Loop ? nt - std::floor(nt) : std::clamp(nt, 0.0f, 1.0f);
    float t = local * clip.Length;
    int first = clipFirstBinding[static_cast<size_t>(s.Clip)];
    for (size_t i = 0; i < clip.Tracks.size(); ++i) {
        const AnimationTrack& track = clip.Tracks[i];
        const Binding& b = bindings[static_cast<size_t>(first) + i];
        // The target may have been destroyed since binding; its track is then skipped and the
        // others still play.
        Transform* tr = b.transform.Get();
        if (!tr) continue;
        const float v = track.Curve.Evaluate(t);
        // Keeps the index inside a four-channel colour. Vector cases limit it further to 2, so a
        // bad channel ends up on z.
        const int ch = std::clamp(track.Channel, 0, 3);
        switch (track.Property) {
            case AnimProperty::LocalPosition: {
                // Reads the whole vector first because a track drives a single axis; the other two
                // keep their values.
                Vector3 p = tr->LocalPosition();
                p[std::min(ch, 2)] = v;
                tr->SetLocalPosition(p);
                break;
            }
            case AnimProperty::LocalEuler: {
                Vector3 e = tr->LocalEulerAngles();
                e[std::min(ch, 2)] = v;
                tr->SetLocalEulerAngles(e);
                break;
            }
            case AnimProperty::LocalScale: {
                Vector3 sc = tr->LocalScale();
                sc[std::min(ch, 2)] = v;
                tr->SetLocalScale(sc);
                break;
            }
            case AnimProperty::GraphicColor: {
                Graphic* g = b.graphic.Get();
                if (!g) break;
                // Indexing from the address of r relies on Color storing r, g, b and a next to
                // each other in that order.
                Color c = g->GetColor();
                (&c.r)[ch] = v;
                g->SetColor(c);
                break;
            }
            case AnimProperty::MaterialFloat:
            case AnimProperty::MaterialColor: {
                Renderer* r = b.renderer.Get();
                if (!r) break;
                // Starts from the renderer's current block so that its other properties survive
                // when the block is set again.
                r->GetPropertyBlock(block);
                if (track.Property == AnimProperty::MaterialFloat) {
                    block.SetFloat(b.materialId, v);
                } else {
                    Color c;
                    // Only one channel is animated, so the others need a starting colour: the
                    // block's own value if it has one, otherwise the shared material's. Without
                    // this, a track on alpha alone would reset red, green and blue.
                    if (block.Sheet().Find(b.materialId)) {
                        c = block.GetColor(b.materialId);
                    } else if (auto m = r->SharedMaterial()) {
                        c = m->GetColor(b.materialId);
                    }
                    (&c.r)[ch] = v;
                    block.SetColor(b.materialId, c);
                }
                r->SetPropertyBlock(block);
                break;
            }
        }
    }
}

// Shared by the lookups, including the const ones. LogWarnings silences it without changing what
// the callers do.
void Animator::Warn(std::string_view what, std::string_view name) const {
    if (!LogWarnings) return;
    Log::Warningf("Animator on '{}': no {} named '{}'",
                  GetGameObject() ? GetGameObject()->Name : std::string(), what, name);
}

}  // namespace vornak::engine
