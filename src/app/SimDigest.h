#pragma once
// A fingerprint of a headless run: every frame the ball's and every ring's state (world poses,
// which slices are obstacles, which are still up) is hashed into a running digest. The checked-in
// digest of a seeded bot run tells at once whether a change moved the simulation, and from which
// second on.

#include <cstdint>
#include <string>
#include <vector>

namespace vornak::engine {
class Scene;
class Transform;
}  // namespace vornak::engine

namespace vornak {
class SegmentBehaviour;
}

namespace vornak::app {

class SimDigest {
public:
    // A checkpoint line every this many frames, so a mismatch points at the first second it shows.
    static constexpr long CHECKPOINT_FRAMES = 60;

    void Frame(const engine::Scene& scene, const engine::Transform* ball, long frame);
    uint64_t Value() const { return running; }
    // The digest file's text: a header that says how to make it again, the checkpoints, the total.
    std::string Text(const std::string& command, long frames) const;

    // The first line where two digest texts differ (comments aside), or an empty string.
    static std::string FirstDifference(const std::string& expected, const std::string& actual);

private:
    uint64_t running = 0xcbf29ce484222325ull;
    std::vector<std::pair<long, uint64_t>> checkpoints;
    std::vector<SegmentBehaviour*> rings;
};

}  // namespace vornak::app
