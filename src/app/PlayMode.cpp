// `vornak` / `vornak play`: the game in a portrait window. Hold the mouse button, a finger or the
// space bar to dash. The game stands still while the window is not focused, and every hold is
// released when the focus goes.

#include <chrono>
#include <cstdio>

#include "app/Options.h"
#include "app/PlayRecording.h"
#include "app/ProgramSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/host/MainLoop.h"
#include "platform/host/SdlHost.h"
#include "platform/input/SdlInput.h"
#include "platform/sdk/PlaceholderAds.h"
#include "presentation/CameraEditBehaviour.h"
#include "scene/GameScene.h"

namespace vornak::app {

int RunPlay(const Options& o) {
    OpenStore(o);
    engine::SdlHost host;
    engine::HostConfig config;
    config.Width = o.width;
    config.Height = o.height;
    if (!host.Start(config)) {
        std::fprintf(stderr, "vornak: could not open a window with OpenGL ES 3.0 (see the log above)\n");
        return 1;
    }
    engine::AudioDevice::Open();
    engine::EventToken focusToken =
        host.OnFocusChanged.Add([](bool focused) { engine::AudioDevice::SetPaused(!focused); });

    engine::Time::Reset();
    int result = 0;
    PlayRecording recording(o);
    {
        engine::Scene scene;
        scene::GameSceneOptions options;
        // A played game differs every time unless a seed was asked for.
        options.seed =
            o.seedGiven ? o.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        options.ads = o.ads;
        options.cohort = o.cohort;
        options.dev = o.dev;
        recording.Begin(options.seed);
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        // The camera tuning tool sits in the developer overlay.
        if (o.dev) CameraEditBehaviour::Create(scene, objects.look.gameCamera, objects.cameraTarget);
        {
            // Ads show as placeholders the player watches or closes.
            engine::Scene::BuildScope build(scene);
            engine::PlaceholderAds::Install(scene);
        }
        // In the order a replay builds them.
        recording.Attach(scene, objects);
        engine::SdlInput input(host);
        // F1 shows the developer overlay (camera tuning), F2 the frame-rate readout.
        engine::DevOverlay overlay;
        overlay.Attach(host, scene);
        if (o.dev) overlay.SetVisible(true);
        engine::MainLoop loop(host, scene);
        engine::LoopOptions loopOptions;
        loopOptions.PauseWhenUnfocused = true;
        if (recording.Active())
            loopOptions.BeforeStep = [&recording](long frame, double& dt) {
                recording.BeforeStep(frame, dt);
            };
        loop.Run(loopOptions);
        result = recording.Finish();
    }
    host.OnFocusChanged.Remove(focusToken);
    engine::AudioDevice::Close();
    host.Shutdown();
    return result;
}

}  // namespace vornak::app
