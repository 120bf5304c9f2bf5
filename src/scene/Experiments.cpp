/*
 * Builds what the cohort experiments need and then the experiments themselves: the extra cameras
 * and the background plane, the manager, the baseline, and one component per accepted table row
 * under a common root. A single map from class name to maker function serves the row check, the
 * list of class names and the building, so these three cannot disagree. Accepted rows travel as
 * two parallel lists, the names and pointers into the parsed JSON, and a maker may read extra
 * tuning from its row. Bad data costs a warning and the row or field concerned, while the baseline
 * is built in every case.
 */
#include "scene/Experiments.h"

#include <algorithm>
#include <functional>
#include <map>

#include "experiments/AB2Control.h"
#include "experiments/ABTestsManager.h"
#include "experiments/AdsManager.h"
#include "experiments/FixedValueABTests.h"
#include "experiments/SceneABTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/vcam/VirtualCamera.h"
#include "scene/GameScene.h"
#include "scene/JsonData.h"
#include "scene/LevelData.h"
#include "scene/SceneLook.h"
#include "shop/ShopPanel.h"
#include "tower/TowerPartBehaviour.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::scene {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// The cameras experiments switch on, with their framing. They take over from the game camera
// while active (the baseline's above it, the experiments' above the baseline's) and give way
// to the finish cameras.
struct CameraSpec {
    // Serves twice: as the name of the scene object and as the key looked up under "Cameras" in
    // the table.
    const char* name;
    int priority;
    // The built-in framing; fields found in the data replace it one by one.
    CameraLook look;
};

// Plain pointers to what the makers and the baseline are handed. The background stays null when
// the scene look has no main camera, so code that dereferences it has to check first.
struct ExperimentObjects {
    GameObject* superCamera = nullptr;
    GameObject* inertialCamera = nullptr;
    GameObject* followCameraNewUI = nullptr;
    GameObject* followCamera = nullptr;
    GameObject* wideCamera = nullptr;
    Transform* background = nullptr;
};

// Creates one switched-off camera from its spec. `data` is the camera's own entry in the table, or
// null; null and an entry that is not an object both keep the built-in framing.
GameObject* MakeCamera(engine::Scene& scene, const GameSceneObjects& o, const CameraSpec& spec,
                       const nlohmann::json* data, const std::string& file) {
    // A copy, so that overrides from the data never reach the spec. Each field is read separately:
    // an entry holding only "Distance" leaves pitch, field of view and damping as built in.
    CameraLook look = spec.look;
    if (data && data->is_object()) {
        ReadField(*data, "Pitch", look.Pitch, file, -89.0f, 89.0f);
        ReadField(*data, "Distance", look.Distance, file, 1.0f, 100.0f);
        ReadField(*data, "FieldOfView", look.FieldOfView, file, 10.0f, 120.0f);
        ReadField(*data, "YDamping", look.YDamping, file, 0.0f, 5.0f);
    }
    GameObject* go = scene.CreateGameObject(spec.name);
    // The extra cameras follow whatever the game camera follows, so the scene look has to be built
    // before this runs. Without a game camera the target is null.
    Transform* follow = o.look.gameCamera ? o.look.gameCamera->Follow.Get() : nullptr;
    MakeVirtualCamera(go, follow, spec.priority, look.Pitch, look.Distance, look.FieldOfView, look.YDamping);
    // An active camera of this priority would take the view at once, so it waits here until an
    // experiment or the baseline switches it on.
    go->SetActive(false);
    return go;
}

