/*
 * Fills the difficulty, segments and generation managers with tuning values, from built-in
 * defaults and from JSON data files. A loader leaves alone what the file does not name, so the
 * defaults must be applied before loading; applied afterwards they would overwrite the file's
 * values. Single values go through ReadField, while curves and ring templates are built in local
 * lists and replace the old ones only once every entry has been read. The ring rotation settings
 * are not held by a manager but in the shared TowerLook.
 */
#include "scene/TowerData.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/DifficultyManager.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Log.h"
#include "scene/JsonData.h"
#include "scene/TowerTemplates.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::scene {

using engine::AnimationCurve;
using engine::Keyframe;
using nlohmann::json;

namespace {

// Bounds of the tuning values a data file may set: wide enough for any tuning, narrow enough that
// no later sum, product or conversion to an integer can overflow.
constexpr int MAX_LEVEL = 1000000;
constexpr int MAX_RINGS = 1000;
// ReadTemplates holds a ring's slices to the same number, written out there as 32, so change the
// two together.
constexpr int MAX_SLICES = 32;
constexpr float MAX_SECONDS = 3600.0f;
constexpr float MAX_SIZE = 1000.0f;
constexpr float MAX_DEGREES_PER_SECOND = 36000.0f;
constexpr float MAX_CURVE_VALUE = 1.0e6f;

// Keys given as (time, value) only get the slopes of a straight line through their neighbours.
AnimationCurve Polyline(std::vector<std::pair<float, float>> points) {
    // Example: values 0.1, 0.15 and 0.3 at times 0, 0.5 and 1 give the middle key a slope of 0.1
    // coming in (0.05 / 0.5) and 0.3 going out (0.15 / 0.5).
    std::vector<Keyframe> keys;
    keys.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        Keyframe k;
        k.time = points[i].first;
        k.value = points[i].second;
        if (i > 0) {
            const float dt = points[i].first - points[i - 1].first;
            // Two keys at the same time have no slope between them; 0 avoids the division by zero.
            k.inTangent = dt != 0.0f ? (points[i].second - points[i - 1].second) / dt : 0.0f;
        }
        if (i + 1 < points.size()) {
            const float dt = points[i + 1].first - points[i].first;
            k.outTangent = dt != 0.0f ? (points[i + 1].second - points[i].second) / dt : 0.0f;
        }
        // An end key has a neighbour on one side only and uses that slope for both. A single key
        // has none, so its default tangent stands.
        if (i == 0) k.inTangent = k.outTangent;
        if (i + 1 == points.size()) k.outTangent = k.inTangent;
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

bool Finite(float v) {
    return std::isfinite(v);
}

// A curve is a list of keys (or {"keys": [...]}); a key is [time, value], [time, value, in, out]
// or {"time", "value", "inTangent", "outTangent"}. Keys without tangents are joined by lines.
bool CurveNumber(const json& j, float& out) {
    float v = 0.0f;
    // The limit holds for times and tangents as well as values, in both directions. `out` is
    // written only on success.
    if (!engine::JsonFits(j, v) || std::fabs(v) > MAX_CURVE_VALUE) return false;
    out = v;
    return true;
}

// One unreadable key refuses the whole curve, and `out` is then left as it was.
bool ReadCurve(const json& j, AnimationCurve& out) {
    const json* keys = &j;
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) return false;
        keys = &*it;
    }
    if (!keys->is_array() || keys->empty()) return false;
    std::vector<Keyframe> full;
    std::vector<std::pair<float, float>> points;
    bool anyTangents = false;
    for (const json& k : *keys) {
        Keyframe key;
        bool tangents = false;
        // An array of any other length, such as [time, value, in], falls through to the refusal at
        // the end of the chain.
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            if (!CurveNumber(k[0], key.time) || !CurveNumber(k[1], key.value)) return false;
            if (k.size() == 4) {
                if (!CurveNumber(k[2], key.inTangent) || !CurveNumber(k[3], key.outTangent)) return false;
                tangents = true;
            }
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            if (!CurveNumber(k["time"], key.time) || !CurveNumber(k["value"], key.value)) return false;
            // One tangent is enough to count as given; the other one keeps the Keyframe's default.
            if (k.contains("inTangent") || k.contains("outTangent")) {
                if (k.contains("inTangent") && !CurveNumber(k["inTangent"], key.inTangent)) return false;
                if (k.contains("outTangent") && !CurveNumber(k["outTangent"], key.outTangent)) return false;
                tangents = true;
            }
        } else {
            return false;
        }
        anyTangents = anyTangents || tangents;
        full.push_back(key);
        points.emplace_back(key.time, key.value);
    }
    // A single key with tangents switches off the straight lines for the whole curve: the keys are
    // taken as read, and those without tangents keep the default ones instead of slopes worked out
    // from their neighbours.
    if (anyTangents) {
        out = AnimationCurve(std::move(full));
    } else {
        // Polyline takes its slopes between neighbours in the list, so the keys must be in time
        // order first. The file may list them in any order; keys at equal times are ordered by
        // value.
        std::sort(points.begin(), points.end());
        out = Polyline(std::move(points));
    }
    return true;
}

