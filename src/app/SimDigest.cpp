/*
 * Hashes the ball, the rings and their slices into one value per frame and chains those values
 * into a running digest. Frame must be called in frame order, since each result feeds the next.
 * Text prints the checkpoints and the total, and FirstDifference compares two such texts line by
 * line.
 */
#include "app/SimDigest.h"

#include <fmt/format.h>

#include <cstring>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "tower/PercussionBehaviour.h"
#include "tower/SegmentBehaviour.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    // FNV-1a over the eight bytes of v: simple, and the same on every compiler.
    for (int i = 0; i < 8; ++i) {
        // Bytes are taken by shifting, lowest first, so the byte order of the machine does not
        // matter.
        h ^= (v >> (i * 8)) & 0xFFu;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Returns the 32 bits widened to 64, so that callers can shift a second float into the upper half.
uint64_t Bits(float f) {
    // -0 and +0 are the same state; they may come out of different but equal arithmetic.
    if (f == 0.0f) f = 0.0f;
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Packs seven floats into four words; the last one holds q.z alone.
uint64_t MixPose(uint64_t h, const Transform* t) {
    const Vector3 p = t->Position();
    const Quaternion q = t->Rotation();
    h = Mix(h, Bits(p.x) | (Bits(p.y) << 32));
    h = Mix(h, Bits(p.z) | (Bits(q.w) << 32));
    h = Mix(h, Bits(q.x) | (Bits(q.y) << 32));
    return Mix(h, Bits(q.z));
}

}  // namespace

void SimDigest::Frame(const Scene& scene, const Transform* ball, long frame) {
    uint64_t h = Mix(0xcbf29ce484222325ull, static_cast<uint64_t>(frame));
    if (ball) h = MixPose(h, ball);
    rings.clear();
    scene.FindObjectsOfType<SegmentBehaviour>(rings);
    // The ring count is hashed too, and the rings follow in the order the scene lists them, so a
    // change of that order alone moves the digest.
    h = Mix(h, rings.size());
    for (const SegmentBehaviour* ring : rings) {
        h = MixPose(h, ring->GetTransform());
        for (const PercussionBehaviour* slice : ring->ChildPercussions) {
            if (!slice) continue;
            const GameObject* go = slice->GetGameObject();
            // Bit 0 is active, bit 1 is obstacle, and the layer starts at bit 8: an active
            // obstacle on layer 8 gives 1 + 2 + 2048 = 2051.
            h = Mix(h, (go->ActiveInHierarchy() ? 1u : 0u) | (slice->IsObstacle() ? 2u : 0u) |
                           (static_cast<uint64_t>(go->Layer) << 8));
            h = MixPose(h, slice->GetTransform());
        }
    }
    running = Mix(running, h);
    // The stored value covers all frames so far, so if frame 180 is the first checkpoint to
    // differ, the change came in frames 121 to 180.
    if (frame % CHECKPOINT_FRAMES == 0) checkpoints.emplace_back(frame, running);
}

std::string SimDigest::Text(const std::string& command, long frames) const {
    std::string out;
    out += "# Determinism digest: the ball's and every ring's state, hashed every frame of\n";
    out += "#   " + command + "\n";
    out += "# Any change to the simulation moves it. When the change is meant, write it again with\n";
    out += "#   " + command + " --digest <this file>\n";
    out += "# (from a release build) and commit the new file with the change.\n";
    for (const auto& [frame, value] : checkpoints) out += fmt::format("frame {} {:016x}\n", frame, value);
    out += fmt::format("frames {}\n", frames);
    out += fmt::format("digest {:016x}\n", running);
    return out;
}

std::string SimDigest::FirstDifference(const std::string& expected, const std::string& actual) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> v;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') v.push_back(line);
        return v;
    };
    const auto a = lines(expected), b = lines(actual);
    // Runs to the longer text, so a missing or extra line counts as a difference and shows as
    // "(nothing)".
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(nothing)";
        const std::string y = i < b.size() ? b[i] : "(nothing)";
        if (x != y) return "expected \"" + x + "\", got \"" + y + "\"";
    }
    return {};
}

}  // namespace vornak::app