// Makes all five cameras whether or not a row uses them, because the baseline takes one and the
// rows are not read yet. `j` may be null, but when given it must be a JSON object.
ExperimentObjects BuildExperimentObjects(engine::Scene& scene, const GameSceneObjects& o,
                                         const nlohmann::json* j, const std::string& file) {
    ExperimentObjects x;
    // The default look goes unchanged to "Super Camera"; the others start from it and alter a few
    // fields. "Follow Camera", for instance, gets pitch 40 and distance 16 and keeps the default
    // field of view and damping.
    const CameraLook base;
    CameraLook inertial = base;
    inertial.Pitch = 30.0f;
    inertial.Distance = 17.0f;
    CameraLook dramatic = base;
    dramatic.Pitch = 45.0f;
    dramatic.Distance = 12.0f;
    dramatic.FieldOfView = 65.0f;
    CameraLook follow = base;
    follow.Pitch = 40.0f;
    follow.Distance = 16.0f;
    CameraLook wide = base;
    wide.Distance = 20.0f;
    wide.FieldOfView = 55.0f;
    const CameraSpec specs[] = {
        {"Super Camera", 15, base},
        {"Inertial Virtual Camera", 16, inertial},
        {"Follow Camera New UI", 16, dramatic},
        {"Follow Camera", 16, follow},
        {"Wide Camera", 16, wide},
    };
    // Paired with `specs` by index, so both lists must keep the same order and length. The loop
    // counts over `specs`: a camera added there without a slot here would read past the end of
    // this array.
    GameObject** slots[] = {&x.superCamera, &x.inertialCamera, &x.followCameraNewUI, &x.followCamera,
                            &x.wideCamera};
    const nlohmann::json* cameras = nullptr;
    if (j) {
        auto it = j->find("Cameras");
        if (it != j->end() && it->is_object()) cameras = &*it;
    }
    for (size_t i = 0; i < std::size(specs); ++i) {
        const nlohmann::json* data = nullptr;
        if (cameras) {
            auto it = cameras->find(specs[i].name);
            if (it != cameras->end()) data = &*it;
        }
        *slots[i] = MakeCamera(scene, o, specs[i], data, file);
    }
    // The background plane, square to the main camera far behind the tower; the baseline and
    // the camera experiments size it.
    if (o.look.camera) {
        // A child of the main camera, so it moves and turns with the view and stays square to it.
        GameObject* plane = scene.CreateGameObject("Background", o.look.camera->GetTransform());
        // The distance is counted from the near clip plane, which is read once here; a later
        // change to the camera's near plane does not move the background by itself.
        plane->GetTransform()->SetLocalPosition(
            Vector3(0.0f, 0.0f, o.look.camera->NearClipPlane + AB2Control::BACKGROUND_DISTANCE));
        x.background = plane->GetTransform();
    }
    return x;
}