void ReadCurves(const json& j, const char* key, std::vector<AnimationCurve>& out, const std::string& file) {
    auto it = j.find(key);
    // A missing list is no error: `out` keeps its curves and nothing is logged.
    if (it == j.end()) return;
    if (!it->is_array() || it->empty()) {
        engine::Log::Warningf(
            "Data file '{}': '{}' must be a non-empty list of curves; using the built-in curves", file, key);
        return;
    }
    // Collected apart from `out`, so that a bad curve late in the list cannot leave a mix of file
    // and earlier curves.
    std::vector<AnimationCurve> curves;
    for (size_t i = 0; i < it->size(); ++i) {
        AnimationCurve c;
        if (!ReadCurve((*it)[i], c)) {
            engine::Log::Warningf(
                "Data file '{}': curve {} of '{}' cannot be read; using the built-in curves", file, i, key);
            return;
        }
        curves.push_back(std::move(c));
    }
    out = std::move(curves);
}

std::vector<AnimationCurve> DefaultDifficultyCurves() {
    // Values above 0 raise the tunnel count within a level; below 0 they keep the minimum (easy stretches).
    return {
        Polyline({{0.0f, 0.0f}, {1.0f, 0.6f}}),
        Polyline({{0.0f, -1.0f}, {0.3f, 0.3f}, {1.0f, 0.9f}}),
        Polyline({{0.0f, 0.2f}, {0.5f, 0.5f}, {1.0f, 1.0f}}),
    };
}

std::vector<AnimationCurve> DefaultNewCurves() {
    return {
        Polyline({{0.0f, 0.05f}, {1.0f, 0.2f}}),
        Polyline({{0.0f, 0.1f}, {0.5f, 0.15f}, {1.0f, 0.3f}}),
    };
}

// The second curve does not only climb: it passes 2 at about 0.21, falls back through it at about
// 0.32 on the way to 1.5, and passes it again at about 0.58.
std::vector<AnimationCurve> DefaultUpdatedCurves() {
    // Values are tunnel counts; each whole step moves the tunnel (the count mod the slices).
    return {
        Polyline({{0.0f, 1.0f}, {0.4f, 2.0f}, {0.8f, 3.5f}, {1.0f, 4.0f}}),
        Polyline({{0.0f, 1.0f}, {0.25f, 2.2f}, {0.5f, 1.5f}, {1.0f, 4.5f}}),
    };
}

// The steep sides set where a stretch begins and ends. The first curve goes from 0 to 1 between
// 0.45 and 0.5, so it is above 0.2 from 0.46 to 0.74; the second is above it from 0.31 to 0.64.
std::vector<AnimationCurve> DefaultBlackCurves() {
    // Above 0.2 every ring may be closed down to its tunnel: one black stretch per 100 units.
    return {
        Polyline({{0.0f, 0.0f}, {0.45f, 0.0f}, {0.5f, 1.0f}, {0.7f, 1.0f}, {0.75f, 0.0f}, {1.0f, 0.0f}}),
        Polyline({{0.0f, 0.0f}, {0.3f, 0.0f}, {0.35f, 1.0f}, {0.6f, 1.0f}, {0.65f, 0.0f}, {1.0f, 0.0f}}),
    };
}

std::vector<AnimationCurve> DefaultScaleCurves() {
    return {
        AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 0.5f),
        Polyline({{0.0f, 0.0f}, {1.0f, 0.3f}}),
        AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 0.8f),
        AnimationCurve::Constant(0.0f, 1.0f, 0.0f),
    };
}

