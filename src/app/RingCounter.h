#pragma once
// Counts the rings of the level a run started in as the generator places them: how many, how
// many of their parts are obstacles, and how often the tunnel moved while they were made. The
// level lab reads it; a ring made again after a restart counts once (by its height).

#include <vector>

#include "platform/core/Behaviour.h"

namespace vornak::app {

class RingCounter : public engine::Behaviour {
public:
    int Rings() const { return static_cast<int>(seen.size()); }
    int Obstacles() const { return obstacles; }
    int TunnelMoves() const { return tunnelMoves; }

    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<long> seen;  // heights of the rings counted, in hundredths
    int obstacles = 0;
    int tunnelMoves = 0;
    int level = -1;
    int lastTunnelIndex = 0;
    bool haveTunnelIndex = false;
};

}  // namespace vornak::app