// Reads a list of three numbers, and writes `out` only when the whole list passes, so a caller's
// default is never half replaced. A list such as [1, 2] or [1, 2, 2000] gives a warning and
// returns false.
bool ReadVector3(const nlohmann::json& row, const char* key, Vector3& out, const std::string& file) {
    std::vector<float> v;
    if (!ReadField(row, key, v, file)) return false;
    bool ok = v.size() == 3;
    // Each component must be finite and lie within 1000 of zero. Together with the length test
    // this also makes the three index reads below valid.
    for (float c : v) ok = ok && std::isfinite(c) && std::fabs(c) <= 1000.0f;
    if (!ok) {
        WarnBadField(file, key);
        return false;
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

using Maker = std::function<ABTest*(GameObject*, const GameSceneObjects&, const ExperimentObjects&,
                                    const nlohmann::json&, const std::string&)>;

// The maker for experiments that need neither scene references nor row data. It only adds the
// component; the cohort name is set by the caller, as for every other maker.
template <typename T>
Maker Plain() {
    return [](GameObject* go, const GameSceneObjects&, const ExperimentObjects&, const nlohmann::json&,
              const std::string&) -> ABTest* { return go->AddComponent<T>(); };
}

// Built on the first call and shared from then on. The keys are matched letter by letter against
// the table, "NewLookABest" and "CryatalShopABTest" included, so renaming a key makes the rows
// that use the old name unknown. Being an ordered map, it also supplies the sorted list of class
// names.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        m["AutoFeverABTest"] = Plain<AutoFeverABTest>();
        m["BlockJumpScaleABTest"] = Plain<BlockJumpScaleABTest>();
        m["CounterMapABTest"] = Plain<CounterMapABTest>();
        m["CounterUIABTest"] = Plain<CounterUIABTest>();
        m["EasierFirstLevelABTest"] = Plain<EasierFirstLevelABTest>();
        m["FallSpeedAndDieDelayABTest"] = Plain<FallSpeedAndDieDelayABTest>();
        m["FasterDifficultyIncreaseABTest"] = Plain<FasterDifficultyIncreaseABTest>();
        m["FiveBlocksMinABTest"] = Plain<FiveBlocksMinABTest>();
        m["NearMissABTest"] = Plain<NearMissABTest>();
        m["NewCoyoteTimeABTest"] = Plain<NewCoyoteTimeABTest>();
        m["NewDesctructionABTest"] = Plain<NewDesctructionABTest>();
        m["NewEndLevelUIABTest"] = Plain<NewEndLevelUIABTest>();
        m["NewFeverABTest"] = Plain<NewFeverABTest>();
        m["NewJumpingABTest"] = Plain<NewJumpingABTest>();
        m["NewLookABest"] = Plain<NewLookABest>();
        m["NewProgressionCurveABTest"] = Plain<NewProgressionCurveABTest>();
        m["NewScoreSystemABTest"] = Plain<NewScoreSystemABTest>();
        m["NewShopButtonABTest"] = Plain<NewShopButtonABTest>();
        m["NewTowersABTest"] = Plain<NewTowersABTest>();
        m["PerfectABTest"] = Plain<PerfectABTest>();
        m["PowerupABTest"] = Plain<PowerupABTest>();
        m["ReducedPowerupChanceABTest"] = Plain<ReducedPowerupChanceABTest>();
        m["ResettingPerfectABTest"] = Plain<ResettingPerfectABTest>();
        m["RewardEveryTwoLevelABTest"] = Plain<RewardEveryTwoLevelABTest>();
        m["SpinningWheelABTest"] = Plain<SpinningWheelABTest>();
        m["ThirtyFourtyFiveThreeABTest"] = Plain<ThirtyFourtyFiveThreeABTest>();
        m["ThirtyThirtyThreeABTest"] = Plain<ThirtyThirtyThreeABTest>();
        m["ThreeBlocksMinABTest"] = Plain<ThreeBlocksMinABTest>();
        m["UpdatedProgressionCurveABTest"] = Plain<UpdatedProgressionCurveABTest>();
        m["WinningSpreeABTest"] = Plain<WinningSpreeABTest>();
        // This maker takes scene references, which are read when it runs and not when the map is
        // built. The tower, screens and cameras must therefore already be in `o` and `x`.
        m["AccelerationABTest"] = [](GameObject* go, const GameSceneObjects& o, const ExperimentObjects& x,
                                     const nlohmann::json&, const std::string&) -> ABTest* {
            auto* t = go->AddComponent<AccelerationABTest>();
            t->InertialVirtualCamera = x.inertialCamera;
            t->GenerationManager = o.tower.generation;
            return t;
        };
        // Works with the same inertial camera object as AccelerationABTest, not with a second one.
        m["InertialBreakingABTest"] = [](GameObject* go, const GameSceneObjects& o,
                                         const ExperimentObjects& x, const nlohmann::json&,
                                         const std::string&) -> ABTest* {
            auto* t = go->AddComponent<InertialBreakingABTest>();
            t->InertialVirtualCamera = x.inertialCamera;
            t->GenerationManager = o.tower.generation;
            return t;
        };
        m["CameraABTest"] = [](GameObject* go, const GameSceneObjects& o, const ExperimentObjects& x,
                               const nlohmann::json& row, const std::string& file) -> ABTest* {
            auto* t = go->AddComponent<CameraABTest>();
            t->Camera = x.wideCamera;
            t->GenerationManager = o.tower.generation;
            t->Background = x.background;
            // The result is ignored on purpose of the default: if the row has no usable
            // "BackgroundScale", the component keeps its own.
            ReadVector3(row, "BackgroundScale", t->BackgroundScale, file);
            return t;
        };
        m["CryatalShopABTest"] = [](GameObject* go, const GameSceneObjects& o, const ExperimentObjects&,
                                    const nlohmann::json&, const std::string&) -> ABTest* {
            auto* t = go->AddComponent<CryatalShopABTest>();
            t->ShopButton = o.shopButton;
            t->CrystalText = o.crystalText;
            t->CrystalsIcon = o.crystalsIcon;
            return t;
        };
        m["DieOneHitObstacleABTest"] = Plain<DieOneHitObstacleABTest>();
        m["DramaticCameraABTest"] = [](GameObject* go, const GameSceneObjects& o, const ExperimentObjects& x,
                                       const nlohmann::json&, const std::string&) -> ABTest* {
            auto* t = go->AddComponent<DramaticCameraABTest>();
            t->FollowCameraNewUI = x.followCameraNewUI;
            t->GenerationManager = o.tower.generation;
            return t;
        };
        m["ShopABTest"] = [](GameObject* go, const GameSceneObjects& o, const ExperimentObjects&,
                             const nlohmann::json&, const std::string&) -> ABTest* {
            auto* t = go->AddComponent<ShopABTest>();
            t->ShopButton = o.shopButton;
            return t;
        };
        m["ShorterLevelsABTest"] = [](GameObject* go, const GameSceneObjects&, const ExperimentObjects&,
                                      const nlohmann::json& row, const std::string& file) -> ABTest* {
            auto* t = go->AddComponent<ShorterLevelsABTest>();
            ReadLevelRows(row, file, t->LevelProgressRequirements);
            return t;
        };
        // The most tunable experiment: its row can set the distance, single switches and coyote
        // times as well as a level list, and what the row leaves out keeps the component's own
        // value.
        m["NewRotationABTest"] = [](GameObject* go, const GameSceneObjects& o, const ExperimentObjects& x,
                                    const nlohmann::json& row, const std::string& file) -> ABTest* {
            auto* t = go->AddComponent<NewRotationABTest>();
            t->FollowCamera = x.followCamera;
            t->GenerationManager = o.tower.generation;
            // This experiment holds the plane's object where the others hold its transform, hence
            // the null check before going through the pointer.
            if (x.background) t->Background = x.background->GetGameObject();
            ReadField(row, "GenerationDistance", t->GenerationDistance, file, 1.0f, 1000.0f);
            ReadField(row, "UseNewGradients", t->UseNewGradients, file);
            ReadField(row, "ChangeCamera", t->ChangeCamera, file);
            ReadField(row, "UseManualGeneration", t->UseManualGeneration, file);
            ReadField(row, "UseFirstBlockDelayDeath", t->UseFirstBlockDelayDeath, file);
            ReadField(row, "UseNewLevelTransition", t->UseNewLevelTransition, file);
            ReadField(row, "UseNewBallBounce", t->UseNewBallBounce, file);
            ReadField(row, "UseNewRotation", t->UseNewRotation, file);
            ReadField(row, "UseNewCoyoteTime", t->UseNewCoyoteTime, file);
            ReadField(row, "MinCoyoteTime", t->MinCoyoteTime, file, 0.0f, 5.0f);
            ReadField(row, "MaxCoyoteTime", t->MaxCoyoteTime, file, 0.0f, 5.0f);
            // The level list is optional here, so it is read only when the row has one;
            // ShorterLevelsABTest reads its list without asking.
            if (row.contains("LevelProgressRequirements"))
                ReadLevelRows(row, file, t->LevelProgressRequirements);
            return t;
        };
        return m;
    }();
    return makers;
}