// The result is a difference of diameters, not a radius: the wanted cylinder's diameter less that
// of a cylinder of CYLINDER_RADIUS. An inner radius of 2.05 gives 4 minus twice CYLINDER_RADIUS,
// and a hole small enough gives a negative number.
float CylinderRadiusFor(const RingShape& shape) {
    // Keeps the cylinder just inside the ring's hole.
    return 2.0f * (shape.InnerRadius - 0.05f) - 2.0f * TowerGeometry::CYLINDER_RADIUS;
}

std::vector<SegmentsSettings> Settings(const std::vector<RingShape>& shapes,
                                       const std::vector<int>& startLevels) {
    // Filled in the order of `shapes`, so that each radius stands at the same index as its ring.
    std::vector<float> radii;
    for (const RingShape& s : shapes) radii.push_back(CylinderRadiusFor(s));
    return SettingsFor(shapes, startLevels, radii);
}

// One template entry: {"Name", "Slices", "InnerRadius", "OuterRadius", "Thickness", "GapDegrees",
// "ArcSegments", "StartLevel", "CylinderRadius", "DecalSizeY"}; missing members keep the defaults
// of a classic ring.
bool ReadTemplates(const json& j, const char* key, std::vector<SegmentsSettings>& out,
                   const std::string& file, std::set<std::string>& names) {
    auto it = j.find(key);
    // Without the key, `out` keeps the caller's templates, and true lets the caller go on to the
    // next list.
    if (it == j.end()) return true;
    if (!it->is_array() || it->empty()) {
        engine::Log::Warningf(
            "Data file '{}': '{}' must be a non-empty list of ring templates; using the built-in "
            "templates",
            file, key);
        return false;
    }
    std::vector<SegmentsSettings> list;
    for (size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        if (!e.is_object()) {
            engine::Log::Warningf(
                "Data file '{}': entry {} of '{}' is not an object; using the built-in templates", file, i,
                key);
            return false;
        }
        RingShape shape;
        // An entry without a name is called after its list and its index from 0, such as
        // "NewSegments 1", so unnamed entries still differ from each other within a list and
        // between lists.
        shape.Name = std::string(key) + " " + std::to_string(i);
        int startLevel = 0;
        ReadField(e, "Name", shape.Name, file);
        ReadField(e, "Slices", shape.Slices, file);
        ReadField(e, "InnerRadius", shape.InnerRadius, file);
        ReadField(e, "OuterRadius", shape.OuterRadius, file);
        ReadField(e, "Thickness", shape.Thickness, file);
        ReadField(e, "GapDegrees", shape.GapDegrees, file);
        ReadField(e, "ArcSegments", shape.ArcSegments, file);
        ReadField(e, "StartLevel", startLevel, file, 0, MAX_LEVEL);
        // The gap must be smaller than one slice's share of the circle: with 8 slices that is 45
        // degrees, so 44 passes and 45 is refused. InnerRadius needs no upper limit of its own,
        // since it must stay below OuterRadius, which has one.
        const bool sane = shape.Slices >= 1 && shape.Slices <= 32 && shape.InnerRadius >= 0.0f &&
                          shape.OuterRadius > shape.InnerRadius && shape.Thickness > 0.0f &&
                          shape.GapDegrees >= 0.0f &&
                          shape.GapDegrees < 360.0f / static_cast<float>(std::max(1, shape.Slices)) &&
                          shape.ArcSegments >= 1 && shape.ArcSegments <= 64 &&
                          shape.OuterRadius <= MAX_SIZE && shape.Thickness <= MAX_SIZE;
        if (!sane) {
            engine::Log::Warningf(
                "Data file '{}': ring template '{}' of '{}' has an impossible shape; using the "
                "built-in templates",
                file, shape.Name, key);
            return false;
        }
        // The pool tells templates apart by name; two shapes under one name would mix their copies.
        if (!names.insert(shape.Name).second) {
            engine::Log::Warningf(
                "Data file '{}': ring template name '{}' is used twice; using the built-in "
                "templates",
                file, shape.Name);
            return false;
        }
        // The settings are made from the finished shape first, so that CylinderRadius starts at
        // the value that fits this ring's hole and DecalSizeY at its default. The two reads after
        // this let the file replace them.
        SegmentsSettings s = SettingsFor({shape}, {startLevel}, {CylinderRadiusFor(shape)}).front();
        ReadField(e, "CylinderRadius", s.CylinderRadius, file, 0.0f, MAX_SIZE);
        ReadField(e, "DecalSizeY", s.DecalSizeY, file, 0.0f, MAX_SIZE);
        list.push_back(std::move(s));
    }
    // Reached only when every entry has passed; each earlier failure returns with `out` untouched.
    out = std::move(list);
    return true;
}

}  // namespace

