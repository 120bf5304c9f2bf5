// `vornak` / `vornak play`: the game in a portrait window. Hold the mouse button, a finger or the
// space bar to dash. The game stands still while the window is not focused, and every hold is
// released when the focus goes.

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Options.h"
#include "app/PlayRecording.h"
#include "app/PlayStatus.h"
#include "app/ProgramSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/host/MainLoop.h"
#include "platform/host/SdlHost.h"
#include "platform/input/SdlInput.h"
#include "platform/sdk/PlaceholderAds.h"
#include "presentation/CameraEditBehaviour.h"
#include "scene/GameScene.h"

namespace vornak::app {
namespace {

// Everything a played game is made of. It lives on the heap and nothing of it on the stack of
// RunPlay: in the browser the loop goes to the page's frame callback, and the stack is unwound
// (destructors included) while the game goes on.
struct PlaySession {
    explicit PlaySession(const Options& o) : options(o), recording(options) {}

    // A copy: the caller's options are gone with its stack in the browser.
    Options options;
    PlayRecording recording;
    engine::SdlHost host;
    engine::Subscription focusChanges;
    bool audioOpen = false;
    std::unique_ptr<engine::Scene> scene;
    scene::GameSceneObjects objects;
    std::unique_ptr<engine::SdlInput> input;
    engine::DevOverlay overlay;
    std::unique_ptr<PlayStatus> status;
    std::unique_ptr<engine::MainLoop> loop;

    ~PlaySession() {
        loop.reset();
        status.reset();
        overlay.Detach();
        input.reset();
        scene.reset();
        focusChanges.Reset();
        if (audioOpen) engine::AudioDevice::Close();
        host.Shutdown();
    }
};

}  // namespace

int RunPlay(const Options& o) {
    OpenStore(o);
    std::unique_ptr<PlaySession> session = std::make_unique<PlaySession>(o);
    PlayRecording& recording = session->recording;
    engine::SdlHost& host = session->host;
    engine::HostConfig config;
    config.Width = o.width;
    config.Height = o.height;
    if (!host.Start(config)) {
        std::fprintf(stderr, "vornak: could not open a window with OpenGL ES 3.0 (see the log above)\n");
        return 1;
    }
    engine::AudioDevice::Open();
    session->audioOpen = true;
    session->focusChanges =
        host.OnFocusChanged.Subscribe([](bool focused) { engine::AudioDevice::SetPaused(!focused); });

    engine::EngineContext::Reset(engine::StoreReset::Keep);
    {
        session->scene = std::make_unique<engine::Scene>();
        engine::Scene& scene = *session->scene;
        scene::GameSceneOptions options;
        // A played game differs every time unless a seed was asked for.
        options.seed =
            o.seedGiven ? o.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        options.ads = o.ads;
        options.cohort = o.cohort;
        options.dev = o.dev;
        recording.Begin(options.seed);
        session->objects = scene::BuildGameScene(scene, options);
        // The camera tuning tool sits in the developer overlay.
        if (o.dev)
            CameraEditBehaviour::Create(scene, session->objects.look.gameCamera,
                                        session->objects.cameraTarget);
        {
            // Ads show as placeholders the player watches or closes.
            engine::Scene::BuildScope build(scene);
            engine::PlaceholderAds::Install(scene);
        }
        // In the order a replay builds them.
        recording.Attach(scene, session->objects);
        session->input = std::make_unique<engine::SdlInput>(host);
        // F1 shows the developer overlay (camera tuning), F2 the frame-rate readout.
        session->overlay.Attach(host, scene);
        if (o.dev) session->overlay.SetVisible(true);
        // The browser page reads how the game goes (its tests do).
        session->status = std::make_unique<PlayStatus>(session->objects);
        session->loop = std::make_unique<engine::MainLoop>(host, scene);
        engine::LoopOptions loopOptions;
        loopOptions.PauseWhenUnfocused = true;
        if (recording.Active())
            loopOptions.BeforeStep = [&recording](long frame, double& dt) {
                recording.BeforeStep(frame, dt);
            };
        // The browser's loop keeps the session for as long as the page runs.
        PlaySession* running = session.release();
        running->loop->Run(loopOptions);
        session.reset(running);
    }
    const int result = recording.Finish();
    session.reset();
    return result;
}

}  // namespace vornak::app
