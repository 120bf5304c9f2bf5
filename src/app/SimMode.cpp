// `vornak sim`: the game headless with the bot at the finger, as fast as the machine allows,
// with a fixed frame time of 1/60 s. It prints one line per event and a one-line JSON summary
// at the end. The same seed and skill print the same lines.

#include <chrono>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "app/Bot.h"
#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "app/SimRun.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "tower/TowerDump.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

// Resident memory of the process in MB (0 where /proc is not there).
double ResidentMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0.0;
    long pages = 0, resident = 0;
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return ok ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
              : 0.0;
}

// Prints what the run does, and counts it.
class SimReporter : public Behaviour {
public:
    SimStats* Stats = nullptr;
    bool Print = true;

    void OnEnable() override {
        auto* gm = GameManager::Instance();
        gm->OnGameStart.Add<&SimReporter::Started>(this);
        auto* vm = VornakManager::Instance();
        vm->OnDie.Add<&SimReporter::Died>(this);
        vm->OnRevive.Add<&SimReporter::Revived>(this);
        vm->OnFinishReached.Add<&SimReporter::Finished>(this);
    }
    void OnDisable() override {
        if (auto* gm = GameManager::Instance()) gm->OnGameStart.Remove<&SimReporter::Started>(this);
        if (auto* vm = VornakManager::Instance()) {
            vm->OnDie.Remove<&SimReporter::Died>(this);
            vm->OnRevive.Remove<&SimReporter::Revived>(this);
            vm->OnFinishReached.Remove<&SimReporter::Finished>(this);
        }
    }

private:
    void Line(const std::string& s) const {
        if (Print) std::printf("frame %ld: %s\n", Time::frameCount, s.c_str());
    }
    void Started() {
        int level = LevelManager::Instance()->Level();
        if (deadBefore) {
            ++Stats->restarts;
            Line(fmt::format("restart of level {}", level));
        } else {
            Line(fmt::format("level {} start", level));
        }
        deadBefore = false;
    }
    void Died(Vector3 at) {
        ++Stats->deaths;
        deadBefore = true;
        Line(fmt::format("death at height {:.2f} (score {})", at.y, ScoreManager::Instance()->Score()));
    }
    void Revived() {
        ++Stats->revivals;
        deadBefore = false;
        Line("revival");
    }
    void Finished() {
        ++Stats->levelsCompleted;
        // On standard error, so the event lines and the summary stay the same run to run; the
        // soak reads it to see that memory stays flat over long play.
        std::fprintf(stderr, "sim: rss %.1f MB after level %d (%d deaths)\n", ResidentMb(),
                     Stats->levelsCompleted, Stats->deaths);
        Stats->score = ScoreManager::Instance()->Score();
        Line(fmt::format("level {} completed (score {}, crystals {})", LevelManager::Instance()->Level(),
                         ScoreManager::Instance()->Score(), Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0)));
    }
    bool deadBefore = false;
};

// The whole tower of the first level, as the run will meet it. The generator builds only a
// stretch ahead of the ball, so a dump of the running game showed what was built so far; this
// builds the same game apart, lets the generator go on to the finish, prints it and throws the
// game away, so the run that follows is the same with or without the dump.
void DumpWholeTower(const SimSettings& s) {
    const bool memoryOnly = !Store::IsOpen();
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
        scene::BuildGameScene(scene, options);
        // Seen from everywhere, the level is generated to its finish in the first frames.
        if (GenerationManager* gen = scene.FindObjectOfType<GenerationManager>()) gen->spawnDistance = 1.0e6f;
        for (int i = 0; i < 3; ++i) scene.Step(1.0f / 60.0f);
        PrintTower(scene);
    }
    Input::Reset();
    Time::Reset();
    // What the thrown-away game wrote must not change the run (a throw-away store only).
    if (memoryOnly) Store::DeleteAll();
}

}  // namespace

SimStats RunGameSim(const SimSettings& s) {
    SimStats stats;
    const auto wallStart = std::chrono::steady_clock::now();
    if (s.dumpTower) DumpWholeTower(s);
    Time::Reset();
    Input::Reset();
    Screen::width = 540;
    Screen::height = 960;
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        {
            Scene::BuildScope build(scene);
            auto* reporter = scene.CreateGameObject("Sim Reporter")->AddComponent<SimReporter>();
            reporter->Stats = &stats;
            reporter->Print = s.print;
            auto* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Skill = s.skill;
            bot->Seed = s.seed;
            bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
        }
        const float frame = 1.0f / 60.0f;
        const long limit = s.frames > 0 ? s.frames : s.levels * 60L * 60L * 4L;
        while (stats.frames < limit) {
            scene.Step(frame);
            ++stats.frames;
            if (s.levels > 0 && stats.levelsCompleted >= s.levels) break;
        }
        stats.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : 0;
        stats.level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 0;
        stats.simSeconds = stats.frames * frame;
    }
    Input::Reset();
    stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return stats;
}

int RunSim(const Options& o) {
    // A tuning run plays from a fresh game in memory and never moves the player's progress,
    // unless a save folder was asked for.
    if (!o.dataDir.empty()) OpenStore(o);
    SimSettings s;
    s.seed = o.seed;
    s.skill = o.skill;
    s.frames = o.frames;
    s.levels = o.levels;
    if (s.frames <= 0 && s.levels <= 0) s.levels = 1;
    s.dumpTower = o.dumpTower;
    s.ads = o.ads;
    s.cohort = o.cohort;
    SimStats st = RunGameSim(s);
    Store::Save();
    std::fprintf(stderr, "sim: rss %.1f MB at the end (%d deaths)\n", ResidentMb(), st.deaths);
    std::printf(
        "{\"levels_completed\":%d,\"deaths\":%d,\"revivals\":%d,\"restarts\":%d,\"score\":%d,\"level\":%d,"
        "\"frames\":%ld,\"sim_seconds\":%.2f,\"wall_seconds\":%.3f}\n",
        st.levelsCompleted, st.deaths, st.revivals, st.restarts, st.score, st.level, st.frames, st.simSeconds,
        st.wallSeconds);
    return 0;
}

}  // namespace vornak::app