// Sets only the fields listed here. Others that LoadDifficultyData can read, such as NearMissOff
// and the coyote times, keep what the manager already holds.
void ApplyDefaultDifficulty(DifficultyManager& d) {
    d.PowerupEnabled = true;
    d.PowerupChance = 0.04f;
    d.RewardLevelPeriod = 5;
    d.NumberOfPlatformsInBetweenObstacles = 2;
    d.MinimumGapBetweenLaneChange = 1;
    d.StartNumberOfTunnels = 2;
    d.EndNumberOfNumberOfTunnels = 4;
    d.LevelWhenDifficultyStopsIncreasing = 10;
    d.Curves = DefaultDifficultyCurves();
    d.NewCurves = DefaultNewCurves();
    d.UpdatedCurves = DefaultUpdatedCurves();
    d.BlackCurves = DefaultBlackCurves();
}

void ApplyDefaultSegments(SegmentsManager& s) {
    s.IsTransparent = true;
    // Start levels are matched to the shapes by position, so a shape added to one of these sets
    // needs its level added here too.
    s.Segments = Settings(ClassicRingShapes(), {0, 0, 0});
    s.NewSegments = Settings(NewRingShapes(), {2, 5, 9});
    s.ManualSegments = Settings(ManualRingShapes(), {0, 0});
    s.ScaleCurvces = DefaultScaleCurves();
    // TowerLook is shared and not part of `s`; resetting it drops any rotation speed or delay that
    // an earlier LoadSegmentsData call put there.
    TowerLook::Get() = TowerLook{};
}

// Returns true once the file holds an object, even if single curves or the stop level were refused
// with a warning. False means that nothing in the manager was changed.
bool LoadDifficultyData(DifficultyManager& d, const std::string& file) {
    std::optional<json> data = LoadJsonAsset(file);
    if (!data) return false;
    if (!data->is_object()) {
        engine::Log::Warningf("Data file '{}' does not hold an object; using the built-in values", file);
        return false;
    }
    const json& j = *data;
    ReadField(j, "NearMissOff", d.NearMissOff, file);
    ReadField(j, "UseNewCoyoteTime", d.UseNewCoyoteTime, file);
    ReadField(j, "PowerupEnabled", d.PowerupEnabled, file);
    ReadField(j, "UseEasierFirstLevel", d.UseEasierFirstLevel, file);
    ReadField(j, "UseUpdatedProgressionCurve", d.UseUpdatedProgressionCurve, file);
    ReadField(j, "PowerupChance", d.PowerupChance, file, 0.0f, 1.0f);
    ReadField(j, "UseNewProgressionCurve", d.UseNewProgressionCurve, file);
    ReadField(j, "MinCoyoteTime", d.MinCoyoteTime, file, 0.0f, MAX_SECONDS);
    ReadField(j, "MaxCoyoteTime", d.MaxCoyoteTime, file, 0.0f, MAX_SECONDS);
    ReadField(j, "CoyoteTimeIncreaseTime", d.CoyoteTimeIncreaseTime, file, 0.0f, MAX_SECONDS);
    ReadField(j, "RewardLevelPeriod", d.RewardLevelPeriod, file, 1, MAX_LEVEL);
    ReadField(j, "NumberOfPlatformsInBetweenObstacles", d.NumberOfPlatformsInBetweenObstacles, file, 0,
              MAX_RINGS);
    ReadField(j, "MinimumGapBetweenLaneChange", d.MinimumGapBetweenLaneChange, file, 0, MAX_RINGS);
    ReadField(j, "StartNumberOfTunnels", d.StartNumberOfTunnels, file, 0, MAX_SLICES);
    ReadField(j, "EndNumberOfNumberOfTunnels", d.EndNumberOfNumberOfTunnels, file, 0, MAX_SLICES);
    // Read into a local first, because the allowed range runs through 0 from negative to positive
    // and 0 itself has to be turned away. A file giving 0 leaves the manager's level in place,
    // which is 10 after the defaults.
    int stopLevel = d.LevelWhenDifficultyStopsIncreasing;
    ReadField(j, "LevelWhenDifficultyStopsIncreasing", stopLevel, file, -MAX_LEVEL, MAX_LEVEL);
    if (stopLevel == 0)
        engine::Log::Warningf(
            "Data file '{}': 'LevelWhenDifficultyStopsIncreasing' must not be 0; keeping {}", file,
            d.LevelWhenDifficultyStopsIncreasing);
    else
        d.LevelWhenDifficultyStopsIncreasing = stopLevel;
    ReadCurves(j, "Curves", d.Curves, file);
    ReadCurves(j, "NewCurves", d.NewCurves, file);
    ReadCurves(j, "UpdatedCurves", d.UpdatedCurves, file);
    ReadCurves(j, "BlackCurves", d.BlackCurves, file);
    return true;
}

