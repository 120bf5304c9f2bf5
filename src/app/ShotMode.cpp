// `vornak shot`: the game played by the bot on an offscreen window with a fixed step (1/60 s
// unless --rate says otherwise), writing a PNG every K frames; with --screen NAME, a picture of one named
// screen instead (ShotScreens.h). The same seed and options give the same pictures.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Bot.h"
#include "app/ColourCheck.h"
#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "app/ShotRun.h"
#include "app/ShotScreens.h"
#include "app/ShotTrace.h"
#include "core/LevelManager.h"
#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/host/HostDrivers.h"
#include "platform/host/MainLoop.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/PlaceholderAds.h"
#include "scene/GameScene.h"
#include "skins/SkinsManager.h"

namespace vornak::app {

bool StartShotHost(engine::SdlHost& host, int width, int height, const std::string& outDir,
                   ShotResult& result) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        result.error = "cannot create the folder '" + outDir + "': " + ec.message();
        return false;
    }
    // Pictures need no display: draw offscreen unless the caller chose a video driver.
    engine::HostDrivers::PreferOffscreenVideo();
    engine::HostConfig config;
    config.Width = width;
    config.Height = height;
    config.Hidden = true;
    config.Resizable = false;
    if (!host.Start(config) || !host.HasGraphics()) {
        host.Shutdown();
        result.error = "no OpenGL ES 3.0 context could be made";
        result.noGraphics = true;
        return false;
    }
    return true;
}

ShotResult RunShots(const ShotSettings& s) {
    ShotResult result;
    engine::SdlHost host;
    if (!StartShotHost(host, s.width, s.height, s.outDir, result)) return result;

    engine::EngineContext::Reset(engine::StoreReset::Keep);
    {
        engine::Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        {
            engine::Scene::BuildScope build(scene);
            // The ads show as a player sees them, over the game.
            if (s.placeholderAds) engine::PlaceholderAds::Install(scene);
        }
        if (s.bot) {
            engine::Scene::BuildScope build(scene);
            Bot* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Skill = s.skill;
            bot->Seed = s.seed;
            bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
        }
        // The first session starts at the end of the first frame, in the level set here.
        if (s.startLevel > 0 && LevelManager::Instance()) LevelManager::Instance()->GoToLevel(s.startLevel);
        if (s.onBuilt) s.onBuilt(scene, objects);
        const double rate = s.displayRate > 0 ? s.displayRate : 60.0;

        ShotTrace trace;
        if (!s.tracePath.empty() && !trace.Open(s.tracePath, result.error)) return result;
        trace.Reserve(s.frames);
        engine::Transform* ballTransform = objects.ball ? objects.ball->GetTransform() : nullptr;
        // The sound is mixed by the frame clock, so the same run gives the same samples.
        if (!s.audioPath.empty()) engine::AudioCapture::Begin(static_cast<double>(s.frames) / rate);

        engine::MainLoop loop(host, scene);
        engine::LoopOptions loopOptions;
        loopOptions.FixedDeltaTime = 1.0 / rate;
        loopOptions.MaxFrames = s.frames;
        // Only the frames pictured are drawn: the game between them is the same without drawing,
        // and drawing a frame on the software rasteriser costs many times its step.
        loopOptions.Draws = [&](long frame) { return s.every > 0 && frame % s.every == 0; };
        const int w = host.DrawableWidth(), h = host.DrawableHeight();
        loopOptions.AfterRender = [&](long frame) {
            trace.Write(frame, scene, ballTransform, 1.0 / rate);
            if (s.every <= 0 || frame % s.every != 0) return;
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05ld.png", frame);
            const std::string path = (std::filesystem::path(s.outDir) / name).string();
            if (engine::Screenshot::Capture(path, w, h))
                result.files.push_back(path);
            else
                result.error = "could not write '" + path + "'";
            if (s.onPicture) s.onPicture(frame, path);
            if (!s.colourPath.empty()) {
                ColourMeasure m;
                const SkinsManager* skins = SkinsManager::Instance();
                if (MeasureColour(scene, w, h, m))
                    result.colour.Add(frame, skins && skins->ActiveSkin() ? skins->ActiveSkin()->Name : "",
                                      m);
            }
        };
        result.frames = loop.Run(loopOptions);
        // SIGTERM and SIGINT reach us as a quit request: a run cut short is no success.
        if (host.QuitRequested() && result.frames < s.frames && result.error.empty())
            result.error = "stopped by a quit request (a signal or the window closing) after " +
                           std::to_string(result.frames) + " of " + std::to_string(s.frames) + " frames";
        if (trace.IsOpen()) result.motion = trace.Report();
        trace.Close(result.error);
        if (!s.colourPath.empty()) {
            std::string error;
            if (!result.colour.Write(s.colourPath, error)) result.error = error;
            result.colourSummary = result.colour.Summary();
        }
        if (!s.audioPath.empty()) {
            engine::AudioCapture::End();
            std::string error;
            if (!engine::AudioCapture::WriteWav(s.audioPath, engine::AudioCapture::Samples(),
                                                engine::AudioMixer::Main().SampleRate(), error))
                result.error = error;
        }
    }
    engine::Input::Reset();
    host.Shutdown();
    result.ok = result.error.empty();
    return result;
}

int RunShot(const Options& o) {
    if (!o.screen.empty() && o.screen != "all" && !IsScreenName(o.screen)) {
        std::fprintf(stderr, "vornak: unknown screen '%s'; the screens are %s, or all\n", o.screen.c_str(),
                     ScreenNameList().c_str());
        return 2;
    }
    // Pictures come from a fresh game unless a save folder was asked for.
    if (!o.dataDir.empty()) OpenStore(o);
    if (!o.screen.empty()) {
        ScreenShotSettings s;
        s.screen = o.screen;
        s.outDir = o.outDir;
        s.width = o.width;
        s.height = o.height;
        s.seed = o.seed;
        s.ads = o.ads;
        s.cohort = o.cohort;
        s.dev = o.dev;
        s.freshStore = o.dataDir.empty();
        s.dev = o.dev;
        ShotResult r = RunScreenShots(s);
        for (const std::string& f : r.files) std::printf("%s\n", f.c_str());
        if (!r.ok) {
            std::fprintf(stderr, "vornak: %s\n", r.error.c_str());
            return 1;
        }
        return 0;
    }
    ShotSettings s;
    s.frames = o.frames > 0 ? o.frames : 600;
    s.every = o.every;
    s.outDir = o.outDir;
    s.width = o.width;
    s.height = o.height;
    s.seed = o.seed;
    s.skill = o.skill;
    s.ads = o.ads;
    s.cohort = o.cohort;
    s.tracePath = o.tracePath;
    s.audioPath = o.audioPath;
    s.colourPath = o.colourPath;
    s.startLevel = o.startLevel;
    s.displayRate = o.displayRate;
    ShotResult r = RunShots(s);
    std::fputs(r.colourSummary.c_str(), stdout);
    if (!r.ok) {
        std::fprintf(stderr, "vornak: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("%zu picture(s) of %ld frame(s) written to %s\n", r.files.size(), r.frames, s.outDir.c_str());
    if (!s.tracePath.empty()) {
        std::printf("motion: %s\n", r.motion.Summary().c_str());
        for (const std::string& f : r.motion.faults) std::printf("  %s\n", f.c_str());
    }
    return 0;
}

}  // namespace vornak::app
