#include "app/PlayStatus.h"

#include <fmt/format.h>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Time.h"
#include "platform/host/Browser.h"
#include "scene/GameScene.h"
#include "ui/StartPanel.h"

namespace vornak::app {

PlayStatus::PlayStatus(const scene::GameSceneObjects& o) : objects(o) {
    if (objects.vornak)
        brokeToken = objects.vornak->OnSegmentBroke.Add([this](engine::Vector3) { ++broken; });
    engine::Browser::SetStatus([this] { return Json(); });
}

PlayStatus::~PlayStatus() {
    engine::Browser::SetStatus(nullptr);
    // The scene, and so the manager, outlives the status (the program builds them in that order).
    if (objects.vornak) objects.vornak->OnSegmentBroke.Remove(brokeToken);
}

std::string PlayStatus::Json() const {
    const char* screen = "none";
    if (objects.game && objects.vornak) {
        if (objects.startPanel && objects.startPanel->IsOpened())
            screen = "start";
        else if (objects.vornak->IsDead)
            screen = "death";
        else if (objects.vornak->IsCompletingLevel)
            screen = "complete";
        else if (objects.game->State == GameState::Playing)
            screen = "play";
        else if (objects.game->State == GameState::Paused)
            screen = "paused";
    }
    const int score = objects.score ? objects.score->Score() : 0;
    const int best = objects.score ? objects.score->BestScore() : 0;
    const int level = objects.levels ? objects.levels->Level() : 0;
    return fmt::format(R"({{"screen":"{}","score":{},"best":{},"level":{},"broken":{},"time":{:.3f}}})",
                       screen, score, best, level, broken, engine::Time::time);
}

}  // namespace vornak::app