// False does not mean that nothing changed: transparency, rotation and scale curves are applied
// before the templates are read, and they stay even when a template is refused.
bool LoadSegmentsData(SegmentsManager& s, const std::string& file) {
    std::optional<json> data = LoadJsonAsset(file);
    if (!data) return false;
    if (!data->is_object()) {
        engine::Log::Warningf("Data file '{}' does not hold an object; using the built-in values", file);
        return false;
    }
    const json& j = *data;
    ReadField(j, "IsTransparent", s.IsTransparent, file);
    ReadField(j, "RotationSpeed", TowerLook::Get().RotationSpeed, file, -MAX_DEGREES_PER_SECOND,
              MAX_DEGREES_PER_SECOND);
    ReadField(j, "RotationDelay", TowerLook::Get().RotationDelay, file, 0.0f, MAX_SECONDS);
    ReadCurves(j, "ScaleCurvces", s.ScaleCurvces, file);

    // Names must be unique over all three lists (the new list repeats the classic templates by
    // reference, not by name).
    std::set<std::string> names;
    // Work on copies, so that a list missing from the file simply goes back unchanged. After the
    // first failure the `ok &&` skips the remaining lists.
    std::vector<SegmentsSettings> classic = s.Segments, extra = s.NewSegments, manual = s.ManualSegments;
    bool ok = ReadTemplates(j, "Segments", classic, file, names);
    ok = ok && ReadTemplates(j, "NewSegments", extra, file, names);
    ok = ok && ReadTemplates(j, "ManualSegments", manual, file, names);
    // The three lists change together or not at all; a mistake in "ManualSegments" also discards a
    // good "Segments" list.
    if (ok) {
        s.Segments = std::move(classic);
        s.NewSegments = std::move(extra);
        s.ManualSegments = std::move(manual);
    }
    return ok;
}

// Like the other loaders it overrides only what the file names, but no defaults are applied here:
// a missing field keeps the value the manager came with.
bool LoadGenerationData(GenerationManager& g, const std::string& file) {
    std::optional<json> data = LoadJsonAsset(file);
    if (!data) return false;
    if (!data->is_object()) {
        engine::Log::Warningf("Data file '{}' does not hold an object; using the built-in values", file);
        return false;
    }
    const json& j = *data;
    // Starts from the current distance, so a file without the key passes the check below with the
    // old value.
    float spawn = g.spawnDistance;
    ReadField(j, "spawnDistance", spawn, file, 0.0f, 1000.0f);
    // The range given to ReadField includes 0, which is refused here, as the distance must be
    // above it.
    if (spawn > 0.0f && Finite(spawn))
        g.spawnDistance = spawn;
    else
        engine::Log::Warningf("Data file '{}': 'spawnDistance' must be positive; keeping {}", file,
                              g.spawnDistance);
    ReadField(j, "endlessGeneration", g.endlessGeneration, file);
    ReadField(j, "useObjectPool", g.useObjectPool, file);
    ReadField(j, "isFinishBasedOnDistance", g.isFinishBasedOnDistance, file);
    return true;
}

}  // namespace vornak::scene
