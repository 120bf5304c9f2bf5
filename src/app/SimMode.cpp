// `vornak sim`: the game headless with the bot at the finger, as fast as the machine allows,
// with a fixed frame time of 1/60 s. It prints one line per event and a one-line JSON summary
// at the end. The same seed and skill print the same lines.

#include <chrono>
#include <cstdio>
#include <string>

#include "app/Bot.h"
#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "app/Replay.h"
#include "app/RingCounter.h"
#include "app/RunReporter.h"
#include "app/SimDigest.h"
#include "app/SimRun.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/JsonRead.h"
#include "platform/host/Language.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "scene/ShopModels.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ShopItemsBehaviour.h"
#include "shop/ShopPanel.h"
#include "tower/TowerDump.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::app {

using namespace vornak::engine;

std::string DigestCommand(const SimSettings& s) {
    std::string c = "vornak";
    if (s.ads != "always") c += " --ads " + s.ads;
    if (!s.cohort.empty()) c += " --cohort " + s.cohort;
    c += fmt::format(" sim --levels {} --seed {} --skill {}", s.levels, s.seed, s.skill);
    if (s.frames > 0) c += fmt::format(" --frames {}", s.frames);
    return c;
}

bool WriteDigestFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool SelectModelInShop(Scene& scene, const std::string& model) {
    std::vector<ShopItemsBehaviour*> items;
    scene.FindObjectsOfType<ShopItemsBehaviour>(items, true);
    for (ShopItemsBehaviour* item : items) {
        if (item->MeshName != model) continue;
        // Owned, or unlocked: what the player would have earned first.
        if (dynamic_cast<CrystalShopItemBehaviour*>(item)) Store::SetInt(model, 1);
        item->IsOpen = true;
        item->CheckSkin();
        item->ItemButtonClick();
        return Store::GetString(ShopPanel::SELECTED_KEY) == model;
    }
    return false;
}

namespace {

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
    // What the thrown-away game wrote must not change the run (a throw-away store only).
    engine::EngineContext::Reset(memoryOnly ? engine::StoreReset::Erase : engine::StoreReset::Keep);
}

}  // namespace

SimStats RunGameSim(const SimSettings& s) {
    SimStats stats;
    const auto wallStart = std::chrono::steady_clock::now();
    if (s.dumpTower) DumpWholeTower(s);
    engine::EngineContext::Reset(engine::StoreReset::Keep);
    Screen::width = 540;
    Screen::height = 960;
    if (s.player) s.player->BeforeBuild();
    // The store as the run found it goes into the recording before the scene reads it.
    if (s.recorder) s.recorder->Begin();
    const int crystalsBefore = Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0);
    // Nobody watches a sim: the frame is not prepared for drawing at all.
    RenderBackend& previousBackend = RenderBackend::Current();
    RenderBackend::SetCurrent(&RenderBackend::Headless());
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        RingCounter* rings = nullptr;
        {
            Scene::BuildScope build(scene);
            if (s.placeholderAds) PlaceholderAds::Install(scene);
            auto* reporter = scene.CreateGameObject("Sim Reporter")->AddComponent<RunReporter>();
            reporter->Stats = &stats;
            reporter->Print = s.print;
            reporter->Lines = s.lines;
            if (!s.player) {
                auto* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
                bot->Skill = s.skill;
                bot->Seed = s.seed;
                bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
                bot->BuysInShop = s.model.empty();
            }
            if (s.levelStats) rings = scene.CreateGameObject("Ring Counter")->AddComponent<RingCounter>();
        }
        // The first session starts at the end of the first frame, in the level set here.
        if (s.startLevel > 0 && LevelManager::Instance()) LevelManager::Instance()->GoToLevel(s.startLevel);
        const float frame = 1.0f / 60.0f;
        if (!s.model.empty()) {
            // The shop applies the stored model when it wakes in the first frame; the choice
            // comes after that, before the first touch.
            const long next = Time::frameCount + 1;
            const float dt = s.player ? s.player->BeforeFrame(next) : frame;
            if (s.recorder) s.recorder->OnFrame(next, dt, Screen::width, Screen::height, Screen::dpi);
            scene.Step(dt);
            ++stats.frames;
            stats.simSeconds += dt;
            if (!SelectModelInShop(scene, s.model))
                engine::Log::Warningf("sim: the shop could not select the model '{}'", s.model);
        }
        const long limit = s.frames > 0 ? s.frames : s.levels * 60L * 60L * 4L;
        int completedLevel = 0;
        while (stats.frames < limit) {
            const long next = Time::frameCount + 1;
            const float dt = s.player ? s.player->BeforeFrame(next) : frame;
            if (s.recorder) s.recorder->OnFrame(next, dt, Screen::width, Screen::height, Screen::dpi);
            scene.Step(dt);
            ++stats.frames;
            stats.simSeconds += dt;
            if (s.digest)
                s.digest->Frame(scene, objects.ball ? objects.ball->GetTransform() : nullptr, stats.frames);
            if (s.levels > 0 && stats.levelsCompleted >= s.levels) {
                const int at = LevelManager::Instance() ? LevelManager::Instance()->Level() : 1;
                if (completedLevel == 0) {
                    stats.completedSeconds = stats.simSeconds;
                    completedLevel = at;
                    if (!s.bankRewards) break;
                } else if (at != completedLevel || stats.simSeconds - stats.completedSeconds > 30.0) {
                    // The level-passed screens banked the crystals and went on to the next level.
                    break;
                }
            }
            if (s.maxRestarts > 0 && stats.restarts >= s.maxRestarts) break;
        }
        stats.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : 0;
        stats.level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 0;
        if (rings) {
            stats.rings = rings->Rings();
            stats.obstacles = rings->Obstacles();
            stats.tunnelMoves = rings->TunnelMoves();
        }
        stats.model = Store::GetString(ShopPanel::SELECTED_KEY, ShopPanel::DEFAULT_MODEL);
    }
    RenderBackend::SetCurrent(&previousBackend);
    if (s.recorder) s.recorder->End();
    Input::Reset();
    stats.crystalBalance = Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0);
    stats.crystals = stats.crystalBalance - crystalsBefore;
    stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return stats;
}