// Fills `rows` and `rowData` in step, so entry i of both describes the same row; a skipped row
// goes into neither. The pointers lead into `j`, which must stay alive and unchanged while they
// are used.
std::vector<CohortRow> ReadRows(const nlohmann::json& j, const std::string& file,
                                std::vector<const nlohmann::json*>& rowData) {
    std::vector<CohortRow> rows;
    auto it = j.find("Experiments");
    if (it == j.end() || !it->is_array()) {
        engine::Log::Warningf("Data file '{}' has no \"Experiments\" list; only the baseline applies", file);
        return rows;
    }
    for (const nlohmann::json& r : *it) {
        CohortRow row;
        // The object test comes first so that the member lookups run only on objects. An empty
        // cohort name counts as missing.
        if (!r.is_object() || !engine::JsonMember(r, "Experiment", row.Experiment) ||
            !engine::JsonMember(r, "Cohort", row.Cohort) || row.Cohort.empty()) {
            engine::Log::Warningf(
                "Data file '{}': a row without an \"Experiment\" and a \"Cohort\" name is skipped", file);
            continue;
        }
        // Rejecting unknown names here is what lets BuildExperimentsFrom look up the maker with
        // at() without it throwing.
        if (!Makers().contains(row.Experiment)) {
            engine::Log::Warningf("Data file '{}': unknown experiment '{}' skipped", file, row.Experiment);
            continue;
        }
        rows.push_back(std::move(row));
        rowData.push_back(&r);
    }
    return rows;
}

}  // namespace

