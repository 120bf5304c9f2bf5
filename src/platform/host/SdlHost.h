#pragma once
// The desktop window: SDL2 with an OpenGL ES 3.0 context. With SDL_VIDEODRIVER=offscreen it
// runs without a display (Mesa's software rasteriser draws into an offscreen surface).

#include <memory>

#include "platform/host/Host.h"

struct SDL_Window;

namespace vornak::engine {

class GlBackend;

class SdlHost : public Host {
public:
    SdlHost();
    ~SdlHost() override;

    bool Start(const HostConfig& config) override;
    void Shutdown() override;
    void PumpEvents() override;
    void Present() override;
    bool SetVSync(bool on) override;
    void MakeCurrent() override;
    int DrawableWidth() const override { return drawableWidth; }
    int DrawableHeight() const override { return drawableHeight; }
    float Dpi() const override { return dpi; }
    RenderBackend& Backend() override;
    bool HasGraphics() const override { return context != nullptr; }
    double Now() const override;
    void Sleep(double seconds) override;

    SDL_Window* Window() const { return window; }
    // The page was hidden or shown again (the browser build): handled as the window losing or
    // gaining the focus.
    void PageVisibilityChanged(bool visible);
    // The GL renderer's name ("llvmpipe ..." on Mesa's software rasteriser).
    const std::string& RendererName() const { return rendererName; }
    const std::string& VideoDriver() const { return videoDriver; }

protected:
    void HandleResize(int width, int height) override;

private:
    void QueryDpi();
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::unique_ptr<GlBackend> backend;
    int drawableWidth = 0, drawableHeight = 0;
    float dpi = 160.0f;
    bool videoInitialised = false;
    std::string rendererName, videoDriver;
};

}  // namespace vornak::engine
