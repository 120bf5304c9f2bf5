#pragma once
// No window and no GL: the null render backend, a fixed surface size and 160 dpi. Events can
// be injected (tests, the bot) and go through the same handling as a window's.

#include <SDL2/SDL_events.h>

#include <vector>

#include "platform/host/Host.h"

namespace vornak::engine {

class HeadlessHost : public Host {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    bool Start(const HostConfig& config) override;
    void Shutdown() override {}
    void PumpEvents() override;
    void Present() override { ++presented; }
    bool SetVSync(bool) override { return false; }
    int DrawableWidth() const override { return width; }
    int DrawableHeight() const override { return height; }
    float Dpi() const override { return dpiValue; }
    RenderBackend& Backend() override;
    bool HasGraphics() const override { return false; }

    // Queued for the next PumpEvents.
    void Inject(const SDL_Event& e);
    void SetDpi(float dpi) { dpiValue = dpi; }
    long PresentedFrames() const { return presented; }

protected:
    void HandleResize(int w, int h) override;

private:
    std::vector<SDL_Event> queue, pumping;
    int width = 540, height = 960;
    float dpiValue = 160.0f;
    long presented = 0;
};

}  // namespace vornak::engine
