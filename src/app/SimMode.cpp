// `vornak sim`: the game headless with the bot at the finger, as fast as the machine allows,
// with a fixed frame time of 1/60 s. It prints one line per event and a one-line JSON summary
// at the end. The same seed and skill print the same lines.

#include <chrono>
#include <cstdio>
#include <string>

#include "app/Bot.h"
#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "app/SimDigest.h"
#include "app/SimRun.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderBackend.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "scene/ShopModels.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ShopItemsBehaviour.h"
#include "shop/ShopPanel.h"
#include "tower/TowerDump.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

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
        Stats->score = ScoreManager::Instance()->Score();
        Line(fmt::format("level {} completed (score {}, crystals {})", LevelManager::Instance()->Level(),
                         ScoreManager::Instance()->Score(), Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0)));
    }
    bool deadBefore = false;
};

}  // namespace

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

SimStats RunGameSim(const SimSettings& s) {
    SimStats stats;
    const auto wallStart = std::chrono::steady_clock::now();
    Time::Reset();
    Input::Reset();
    Screen::width = 540;
    Screen::height = 960;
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
        {
            Scene::BuildScope build(scene);
            auto* reporter = scene.CreateGameObject("Sim Reporter")->AddComponent<SimReporter>();
            reporter->Stats = &stats;
            reporter->Print = s.print;
            auto* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Skill = s.skill;
            bot->Seed = s.seed;
            bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
            bot->BuysInShop = s.model.empty();
        }
        if (!s.model.empty()) {
            // The shop applies the stored model when it wakes in the first frame; the choice
            // comes after that, before the first touch.
            scene.Step(1.0f / 60.0f);
            ++stats.frames;
            if (!SelectModelInShop(scene, s.model))
                engine::Log::Warningf("sim: the shop could not select the model '{}'", s.model);
        }
        const float frame = 1.0f / 60.0f;
        const long limit = s.frames > 0 ? s.frames : s.levels * 60L * 60L * 4L;
        bool dumped = false;
        while (stats.frames < limit) {
            scene.Step(frame);
            ++stats.frames;
            if (s.digest)
                s.digest->Frame(scene, objects.ball ? objects.ball->GetTransform() : nullptr, stats.frames);
            if (s.dumpTower && !dumped && stats.frames == 120) {
                PrintTower(scene);
                dumped = true;
            }
            if (s.levels > 0 && stats.levelsCompleted >= s.levels) break;
        }
        stats.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : 0;
        stats.level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 0;
        stats.simSeconds = stats.frames * frame;
        stats.model = Store::GetString(ShopPanel::SELECTED_KEY, ShopPanel::DEFAULT_MODEL);
        stats.crystals = Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0);
    }
    RenderBackend::SetCurrent(&previousBackend);
    Input::Reset();
    stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return stats;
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
    } else if (!OpenStore(o)) {
        return 1;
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
    if (digestRun) s.digest = &digest;
    s.model = o.model;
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
    std::printf(
        "{\"levels_completed\":%d,\"deaths\":%d,\"revivals\":%d,\"restarts\":%d,\"score\":%d,\"level\":%d,"
        "\"frames\":%ld,\"sim_seconds\":%.2f,\"wall_seconds\":%.3f,\"model\":\"%s\",\"crystals\":%d}\n",
        st.levelsCompleted, st.deaths, st.revivals, st.restarts, st.score, st.level, st.frames, st.simSeconds,
        st.wallSeconds, st.model.c_str(), st.crystals);
    return 0;
}

}  // namespace vornak::app
