/*
 * Runs the shared event handling without a window: injected events gather in one list, and a pump
 * swaps them into a second and dispatches them in order. Starting and resizing write the same
 * clamped size to the host and to Screen.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/core/Time.h"
#include "platform/host/Screen.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

HeadlessHost::HeadlessHost() {
    queue.reserve(64);
    pumping.reserve(64);
}

HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::Start(const HostConfig& config) {
    width = std::max(1, config.Width);
    height = std::max(1, config.Height);
    Screen::width = width;
    Screen::height = height;
    Screen::dpi = dpiValue;
    Application::isFocused = focused = true;
    quitRequested = false;
    return true;
}

void HeadlessHost::Inject(const SDL_Event& e) {
    queue.push_back(e);
}

void HeadlessHost::PumpEvents() {
    // Events injected while handling these wait for the next pump, as a real queue would.
    pumping.swap(queue);
    queue.clear();
    // A listener may call Inject here; that grows `queue`, not the list being walked, so the
    // iterators stay valid.
    for (const SDL_Event& e : pumping) Dispatch(e);
    pumping.clear();
    Screen::dpi = dpiValue;
}

void HeadlessHost::HandleResize(int w, int h) {
    Host::HandleResize(w, h);
    width = Screen::width;
    height = Screen::height;
}

RenderBackend& HeadlessHost::Backend() {
    return RenderBackend::Null();
}

}  // namespace vornak::engine
