/*
 * Builds animator controllers, either through chained builder calls or from JSON. Load parses a
 * file and hands it to FromJson, which lets ReadInto feed the same builders that code uses. Order
 * matters: parameters are read first so that conditions can be checked against them, and clips
 * come before layers because a state stores its clip as an index. Lookups by name return the first
 * match, or -1 when there is none.
 */
#include "platform/anim/AnimationClip.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace vornak::engine {

// The path, curve and name are taken by value and moved into the track, so a caller can give up
// its own copies cheaply. The channel is stored unchecked; Animator::Apply limits it when the
// track is played.
AnimationClip& AnimationClip::Add(std::string path, AnimProperty property, int channel, AnimationCurve curve,
                                  std::string materialName) {
    AnimationTrack t;
    t.Path = std::move(path);
    t.Property = property;
    t.Channel = channel;
    t.Curve = std::move(curve);
    t.MaterialName = std::move(materialName);
    Tracks.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::UniformScale(std::string path, const AnimationCurve& c) {
    // Adds three tracks, one per axis. The path and curve are copied on each pass, not moved,
    // because the next axis needs them again.
    for (int axis = 0; axis < 3; ++axis) Scale(path, axis, c);
    return *this;
}

int AnimatorLayer::FindState(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    return -1;
}

// The index found here is what AddState stores, so clips must not be reordered or removed once
// states refer to them.
int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < Clips.size(); ++i)
        if (Clips[i].Name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i].Name == name) return static_cast<int>(i);
    return -1;
}

// Returns the new clip's index, which is the last position: the first clip added gets 1 - 1 = 0.
int AnimatorController::AddClip(AnimationClip clip) {
    Clips.push_back(std::move(clip));
    return static_cast<int>(Clips.size()) - 1;
}

// A parameter's position in the list matters, since an Animator keeps its live values in the same
// order. If two share a name, lookups reach only the first.
AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    Parameters.push_back({std::move(name), AnimParameterType::Bool, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    Parameters.push_back({std::move(name), AnimParameterType::Trigger, false});
    return *this;
}

int AnimatorController::AddLayer(std::string name) {
    AnimatorLayer l;
    l.Name = std::move(name);
    Layers.push_back(std::move(l));
    return static_cast<int>(Layers.size()) - 1;
}

AnimatorController& AnimatorController::AddState(int layer, std::string name, std::string_view clip,
                                                 float speed) {
    // A bad index only logs a warning, and the controller is still returned so that a chain of
    // builder calls can go on.
    if (layer < 0 || layer >= static_cast<int>(Layers.size())) {
        Log::Warningf("Animator: no layer {} for state '{}'", layer, name);
        return *this;
    }
    // The clip name is resolved now, so the clip must already have been added. An empty name and
    // an unknown one both give -1, but only the unknown one is reported. The state is added in
    // both cases, so transitions to it still find a target.
    int c = clip.empty() ? -1 : FindClip(clip);
    if (!clip.empty() && c < 0) Log::Warningf("Animator: state '{}' names unknown clip '{}'", name, clip);
    Layers[static_cast<size_t>(layer)].States.push_back({std::move(name), c, speed});
    return *this;
}

// State names are not checked here. The animator looks them up when it runs, so transitions may be
// added before the states they name.
AnimatorController& AnimatorController::AddTransition(int layer, AnimatorTransition t) {
    if (layer < 0 || layer >= static_cast<int>(Layers.size())) {
        Log::Warningf("Animator: no layer {} for a transition to '{}'", layer, t.To);
        return *this;
    }
    Layers[static_cast<size_t>(layer)].Transitions.push_back(std::move(t));
    return *this;
}

// The output arguments are meaningful only when this returns true; a failed parse may already have
// changed some of them, for example setting the channel to -1 for "position.w".
bool ParseAnimProperty(std::string_view text, AnimProperty& property, int& channel,
                       std::string& materialName) {
    auto axis = [](std::string_view s) -> int {
        if (s == "x") return 0;
        if (s == "y") return 1;
        if (s == "z") return 2;
        return -1;
    };
    auto colour = [](std::string_view s) -> int {
        if (s == "r") return 0;
        if (s == "g") return 1;
        if (s == "b") return 2;
        if (s == "a") return 3;
        return -1;
    };
    // Splits at the first dot: "scale.x" gives the head "scale" and the rest "x".
    size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view head = text.substr(0, dot), rest = text.substr(dot + 1);
    if (head == "position" || head == "rotation" || head == "scale") {
        channel = axis(rest);
        property = head == "position"   ? AnimProperty::LocalPosition
                   : head == "rotation" ? AnimProperty::LocalEuler
                                        : AnimProperty::LocalScale;
        return channel >= 0;
    }
    if (head == "color") {
        channel = colour(rest);
        property = AnimProperty::GraphicColor;
        return channel >= 0;
    }
    if (head == "material" && !rest.empty()) {
        // Looks at the last dot, so the material name may itself contain dots. "material._Color.a"
        // gives the name "_Color" and channel 3. In "material._Glow.x" the ending is no colour
        // letter, so "_Glow.x" as a whole names a float.
        size_t last = rest.rfind('.');
        if (last != std::string_view::npos && colour(rest.substr(last + 1)) >= 0) {
            channel = colour(rest.substr(last + 1));
            materialName = std::string(rest.substr(0, last));
            property = AnimProperty::MaterialColor;
        } else {
            channel = 0;
            materialName = std::string(rest);
            property = AnimProperty::MaterialFloat;
        }
        // Rejects text such as "material..r", where nothing is left for the name.
        return !materialName.empty();
    }
    return false;
}

namespace {

// Turns a JSON list of keys into a curve. Anything but an array gives an empty curve, and
// malformed keys are dropped one by one while the others are kept.
AnimationCurve ReadCurve(const nlohmann::json& keys) {
    AnimationCurve c;
    if (!keys.is_array()) return c;
    std::vector<Keyframe> k;
    for (const auto& key : keys) {
        if (!key.is_array() || key.size() < 2 || !key[0].is_number() || !key[1].is_number()) continue;
        Keyframe f;
        f.time = key[0].get<float>();
        f.value = key[1].get<float>();
        if (key.size() >= 4 && key[2].is_number() && key[3].is_number()) {
            f.inTangent = key[2].get<float>();
            f.outTangent = key[3].get<float>();
        } else if (!k.empty()) {
            // Without tangents, keys are joined by straight lines.
            float slope = (f.value - k.back().value) / std::max(1e-6f, f.time - k.back().time);
            // The slope is shared by both ends of the segment: keys [0, 1] and [0.3, 1.2] give 0.2
            // / 0.3, about 0.67. The lower bound on the time difference avoids dividing by zero
            // when two keys have the same time.
            k.back().outTangent = slope;
            f.inTangent = slope;
        }
        // Stored with its incoming side settled; the outgoing side may still be filled in by the
        // next key.
        k.push_back(f);
    }
    return AnimationCurve(std::move(k));
}

}  // namespace

// The result is never null. Input of the wrong shape gives an empty controller.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j) {
    auto c = std::make_shared<AnimatorController>();
    if (!j.is_object()) {
        Log::Warning("Animator: controller JSON is not an object; using an empty controller");
        return c;
    }
    try {
        // Fills the controller in place, so everything added before an exception is kept.
        ReadInto(*c, j);
    } catch (const nlohmann::json::exception& e) {
        Log::Warningf("Animator: controller JSON has a field of the wrong type ({}); the rest is skipped",
                      e.what());
    }
    return c;
}

