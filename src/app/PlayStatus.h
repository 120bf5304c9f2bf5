#pragma once
// What a played game tells the page around it (the browser build): the screen it is on, the
// score, the best score, the level, how many ring parts the ball broke since the start and the
// game's clock (it stands still while the page is hidden), and while the consent sheet asks,
// where its "Accept" button is.
// Read-only: the page reads it, nothing it does reaches the game. Published while it lives.

#include <string>

#include "platform/core/Event.h"

namespace vornak::scene {
struct GameSceneObjects;
}

namespace vornak::app {

class PlayStatus {
public:
    explicit PlayStatus(const scene::GameSceneObjects& objects);
    ~PlayStatus();
    PlayStatus(const PlayStatus&) = delete;
    PlayStatus& operator=(const PlayStatus&) = delete;

    // One JSON object, e.g. {"screen":"start","score":0,"best":12,"level":1,"broken":0,"time":3.5}.
    std::string Json() const;
    long Broken() const { return broken; }

private:
    const scene::GameSceneObjects& objects;
    engine::Subscription segmentBroke;
    long broken = 0;
};

}  // namespace vornak::app
