#include "platform/host/Browser.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/core/Event.h"
#include "platform/host/Host.h"
#include "platform/host/MainLoop.h"
#include "platform/store/Store.h"
#endif

namespace vornak::engine {
namespace {

struct StatusState {
    std::function<std::string()> provider;
    std::string last = "{}";
};

StatusState& StatusOf() {
    static StatusState s;
    return s;
}

}  // namespace

void Browser::SetStatus(std::function<std::string()> provider) {
    StatusOf().provider = std::move(provider);
}

const std::string& Browser::Status() {
    StatusState& s = StatusOf();
    s.last = s.provider ? s.provider() : std::string("{}");
    return s.last;
}

#ifdef __EMSCRIPTEN__
namespace {

struct Running {
    MainLoop* loop = nullptr;
    LoopOptions options;
    uint64_t syncedCommits = 0;
};

Running& Run() {
    static Running r;
    return r;
}

void BrowserFrame(void*) {
    Running& r = Run();
    if (!r.loop->Frame(r.options)) {
        Browser::SyncStore();
        emscripten_cancel_main_loop();
        return;
    }
    if (r.loop->FrameCount() == 1)
        EM_ASM({
            if (Module["vornakFirstFrame"]) Module["vornakFirstFrame"]();
        });
    // One copy per frame at most: the frame's writes are one batch.
    Browser::SyncStore();
}

}  // namespace

void Browser::SyncStore() {
    Running& r = Run();
    const uint64_t commits = Store::Commits();
    if (commits == r.syncedCommits) return;
    r.syncedCommits = commits;
    EM_ASM({
        if (Module["vornakSyncStore"]) Module["vornakSyncStore"]();
    });
}

void Browser::RunFrames(MainLoop& loop, Host& host, const LoopOptions& options) {
    Running& r = Run();
    r.loop = &loop;
    r.options = options;
    // Whatever the start wrote (a first run's defaults) goes to storage after the first frame.
    r.syncedCommits = 0;
    // A hidden page gets no frames at all: its writes go to storage now, and when it shows
    // again the first frame steps one frame's time rather than the whole time away.
    host.OnFocusChanged.Add([](bool focused) {
        if (focused)
            Run().loop->ResetClock();
        else
            Browser::SyncStore();
    });
    EM_ASM({
        if (Module["vornakStarted"]) Module["vornakStarted"]();
    });
    // 0: the browser's own frame rate; true: nothing after this call runs. The stack unwinds to
    // the browser (running the destructors on it), so what the loop uses lives on the heap.
    emscripten_set_main_loop_arg(BrowserFrame, nullptr, 0, true);
    __builtin_unreachable();
}
#endif  // __EMSCRIPTEN__

}  // namespace vornak::engine

#ifdef __EMSCRIPTEN__
// What the page calls to read the status (a JSON object, valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vornak_status() {
    return vornak::engine::Browser::Status().c_str();
}
#endif
