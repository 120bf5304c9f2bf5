#pragma once
// Per-frame motion trace of a shot run: where the ball and the camera are, in the world and on
// screen, as drawn. One CSV line a frame, to check that motion is smooth.

#include <cstdio>
#include <string>
#include <vector>

#include "app/MotionCheck.h"

namespace vornak::engine {
class Scene;
class Transform;
}  // namespace vornak::engine

namespace vornak::app {

// What the motion check needs of the frame just drawn; `dt` is the frame's real length.
MotionSample SampleMotion(engine::Scene& scene, const engine::Transform* ball, double dt);

class ShotTrace {
public:
    ~ShotTrace();
    // False, with a message, when the file cannot be made.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // Room for this many frames' samples, so that tracing allocates nothing per frame.
    void Reserve(long frames) { samples.reserve(static_cast<size_t>(frames > 0 ? frames : 0)); }
    // Writes the line of the frame just drawn; `dt` is the frame's real length.
    void Write(long frame, engine::Scene& scene, const engine::Transform* ball, double dt);
    bool Close(std::string& error);
    // The motion check of the frames written.
    MotionReport Report() const { return MotionCheck::Judge(samples); }

private:
    FILE* file = nullptr;
    std::string path;
    std::vector<MotionSample> samples;
};

}  // namespace vornak::app
