/*
 * Publishes a small JSON status of the running game for the browser page. The constructor
 * registers a callback that builds the text from the live game objects whenever it is called, and
 * subscribes to the event that counts broken segments. Only that count is kept here, so the game
 * objects must outlive this one.
 */
#include "app/PlayStatus.h"

#include <fmt/format.h>

#include "app/ScreenTaps.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/host/Browser.h"
#include "platform/host/Screen.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/ui/Button.h"
#include "scene/GameScene.h"
#include "ui/StartPanel.h"

namespace vornak::app {

PlayStatus::PlayStatus(const scene::GameSceneObjects& o) : objects(o) {
    if (objects.vornak)
        segmentBroke = objects.vornak->OnSegmentBroke.Subscribe([this](engine::Vector3) { ++broken; });
    engine::Browser::SetStatus([this] { return Json(); });
}

PlayStatus::~PlayStatus() {
    // The callback captures this, so it has to be taken back before the object is gone.
    engine::Browser::SetStatus(nullptr);
}

std::string PlayStatus::Json() const {
    const char* screen = "none";
    if (objects.game && objects.vornak) {
        // The first match wins: an open start panel hides a death, and a death or a finished level
        // is reported even if State is still Playing. Without a game or vornak object the answer
        // stays "none".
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
    // The consent sheet covers the game until the player answers it; the page is told where its
    // "Accept" is (pixels of the canvas, origin top left) so that it can answer as a player does.
    std::string consent;
    const engine::Scene* scene = engine::Scene::Current();
    const engine::PlaceholderAds* ads = scene ? engine::PlaceholderAds::Of(*scene) : nullptr;
    engine::Vector2 at;
    // Unless all four conditions hold, consent stays empty and the JSON has no such key. The y is
    // flipped from bottom-up to top-down: on a screen 960 high, 200 becomes 760.
    if (ads && ads->IsConsentBannerShown() && ads->ConsentAcceptButton() &&
        ScreenCentreOf(ads->ConsentAcceptButton()->GetGameObject(), at))
        consent = fmt::format(R"(,"consent":[{:.0f},{:.0f}])", at.x, engine::Screen::height - at.y);
    // Doubled braces print as single ones. The consent part brings its own leading comma, so the
    // object is valid with or without it.
    return fmt::format(R"({{"screen":"{}","score":{},"best":{},"level":{},"broken":{},"time":{:.3f}{}}})",
                       screen, score, best, level, broken, engine::Time::time, consent);
}

}  // namespace vornak::app
