/*
 * Assembles the whole game scene in one pass and hands back pointers to its main parts. Everything
 * is created inside a build scope, so components can be given their references after they are
 * added and wake together at the end. The order carries the dependencies: managers, ball, camera
 * target, tower, screens, cameras, run controller, and finally the experiments, with each step
 * reading what earlier ones stored in the shared result. Built-in skins and settings stand in
 * where data files are switched off or unusable, and the run data file is laid over the controller
 * just before the experiments are added.
 */
#include "scene/GameScene.h"

#include "scene/ui/Screens.h"

#include <cmath>
#include <utility>

#include "ball/JumpingBehaviour.h"
#include "ball/PerfectManager.h"
#include "ball/UpdatePerfectBehaviour.h"
#include "ball/UpdateProgressBehaviour.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "experiments/showGDPR.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIResources.h"
#include "platform/ui/UIShaders.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraTargetBehaviour.h"
#include "presentation/DeathShakeBehaviour.h"
#include "presentation/HapticManager.h"
#include "scene/BackgroundPictures.h"
#include "scene/BallTemplate.h"
#include "scene/Experiments.h"
#include "scene/JsonData.h"
#include "scene/LevelData.h"
#include "scene/Soundtrack.h"
#include "scene/StartView.h"
#include "shop/WinningSpreePanel.h"
#include "skins/ModelSelectorBehaviour.h"
#include "skins/SkinSelectorBehaviour.h"
#include "skins/SkinSpriteResolver.h"
#include "skins/SkinsManager.h"
#include "tower/DestroyManager.h"
#include "tower/generation/GenerationManager.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak::scene {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vector3;