const std::vector<std::string>& ExperimentClassNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, maker] : Makers()) n.push_back(name);
        return n;
    }();
    return names;
}

// Reads the table afresh on each call, so its warnings come again too. Without a usable table the
// list is just the built-in names below.
std::vector<std::string> KnownCohorts() {
    std::vector<std::string> cohorts;
    // Keeps the first occurrence and drops later ones: rows for A, B, A give A, B.
    auto add = [&cohorts](const std::string& c) {
        if (std::find(cohorts.begin(), cohorts.end(), c) == cohorts.end()) cohorts.push_back(c);
    };
    if (auto j = LoadJsonAsset(COHORTS_FILE); j && j->is_object()) {
        std::vector<const nlohmann::json*> data;
        for (const CohortRow& r : ReadRows(*j, COHORTS_FILE, data)) add(r.Cohort);
    }
    // A name the table already gave keeps its earlier place and is not added again here.
    for (const char* c : {"Control 1", "Control 2", "30/45/3", "45/30/3", "45/45/3", "60/30/3", "60/45/3",
                          "30/30/3/0", "30/45/3/0", "45/30/3/0", "45/45/3/0", "60/30/3/0", "60/45/3/0",
                          "NoDecals", "NoBreaking", TowerPartBehaviour::NO_FALLING_APART_COHORT})
        add(c);
    return cohorts;
}

// Holds the parsed document for the whole build, since the rows are used through pointers into it.
// An empty file name skips the load, and with it any warning about a missing file.
void BuildExperiments(engine::Scene& scene, GameSceneObjects& o, const std::string& file) {
    std::optional<nlohmann::json> j;
    if (!file.empty()) j = LoadJsonAsset(file);
    BuildExperimentsFrom(scene, o, j ? &*j : nullptr, file);
}

void BuildExperimentsFrom(engine::Scene& scene, GameSceneObjects& o, const nlohmann::json* table,
                          const std::string& file) {
    // Cleared before the camera lookup, which calls find() on the table and expects an object.
    if (table && !table->is_object()) {
        engine::Log::Warningf("Data file '{}' is not a JSON object; only the baseline applies", file);
        table = nullptr;
    }
    const ExperimentObjects x = BuildExperimentObjects(scene, o, table, file);

    // The manager first: the experiments subscribe to it when they wake, and its first update
    // (which sets an ad cohort's pacing) comes before theirs.
    GameObject* root = scene.CreateGameObject("AB Tests");
    o.abTests = root->AddComponent<ABTestsManager>();

    auto* baseline = scene.CreateGameObject("AB2 Control", root->GetTransform())->AddComponent<AB2Control>();
    // Without a game camera the component's own default for this reference stays.
    if (o.look.gameCamera) baseline->VirtualCamera = o.look.gameCamera->GetGameObject();
    baseline->SuperCamera = x.superCamera;
    baseline->GenerationManager = o.tower.generation;
    baseline->Background = x.background;
    baseline->ShopButton = o.shopButton;
    baseline->CrystalText = o.crystalText;
    baseline->CrystalsIcon = o.crystalsIcon;
    o.baseline = baseline;

    // The cameras, the background, the manager and the baseline exist by now; only the table's
    // experiments are left out.
    if (!table) return;
    std::vector<const nlohmann::json*> rowData;
    const std::vector<CohortRow> rows = ReadRows(*table, file, rowData);
    // Each row gets its own object, so two rows naming the same class with different cohorts give
    // two separate components.
    for (size_t i = 0; i < rows.size(); ++i) {
        GameObject* go = scene.CreateGameObject(rows[i].Experiment, root->GetTransform());
        ABTest* test = Makers().at(rows[i].Experiment)(go, o, x, *rowData[i], file);
        // Set after the component is added, which works because nothing wakes before the build
        // scope closes. Outside such a scope the experiment could wake without its cohort name.
        test->CohortName = rows[i].Cohort;
    }
}

}  // namespace vornak::scene
