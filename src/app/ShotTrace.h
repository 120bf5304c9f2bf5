#pragma once
// Per-frame motion trace of a shot run: where the ball and the camera are, in the world and on
// screen, as drawn. One CSV line a frame, to check that motion is smooth.

#include <cstdio>
#include <string>

namespace vornak::engine {
class Scene;
class Transform;
}  // namespace vornak::engine

namespace vornak::app {

class ShotTrace {
public:
    ~ShotTrace();
    // False, with a message, when the file cannot be made.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // Writes the line of the frame just drawn.
    void Write(long frame, engine::Scene& scene, const engine::Transform* ball);
    bool Close(std::string& error);

private:
    FILE* file = nullptr;
    std::string path;
};

}  // namespace vornak::app
