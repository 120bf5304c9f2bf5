// `vornak sim`: the frame loop headless, with a fixed frame time of 1/60 s, printing what the
// session did. The same seed prints the same lines.

#include <cstdio>
#include <string>

#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "scene/LevelData.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

constexpr float FRAME = 1.0f / 60.0f;

// Prints the session's events as they happen, with the frame they happened in.
class SessionReporter : public Behaviour {
public:
    void OnEnable() override {
        auto* gm = GameManager::Instance();
        gm->OnGameAwake.Add<&SessionReporter::Awoke>(this);
        gm->OnGameStart.Add<&SessionReporter::Started>(this);
        gm->OnGamePause.Add<&SessionReporter::Paused>(this);
        gm->OnGameResume.Add<&SessionReporter::Resumed>(this);
        gm->OnGameEnd.Add<&SessionReporter::Ended>(this);
        LevelManager::Instance()->OnLevelChange().Add<&SessionReporter::LevelChanged>(this);
    }
    void OnDisable() override {
        if (auto* gm = GameManager::Instance()) {
            gm->OnGameAwake.Remove<&SessionReporter::Awoke>(this);
            gm->OnGameStart.Remove<&SessionReporter::Started>(this);
            gm->OnGamePause.Remove<&SessionReporter::Paused>(this);
            gm->OnGameResume.Remove<&SessionReporter::Resumed>(this);
            gm->OnGameEnd.Remove<&SessionReporter::Ended>(this);
        }
        if (auto* lm = LevelManager::Instance())
            lm->OnLevelChange().Remove<&SessionReporter::LevelChanged>(this);
    }

private:
    static void Line(const char* what) { std::printf("frame %ld: %s\n", Time::frameCount, what); }
    void Awoke() { Line("session awake"); }
    void Started() {
        std::printf("frame %ld: session start (level %d, score %d, best %d, crystals %d)\n", Time::frameCount,
                    LevelManager::Instance()->Level(), ScoreManager::Instance()->Score(),
                    ScoreManager::Instance()->BestScore(), Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0));
    }
    void Paused() { Line("session paused"); }
    void Resumed() { Line("session resumed"); }
    void Ended() { Line("session end"); }
    void LevelChanged() {
        std::printf("frame %ld: level change -> %d (progress %.2f)\n", Time::frameCount,
                    LevelManager::Instance()->Level(), LevelManager::Instance()->Progress());
    }
};

// Drives sessions the way the game does without a ball: start at the end of the first frame,
// score and descend while playing, pause and resume, restart, and advance levels.
class SessionDriver : public Behaviour {
public:
    Rng rng{1};
    long frames = 600;

    void Start() override { StartCoroutine(Drive()); }

private:
    Routine Drive() {
        co_await EndOfFrame();
        auto* gm = GameManager::Instance();
        auto* lm = LevelManager::Instance();
        auto* sm = ScoreManager::Instance();
        gm->StartGame();
        long step = 0;
        while (Time::frameCount < frames) {
            co_await WaitSeconds(0.5f);
            ++step;
            if (gm->State != GameState::Playing) continue;
            int points = rng.Range(1, 6);
            sm->IncreaseScore(points);
            float descent = rng.Range(2.0f, 8.0f);
            lm->AddProgress(descent);
            std::printf("frame %ld: +%d points, %.2f descended (score %d, progress %.2f)\n", Time::frameCount,
                        points, descent, sm->Score(), lm->Progress());
            if (step % 9 == 0) {
                gm->PauseGame();
                co_await WaitSeconds(0.25f);
                gm->ResumeGame();
            }
            if (step % 13 == 0) {
                std::printf("frame %ld: restart (score dropped)\n", Time::frameCount);
                sm->SetScore(0);
                gm->RestartGame(0.2f);
            }
            if (lm->GetCurrentProgress() >= lm->GetRequiredProgress(lm->Level())) lm->GoToNextLevel();
        }
    }
};

}  // namespace

int RunSessionSim(const Options& o) {
    if (!OpenStore(o)) return 1;
    Time::Reset();
    Scene scene;
    {
        Scene::BuildScope build(scene);
        scene::ConfigureLevels(*LevelManager::Instance());
        GameManager::Instance();
        ScoreManager::Instance();
        DiamondsManager::Instance();
        scene.CreateGameObject("Session Reporter")->AddComponent<SessionReporter>();
        auto* driver = scene.CreateGameObject("Session Driver")->AddComponent<SessionDriver>();
        driver->rng.Seed(o.seed);
        driver->frames = o.frames > 0 ? o.frames : 600;
    }
    const long frames = o.frames > 0 ? o.frames : 600;
    for (long f = 0; f < frames; ++f) scene.Step(FRAME);

    // Written values read back from the store itself.
    Store::Save();
    std::printf(
        "store: BestScore=%d Progress=%.2f Crystals=%d\n", Store::GetInt(ScoreManager::BEST_SCORE_KEY, 0),
        Store::GetFloat(LevelManager::PROGRESS_KEY, 0.0f), Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0));
    std::printf("{\"frames\":%ld,\"level\":%d,\"score\":%d,\"best\":%d}\n", frames,
                LevelManager::Instance()->Level(), ScoreManager::Instance()->Score(),
                ScoreManager::Instance()->BestScore());
    return 0;
}

}  // namespace vornak::app