void AnimatorController::ReadInto(AnimatorController& out, const nlohmann::json& j) {
    AnimatorController* c = &out;
    for (const auto& p : j.value("parameters", nlohmann::json::array())) {
        std::string name = p.value("name", "");
        if (name.empty()) continue;
        // Only "trigger" makes a trigger; any other type text makes a bool.
        if (p.value("type", "bool") == "trigger")
            c->AddTrigger(name);
        else
            c->AddBool(name, p.value("default", false));
    }
    for (const auto& cj : j.value("clips", nlohmann::json::array())) {
        AnimationClip clip(cj.value("name", ""), cj.value("length", 1.0f), cj.value("loop", false));
        for (const auto& tj : cj.value("tracks", nlohmann::json::array())) {
            AnimationTrack t;
            std::string prop = tj.value("property", "");
            if (!ParseAnimProperty(prop, t.Property, t.Channel, t.MaterialName)) {
                Log::Warningf("Animator: clip '{}' has an unknown property '{}'; track skipped", clip.Name,
                              prop);
                continue;
            }
            t.Path = tj.value("path", "");
            t.Curve = ReadCurve(tj.value("keys", nlohmann::json::array()));
            clip.Tracks.push_back(std::move(t));
        }
        c->AddClip(std::move(clip));
    }
    for (const auto& lj : j.value("layers", nlohmann::json::array())) {
        int l = c->AddLayer(lj.value("name", ""));
        // The default state stays a name here and is resolved in Animator::SetController.
        c->Layers[static_cast<size_t>(l)].DefaultState = lj.value("default", "");
        for (const auto& sj : lj.value("states", nlohmann::json::array()))
            c->AddState(l, sj.value("name", ""), sj.value("clip", ""), sj.value("speed", 1.0f));
        for (const auto& tj : lj.value("transitions", nlohmann::json::array())) {
            AnimatorTransition t;
            // A transition without a "from" applies to any state.
            t.From = tj.value("from", "*");
            t.To = tj.value("to", "");
            t.ExitTime = tj.value("exitTime", -1.0f);
            t.Offset = tj.value("offset", 0.0f);
            for (const auto& cond : tj.value("conditions", nlohmann::json::array())) {
                std::string s = cond.is_string() ? cond.get<std::string>() : std::string();
                bool value = true;
                // "!IsSelected" becomes the name "IsSelected" with a required value of false.
                if (!s.empty() && s[0] == '!') {
                    value = false;
                    s.erase(0, 1);
                }
                if (c->FindParameter(s) < 0) {
                    Log::Warningf("Animator: transition to '{}' names unknown parameter '{}'", t.To, s);
                    continue;
                }
                t.Conditions.push_back({s, value});
            }
            c->AddTransition(l, std::move(t));
        }
    }
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Warningf("Animator: cannot read controller '{}'", path);
        return nullptr;
    }
    // The last argument turns off exceptions, so bad syntax comes back as a discarded value,
    // tested next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        Log::Warningf("Animator: controller '{}' is not valid JSON", path);
        return nullptr;
    }
    // Valid JSON that is not an object still gives an empty controller, not null.
    return FromJson(j);
}

}  // namespace vornak::engine
