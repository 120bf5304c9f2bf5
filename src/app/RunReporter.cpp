#include "app/RunReporter.h"

#include <cstdio>

#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"

namespace vornak::app {

using namespace vornak::engine;

void RunReporter::OnEnable() {
    auto* gm = GameManager::Instance();
    gm->OnGameStart.Add<&RunReporter::Started>(this);
    auto* vm = VornakManager::Instance();
    vm->OnDie.Add<&RunReporter::Died>(this);
    vm->OnRevive.Add<&RunReporter::Revived>(this);
    vm->OnFinishReached.Add<&RunReporter::Finished>(this);
}

void RunReporter::OnDisable() {
    if (auto* gm = GameManager::Instance()) gm->OnGameStart.Remove<&RunReporter::Started>(this);
    if (auto* vm = VornakManager::Instance()) {
        vm->OnDie.Remove<&RunReporter::Died>(this);
        vm->OnRevive.Remove<&RunReporter::Revived>(this);
        vm->OnFinishReached.Remove<&RunReporter::Finished>(this);
    }
}

void RunReporter::Line(const std::string& s) const {
    std::string line = fmt::format("frame {}: {}", Time::frameCount, s);
    if (Print) std::printf("%s\n", line.c_str());
    if (Lines) Lines->push_back(std::move(line));
}

void RunReporter::Started() {
    int level = LevelManager::Instance()->Level();
    if (deadBefore) {
        ++Stats->restarts;
        Line(fmt::format("restart of level {}", level));
    } else {
        Line(fmt::format("level {} start", level));
    }
    deadBefore = false;
}

void RunReporter::Died(Vector3 at) {
    ++Stats->deaths;
    deadBefore = true;
    Line(fmt::format("death at height {:.2f} (score {})", at.y, ScoreManager::Instance()->Score()));
}

void RunReporter::Revived() {
    ++Stats->revivals;
    deadBefore = false;
    Line("revival");
}

void RunReporter::Finished() {
    ++Stats->levelsCompleted;
    Stats->score = ScoreManager::Instance()->Score();
    Line(fmt::format("level {} completed (score {}, crystals {})", LevelManager::Instance()->Level(),
                     ScoreManager::Instance()->Score(), Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0)));
}

}  // namespace vornak::app