namespace {

// The run controller's switches by their names, for the data file.
struct SwitchRef {
    // The key in the data file, compared exactly.
    const char* name;
    // A pointer to member, so one loop can write any of the switches on whichever controller it is
    // given.
    bool VornakManager::*field;
};
// Drives both the reading of switches and the check for unknown keys, so a new plain switch needs
// only one line here. UseNewTowerColors and UseGradient are absent because they go through
// setters, and LoadRunData handles them by name.
constexpr SwitchRef SWITCHES[] = {
    {"ResetPerfectOnLevelEnd", &VornakManager::ResetPerfectOnLevelEnd},
    {"UseNewEndLevelUI", &VornakManager::UseNewEndLevelUI},
    {"UseFasterDifficultyIncrease", &VornakManager::UseFasterDifficultyIncrease},
    {"UseDelayedSegmentBreak", &VornakManager::UseDelayedSegmentBreak},
    {"UseNewJumping", &VornakManager::UseNewJumping},
    {"UseNewDesctruction", &VornakManager::UseNewDesctruction},
    {"UseRotationModifier", &VornakManager::UseRotationModifier},
    {"UseAcceleration", &VornakManager::UseAcceleration},
    {"UseInertialBreaking", &VornakManager::UseInertialBreaking},
    {"UseNewScoreSystem", &VornakManager::UseNewScoreSystem},
    {"UseNewShopButton", &VornakManager::UseNewShopButton},
    {"UseWinningSpree", &VornakManager::UseWinningSpree},
    {"UseNewUI", &VornakManager::UseNewUI},
    {"UseAutoFever", &VornakManager::UseAutoFever},
    {"UseNewRotation", &VornakManager::UseNewRotation},
    {"UseNewBallBounce", &VornakManager::UseNewBallBounce},
    {"UseFirstBlockDelayDeath", &VornakManager::UseFirstBlockDelayDeath},
    {"UseManualGeneration", &VornakManager::UseManualGeneration},
    {"UseNewLevelTransition", &VornakManager::UseNewLevelTransition},
    {"UseMap", &VornakManager::UseMap},
};

// Spreads eight colours over all the roles a skin fills: the flat colours reuse them, so buttons
// and completed marks take the ball's colour, and the tower and background pairs become gradients.
SkinPtr MakeSkin(const char* name, Color ball, Color obstacle, Color perfect, Color towerTop,
                 Color towerBottom, Color backTop, Color backBottom, Color text) {
    auto s = std::make_shared<Skin>(name);
    // For the secondary text, the scaling by 0.8 is meant for red, green and blue, and the added
    // 0.2 alpha makes up what an opaque colour loses by it. Coral's text of 0.25, 0.2, 0.3 becomes
    // 0.2, 0.16, 0.24.
    s->Colors = {
        {SkinColorType::Ball, ball},
        {SkinColorType::Obstacle, obstacle},
        {SkinColorType::Perfect, perfect},
        {SkinColorType::DefaultTower, towerTop},
        {SkinColorType::TextMain, text},
        {SkinColorType::TextSecondary, text * 0.8f + Color(0, 0, 0, 0.2f)},
        {SkinColorType::TextScore, text},
        {SkinColorType::ButtonMain, ball},
        {SkinColorType::ButtonSecondary, towerTop},
        {SkinColorType::NotCompleted, text},
        {SkinColorType::Completed, ball},
        {SkinColorType::UIBackground, backBottom},
        {SkinColorType::UIForeground, text},
    };
    // Blends from the first colour at 0 to the second at 1. Both alpha keys are 1, so the gradient
    // is opaque along its whole length.
    auto gradient = [](Color a, Color b) {
        engine::Gradient g;
        g.SetKeys({{a, 0.0f}, {b, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
        return g;
    };
    // NewTower is the Tower gradient turned round, from the bottom colour to the top one.
    s->Gradients = {
        {SkinColorType::Tower, gradient(towerTop, towerBottom)},
        {SkinColorType::NewTower, gradient(towerBottom, towerTop)},
        {SkinColorType::Background, gradient(backTop, backBottom)},
    };
    return s;
}

// Makes a one-shot effect that stays quiet until something plays it: no start on waking, no loop
// and no steady emission, only a single burst of `burst` particles at time zero.
GameObject* MakeParticles(Scene& scene, const char* name, Color color, int burst) {
    GameObject* go = scene.CreateGameObject(name);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->PlayOnAwake = false;
    ps->Loop = false;
    ps->Duration = 0.5f;
    ps->RateOverTime = 0.0f;
    ps->Bursts.push_back({0.0f, burst});
    ps->Shape = engine::ParticleShape::Sphere;
    ps->Radius = 0.3f;
    ps->StartLifetime = engine::MinMax(0.4f, 0.8f);
    ps->StartSpeed = engine::MinMax(3.0f, 7.0f);
    ps->StartSize = engine::MinMax(0.15f, 0.35f);
    // Both ends of the colour range are equal, so the particles do not vary in colour.
    ps->StartColor = ps->StartColor2 = color;
    ps->GravityModifier = 1.0f;
    // Particles move in world space, so those already in flight do not follow the object if it is
    // moved.
    ps->Space = engine::SimulationSpace::World;
    // The limit equals one burst. Particles live up to 0.8 seconds, so a replay sooner than that
    // shares the limit with those still alive.
    ps->SetMaxParticles(burst);
    auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
    // Its own copy: the death explosion recolours it with the skin.
    renderer->SetSharedMaterial(engine::Material::Copy(*engine::ParticleSystemRenderer::DefaultMaterial()));
    return go;
}

}  // namespace

// The palettes used when no skin files are loaded. Each call makes new skins, so changing one does
// not touch those from another call.
std::vector<SkinPtr> DefaultSkins() {
    // Ball and obstacle differ in lightness as well as hue in every palette, so the obstacles
    // read at a glance also without colour vision.
    return {
        MakeSkin("Coral", Color(0.96f, 0.36f, 0.42f), Color(0.12f, 0.12f, 0.16f), Color(1.0f, 0.85f, 0.2f),
                 Color(0.98f, 0.78f, 0.55f), Color(0.95f, 0.55f, 0.45f), Color(0.99f, 0.91f, 0.82f),
                 Color(0.98f, 0.72f, 0.62f), Color(0.25f, 0.2f, 0.3f)),
        MakeSkin("Lagoon", Color(1.0f, 0.8f, 0.25f), Color(0.08f, 0.1f, 0.18f), Color(1.0f, 0.45f, 0.25f),
                 Color(0.45f, 0.85f, 0.85f), Color(0.2f, 0.55f, 0.75f), Color(0.8f, 0.95f, 0.97f),
                 Color(0.45f, 0.75f, 0.9f), Color(0.1f, 0.2f, 0.3f)),
        MakeSkin("Orchard", Color(0.95f, 0.3f, 0.25f), Color(0.15f, 0.1f, 0.08f), Color(0.3f, 0.9f, 1.0f),
                 Color(0.7f, 0.9f, 0.45f), Color(0.35f, 0.7f, 0.35f), Color(0.93f, 0.97f, 0.85f),
                 Color(0.7f, 0.88f, 0.6f), Color(0.15f, 0.25f, 0.1f)),
        MakeSkin("Dusk", Color(0.55f, 0.95f, 0.75f), Color(0.05f, 0.05f, 0.08f), Color(1.0f, 0.4f, 0.8f),
                 Color(0.6f, 0.5f, 0.9f), Color(0.35f, 0.25f, 0.6f), Color(0.3f, 0.25f, 0.45f),
                 Color(0.12f, 0.1f, 0.22f), Color(0.95f, 0.92f, 1.0f)),
    };
}

// Lays the data file over the controller's switches and, if one is given, the camera target. It
// returns false only when there is no JSON object to read; a single bad field does not change the
// result.
bool LoadRunData(VornakManager& vornak, CameraTargetBehaviour* cameraTarget, const std::string& file) {
    auto j = LoadJsonAsset(file);
    if (!j) return false;
    if (!j->is_object()) {
        engine::Log::Warningf("Data file '{}' is not a JSON object; using the built-in values", file);
        return false;
    }
    if (auto it = j->find("Switches"); it != j->end() && it->is_object()) {
        // Writes straight into the controller's field through the member pointer, with the name
        // serving as key.
        for (const SwitchRef& s : SWITCHES) ReadField(*it, s.name, vornak.*(s.field), file);
        bool b = false;
        // The setter is called only when the key is present, so a file that does not mention it
        // leaves the controller's state alone.
        if (it->contains("UseNewTowerColors")) {
            ReadField(*it, "UseNewTowerColors", b, file);
            vornak.SetUseNewTowerColors(b);
        }
        if (it->contains("UseGradient")) {
            // The variable still holds the other switch's value; without the reset a true from
            // there could pass into UseGradient when its own value cannot be read.
            b = false;
            ReadField(*it, "UseGradient", b, file);
            vornak.SetUseGradient(b);
        }
        // Goes over the keys actually in the file to report misspelled ones, which the reading
        // above would pass over in silence. Keys that begin with an underscore, such as "_note",
        // are let through without a warning.
        for (auto m = it->begin(); m != it->end(); ++m) {
            bool known =
                m.key() == "UseNewTowerColors" || m.key() == "UseGradient" || m.key().starts_with("_");
            for (const SwitchRef& s : SWITCHES) known = known || m.key() == s.name;
            if (!known) engine::Log::Warningf("Data file '{}': unknown switch '{}' ignored", file, m.key());
        }
    }
    if (auto it = j->find("CameraTarget"); cameraTarget && it != j->end() && it->is_object()) {
        ReadField(*it, "CanBounce", cameraTarget->CanBounce, file);
        ReadField(*it, "LockX", cameraTarget->LockX, file);
        ReadField(*it, "LockY", cameraTarget->LockY, file);
        ReadField(*it, "LockZ", cameraTarget->LockZ, file);
        // Read into a list first, so that the target's offset is replaced as a whole or not at
        // all.
        std::vector<float> offset;
        ReadField(*it, "Offset", offset, file);
        bool inRange = offset.size() == 3;
        // The comparison is false for NaN too, so that is rejected along with large values. [0, 2,
        // -5] is accepted; [0, 2] is refused with a warning; an empty list, as when the key is
        // absent, changes nothing.
        for (float c : offset) inRange = inRange && std::fabs(c) <= 1000.0f;
        if (inRange)
            cameraTarget->Offset = Vector3(offset[0], offset[1], offset[2]);
        else if (!offset.empty())
            WarnBadField(file, "Offset");
    }
    return true;
}

// Builds the scene from the options and returns pointers into it. Parts that the options switch
// off keep the defaults of GameSceneObjects, which is why later steps test some of them before
// use.
GameSceneObjects BuildGameScene(Scene& scene, const GameSceneOptions& options) {
    GameSceneObjects o;
    // Seeded before anything is built, so random draws made during the build repeat for the same
    // seed.
    engine::Random::InitState(options.seed);
    engine::PublisherSdk::SeedAvailability(options.seed);
    // This value stands when the option's text is not recognised, as the warning says.
    engine::AdAvailability availability = engine::AdAvailability::Always;
    if (!engine::PublisherSdk::ParseAdAvailability(options.ads, availability))
        engine::Log::Warningf("Unknown ad availability '{}'; ads are always available", options.ads);
    engine::PublisherSdk::SetAdAvailability(availability);
    engine::PublisherSdk::SetRewardedOutcome(options.rewardedEarned);
    // An empty option leaves the SDK's cohort as it is. A given one is set before the scene is
    // built, and so before any experiment wakes.
    if (!options.cohort.empty()) engine::PublisherSdk::SetPlayerCohort(options.cohort);

    // Skin images are sprites of the interface's resources.
    SetSkinSpriteLoader([](const SpriteRef& r) {
        // Background pictures are asked for first, by path; every other path goes to the
        // interface's resources.
        if (IsBackgroundPicture(r.Path)) return BackgroundPicture(r.Path);
        return engine::UIResources::LoadSprite(r.Path);
    });
    // Declared before the build, so that it runs once the scene has woken: every shader the
    // game draws with is compiled at start, not in the first frame of play that shows it.
    struct ShadersAtStart {
        // Locals are destroyed in reverse order, so the build scope declared below closes first
        // and this runs after it. Moving this declaration under the scope would turn that round.
        ~ShadersAtStart() {
            // With the null backend there is nothing to compile for, so the work is skipped.
            if (engine::RenderBackend::Current().IsNull()) return;
            engine::UIShaders::Get(engine::UIShaders::UI, engine::UIShaders::UI_FILE);
            engine::UIShaders::Get(engine::UIShaders::TEXT, engine::UIShaders::TEXT_FILE);
            engine::RenderBackend::Current().PrepareShaders();
        }
    } shadersAtStart;
    // Lasts until the function returns. References set on a component anywhere below are therefore
    // in place before it wakes.
    Scene::BuildScope build(scene);
    engine::PanelManager::Of(scene);

    // Managers first: everything below finds them when it wakes.
    o.game = scene.CreateGameObject("Game Manager")->AddComponent<GameManager>();
    o.levels = scene.CreateGameObject("Level Manager")->AddComponent<LevelManager>();
    if (options.loadData)
        ConfigureLevels(*o.levels);
    else
        o.levels->LevelProgressRequirements = DefaultLevelRequirements();
    o.score = scene.CreateGameObject("Score Manager")->AddComponent<ScoreManager>();
    o.diamonds = scene.CreateGameObject("Diamonds Manager")->AddComponent<DiamondsManager>();
    o.ads = scene.CreateGameObject("Ads Manager")->AddComponent<AdsManager>();
    // Asks for consent once, at the start of the first game, where the rules want it.
    o.ads->GetGameObject()->AddComponent<showGDPR>();
    o.audio = scene.CreateGameObject("Audio Manager")->AddComponent<AudioManager>();
    BuildSoundtrack(*o.audio);
    o.haptics = scene.CreateGameObject("Haptic Manager")->AddComponent<HapticManager>();
    o.skins = scene.CreateGameObject("Skins Manager")->AddComponent<SkinsManager>();
    if (options.loadData) o.skins->MutableSkins() = LoadSkinFiles();
    // One test covers both cases: data switched off, and data that yielded no skin at all.
    if (o.skins->Skins().empty()) o.skins->MutableSkins() = DefaultSkins();
    o.skins->_lerpTime = 1.5f;

    o.fever = scene.CreateGameObject("Perfect Manager")->AddComponent<PerfectManager>();
    o.fever->PerfectSound = engine::SoundBank::Get().Fever;

    engine::Transform* jumpingObject = nullptr;
    if (options.buildBall) {
        // The same settings go to the ball and, through ModelRadius, to its look, so the visible
        // model matches the loaded tuning.
        const BallSettings ballSettings = options.loadData ? BallSettings::Load() : BallSettings();
        BallObjects ball = BuildBall(scene, ballSettings);
        o.ballLook = DressBall(scene, ball, ballSettings.ModelRadius);
        o.ball = ball.ball;
        o.breaker = ball.breaker;
        jumpingObject = ball.jumpingObject;
        o.fever->PerfectTarget = ball.model;
        o.ball->AddComponent<UpdatePerfectBehaviour>();
        o.ball->AddComponent<UpdateProgressBehaviour>();
    } else {
        // A stand-in the camera target and the generator follow, resting on the tower's top.
        o.ball = scene.CreateGameObject("Ball");
        o.ball->GetTransform()->SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    }

    GameObject* targetObject = scene.CreateGameObject("Camera Target");
    o.cameraTarget = targetObject->AddComponent<CameraTargetBehaviour>();
    o.cameraTarget->Target = o.ball->GetTransform();
    // Only a starting value: the "CameraTarget" section of the run data may change it further
    // down.
    o.cameraTarget->CanBounce = false;
    if (options.buildBall) o.cameraTarget->Ball = o.ball->GetComponent<JumpingBehaviour>();

    // Comes after the ball and the camera target, because the tower needs the transforms of both.
    if (options.buildTower) {
        TowerBuildOptions t;
        t.useObjectPool = options.useObjectPool;
        t.loadData = options.loadData;
        t.target = o.ball->GetTransform();
        t.deletionParent = targetObject->GetTransform();
        o.tower = BuildTower(scene, t);
        // Cut pieces go once the ball has left them behind.
        scene.CreateGameObject("Destroy Manager")->AddComponent<DestroyManager>()->DeletionPoint =
            o.tower.deletionPoint;
    }
    // Null when the ball was not built or its look has no selector. This has to wait until here,
    // since the generator exists only once the tower is built.
    if (ModelSelectorBehaviour* selector = o.ballLook.modelSelector) {
        selector->CameraTarget = o.cameraTarget;
        selector->GenerationManager = o.tower.generation;
        // A sphere already in place before these references were set is given them now.
        if (selector->SphereObject) selector->SetGenManagerAndCameraTarget(selector->SphereObject);
    }
    o.fever->DestroyAnimationPrefab = DestroyAnimationTemplate();

    // The interface: panels before the run controller, which finds them when it wakes.
    o.canvas = scene.CreateGameObject("Canvas");
    // The whole reference layout stays on every screen shape (a landscape window too); the
    // canvas grows along the longer side.
    o.canvas->AddComponent<engine::Canvas>()->MatchMode = engine::Canvas::ScreenMatchMode::Expand;
    engine::Transform* ui = o.canvas->GetTransform();
    o.inputPanel = scene.CreateGameObject("Input Panel", ui)->AddComponent<InputPanel>();
    {
        engine::UIFactory factory(scene);
        // The screens stand above the ads' banner strip at the bottom, which lies over the
        // game: nothing of theirs goes under it.
        engine::UIPlace safe = engine::UIPlace::Fill();
        // With the pivot at the top edge, the negative height is taken off the bottom alone. On a
        // canvas 1920 high, a strip of 100 would leave the screens the upper 1820; a centred pivot
        // would take 50 from each end.
        safe.pivot = {0.5f, 1.0f};
        safe.size = {0.0f, -engine::PlaceholderAds::BANNER_HEIGHT};
        engine::Transform* screensRoot = factory.Rect("Screens", ui, safe)->GetTransform();
        // The builders work on the same result object, and the panels and buttons they store in it
        // are read below by the fever manager, the start view and the experiments.
        ScreenContext screens{scene, factory, screensRoot, o, options};
        BuildLocalization(screens);
        BuildPlayScreens(screens);
        BuildStartScreens(screens);
        BuildRewardScreens(screens);
        BuildMapScreen(screens);
        BuildEndScreens(screens);
        BuildShopScreens(screens);
        BuildCornerControls(screens);
        BuildDevScreens(screens);
        if (options.dev) BuildCreatorScreens(screens);
        // Over the creator, which opens with a developer run too.
        BuildExperimentScreens(screens);
    }
    // The fever manager is created long before the panels, so this link can only be made now.
    o.fever->perfectPanel = o.perfectPanel;

    // The run controller's scene references.
    o.finishCamera = scene.CreateGameObject("Finish Camera");
    // Both finish cameras start switched off; the run controller receives them further down.
    o.finishCamera->SetActive(false);
    o.newFinishCamera = scene.CreateGameObject("New Finish Camera");
    o.newFinishCamera->SetActive(false);
    // Must come before the start view, which takes the camera brain from it, and before the
    // experiments, whose cameras copy the game camera's target.
    o.look = BuildLook(scene, targetObject->GetTransform(), o.finishCamera, o.newFinishCamera);
    o.startView = BuildStartView(scene, targetObject->GetTransform(), o.startPanel, o.look.brain);
    // The skins at hand in the developer overlay.
    SkinSelectorBehaviour::Create(scene);
    if (options.dev) BuildTestPanels(scene, o);
    o.gradient = scene.CreateGameObject("Gradient");
    o.gradient->SetActive(false);
    GameObject* positive = MakeParticles(scene, "Positive Die Particles", Color(1.0f, 1.0f, 1.0f, 1.0f), 24);
    GameObject* explosion = MakeParticles(scene, "Die Particles", Color(1.0f, 1.0f, 1.0f, 1.0f), 48);

    // Created after the panels it looks up, the cameras, the tower and the particles, all of which
    // it is given below.
    o.vornak = scene.CreateGameObject("Vornak Manager")->AddComponent<VornakManager>();
    VornakManager& vm = *o.vornak;
    const engine::SoundBank& sounds = engine::SoundBank::Get();
    vm.Beeps = AudioPack(sounds.Beeps);
    vm.DeathSound = sounds.Death;
    vm.LevelCompleteSound = sounds.LevelComplete;
    vm.PositiveDieParticles = positive->GetComponent<engine::ParticleSystem>();
    vm.DieParticles = explosion->GetComponent<engine::ParticleSystem>();
    vm.FinishCamera = o.finishCamera;
    vm.NewFinishCamera = o.newFinishCamera;
    vm.CameraTarget = o.cameraTarget;
    vm.Cylinder = o.tower.cylinder;
    vm.GenerationManager = o.tower.generation;
    vm.Gradient = o.gradient;
    vm.JumpingObject = jumpingObject ? jumpingObject : o.ball->GetTransform();
    // After the built-in references and before the baseline, so the file's switches replace the
    // controller's defaults and the experiments still have the last word.
    if (options.loadData) LoadRunData(vm, o.cameraTarget);
    if (o.look.effects) o.look.effects->GetGameObject()->AddComponent<DeathShakeBehaviour>();
    // Last: the baseline applies itself over the scene's values when it wakes.
    BuildExperiments(scene, o, options.loadData ? COHORTS_FILE : "");
    return o;
}

}  // namespace vornak::scene