std::string SimSummary(const SimStats& st, bool withWallTime) {
    std::string out = fmt::format(
        "{{\"levels_completed\":{},\"deaths\":{},\"revivals\":{},\"restarts\":{},\"score\":{},\"level\":{},"
        "\"frames\":{},\"sim_seconds\":{:.2f}",
        st.levelsCompleted, st.deaths, st.revivals, st.restarts, st.score, st.level, st.frames,
        st.simSeconds);
    out += fmt::format(",\"model\":\"{}\",\"crystals\":{}", st.model, st.crystalBalance);
    out += fmt::format(",\"cohort\":{},\"experiments\":{}", JsonDumpSafe(st.cohort),
                       JsonDumpSafe(st.experiments));
    if (withWallTime) out += fmt::format(",\"wall_seconds\":{:.3f}", st.wallSeconds);
    out += "}";
    return out;
}

int RunSim(const Options& o) {
    if (!o.model.empty() && !scene::FindShopModel(o.model)) {
        std::fprintf(stderr, "vornak: unknown model '%s'; the models are: %s\n", o.model.c_str(),
                     scene::ShopModelNameList().c_str());
        return 2;
    }
    // A digest is of a run from a new player's first level: nothing saved is read or written.
    const bool digestRun = !o.digestPath.empty();
    if (digestRun) {
        Store::Close();
        Store::DeleteAll();
    } else if (!o.dataDir.empty()) {
        // A tuning run plays from a fresh game in memory and never moves the player's progress,
        // unless a save folder was asked for.
        OpenStore(o);
    }
    SimDigest digest;
    SimSettings s;
    s.seed = o.seed;
    s.skill = o.skill;
    s.frames = o.frames;
    s.levels = o.levels;
    if (s.frames <= 0 && s.levels <= 0) s.levels = 1;
    s.dumpTower = o.dumpTower;
    s.ads = o.ads;
    s.cohort = o.cohort;
    s.startLevel = o.startLevel;
    if (digestRun) s.digest = &digest;
    s.model = o.model;
    ReplayRecorder recorder;
    if (!o.record.empty()) s.recorder = &recorder;
    std::vector<std::string> lines;
    s.lines = &lines;
    SimStats st = RunGameSim(s);
    if (digestRun) {
        const std::string command = DigestCommand(s);
        if (!WriteDigestFile(o.digestPath, digest.Text(command, st.frames))) {
            std::fprintf(stderr, "vornak: cannot write the digest to %s\n", o.digestPath.c_str());
            return 1;
        }
        std::fprintf(stderr, "vornak: digest %016llx of %ld frames written to %s\n",
                     static_cast<unsigned long long>(digest.Value()), st.frames, o.digestPath.c_str());
    } else {
        Store::Save();
    }
    std::fprintf(stderr, "sim: rss %.1f MB at the end (%d deaths)\n", ResidentMb(), st.deaths);
    std::printf("%s\n", SimSummary(st, true).c_str());
    if (!o.record.empty()) {
        ReplayFile& file = recorder.File();
        file.mode = "sim";
        file.seed = s.seed;
        file.skill = s.skill;
        file.startLevel = s.startLevel;
        file.ads = s.ads;
        file.cohort = s.cohort;
        file.model = s.model;
        file.language = std::string(Language::Name(Language::Current()));
        file.lines = std::move(lines);
        file.summary = SimSummary(st, false);
        std::string error;
        if (!SaveReplay(file, o.record, error)) {
            std::fprintf(stderr, "vornak: the replay was not saved: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace vornak::app
