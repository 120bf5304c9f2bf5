// The game's own benchmarks: spawning rings, whole levels played by the bot (sim speed, logic +
// physics cost per frame, heap allocations per frame once warm), and the windowed figures that
// players feel: the cost of a full game frame on the GL backend against a plain frame of the same
// tower, its draw calls, the interface's share, start-up to the first picture and peak memory.

#include <GLES3/gl3.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL_hints.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/Options.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "scene/GameScene.h"
#include "tower/TowerBench.h"

extern char** environ;

namespace vornak::app {

using namespace vornak::engine;

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Processor time of every thread of this process (the rasteriser's threads included): what a
// frame costs whatever else the machine is doing, where the wall clock waits for a busy machine.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Tells the bench which frames start a level (the session starts) and which end one (the finish
// is reached), so that their allocations are reported apart from the steady frames'.
class FrameKindProbe : public Behaviour {
public:
    bool started = false, finished = false;
    // From a level's start to its finish; the frames outside are the screens between levels
    // (the level's end screens, the shop, the start screen).
    bool inLevel = false;
    void OnEnable() override {
        GameManager::Instance()->OnGameStart.Add<&FrameKindProbe::Started>(this);
        VornakManager::Instance()->OnFinishReached.Add<&FrameKindProbe::Finished>(this);
    }
    void OnDisable() override {
        if (auto* gm = GameManager::Instance()) gm->OnGameStart.Remove<&FrameKindProbe::Started>(this);
        if (auto* vm = VornakManager::Instance()) vm->OnFinishReached.Remove<&FrameKindProbe::Finished>(this);
    }

private:
    void Started() { started = inLevel = true; }
    void Finished() {
        finished = true;
        inLevel = false;
    }
};

struct FrameKindCount {
    long frames = 0;
    uint64_t news = 0, mallocs = 0;
    long allocatingFrames = 0;
    uint64_t worstMallocs = 0;
    void Add(uint64_t n, uint64_t m) {
        ++frames;
        news += n;
        mallocs += m;
        allocatingFrames += m > 0 ? 1 : 0;
        worstMallocs = std::max(worstMallocs, m);
    }
    void Print(const char* kind) const {
        std::printf(
            "  %-12s %6ld frames: operator new %llu (%.2f per frame), malloc %llu (%.2f per frame, worst "
            "%llu, "
            "%ld frames allocating)\n",
            kind, frames, static_cast<unsigned long long>(news),
            frames ? static_cast<double>(news) / static_cast<double>(frames) : 0.0,
            static_cast<unsigned long long>(mallocs),
            frames ? static_cast<double>(mallocs) / static_cast<double>(frames) : 0.0,
            static_cast<unsigned long long>(worstMallocs), allocatingFrames);
    }
};

// Levels played by the bot at skill 1, timing every frame and counting its allocations by kind.
void BenchLevels(int levels) {
    // On a store file of its own, as a player's game runs: every rise of the best score is
    // written to the file at once, and those writes belong to the steady frame's count.
    const std::filesystem::path storeDir = std::filesystem::temp_directory_path() / "vornak-bench-levels";
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
    std::filesystem::create_directories(storeDir, ec);
    const bool onFile = Store::Open((storeDir / "vornak.db").string());
    EngineContext::Reset(StoreReset::Erase);
    // The stand-in SDK's log goes beside it, not into the folder the bench was started in.
    SdkRecorder::SetFilePath((storeDir / SdkRecorder::FILE_NAME).string());
    // Closed after the scene is gone (its last writes land in the file too).
    struct StoreFile {
        std::filesystem::path dir;
        ~StoreFile() {
            SdkRecorder::CloseFile();
            SdkRecorder::SetFilePath("");
            Store::Close();
            std::error_code e;
            std::filesystem::remove_all(dir, e);
        }
    } storeFile{storeDir};
    Screen::width = 540;
    Screen::height = 960;
    // As the sim runs it: nothing is prepared for drawing.
    RenderBackend& previousBackend = RenderBackend::Current();
    RenderBackend::SetCurrent(&RenderBackend::Headless());
    Scene scene;
    scene::GameSceneOptions options;
    options.seed = 11;
    auto objects = scene::BuildGameScene(scene, options);
    FrameKindProbe* probe = nullptr;
    {
        Scene::BuildScope build(scene);
        auto* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
        bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
        probe = scene.CreateGameObject("Frame Kinds")->AddComponent<FrameKindProbe>();
    }
    std::vector<double> frameMs;
    frameMs.reserve(60 * 60 * 10);
    const int startLevel = LevelManager::Instance()->Level();
    // The first levels after start-up do what a session does only once (every ring template's
    // first spawn, the first round of shared materials, the screens between levels), so their
    // counts are shown apart: the goal is for frames once a whole cycle of levels has run, as the
    // allocation tests measure it.
    constexpr int CYCLE_LEVELS = 3;
    const long maxFrames = 60L * 60L * 3L * (levels + CYCLE_LEVELS);
    // The first level start (the scene's first frames) is the scene's build, not a frame of play.
    constexpr long WARM = 120;
    FrameKindCount firstSteady, firstStart, firstEnd, firstBetween, steady, levelStart, levelEnd, between;
    const auto wall0 = std::chrono::steady_clock::now();
    long f = 0;
    for (; f < maxFrames; ++f) {
        probe->started = probe->finished = false;
        const bool wasInLevel = probe->inLevel;
        const bool afterCycle = LevelManager::Instance()->Level() >= startLevel + CYCLE_LEVELS;
        const uint64_t n0 = AllocCounter::Count(), m0 = AllocCounter::ThreadMallocCount();
        const auto t0 = std::chrono::steady_clock::now();
        scene.Step(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t n = AllocCounter::Count() - n0, m = AllocCounter::ThreadMallocCount() - m0;
        if (f >= WARM) {
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            const bool play = wasInLevel || probe->inLevel;
            if (afterCycle)
                (probe->started    ? levelStart
                 : probe->finished ? levelEnd
                 : play            ? steady
                                   : between)
                    .Add(n, m);
            else
                (probe->started    ? firstStart
                 : probe->finished ? firstEnd
                 : play            ? firstSteady
                                   : firstBetween)
                    .Add(n, m);
        }
        if (LevelManager::Instance()->Level() >= startLevel + CYCLE_LEVELS + levels) break;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double simSeconds = static_cast<double>(f) / 60.0;
    std::printf("bot play: %d level(s) in %ld frames (%.1f s of game) in %.3f s wall: %.0fx real time\n",
                CYCLE_LEVELS + levels, f, simSeconds, wall, wall > 0 ? simSeconds / wall : 0.0);
    std::printf("frame (logic + physics, no drawing): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), Percentile(frameMs, 1.0));
    if (!AllocCounter::Counting()) {
        std::printf("allocations: not counted in sanitizer builds\n");
    } else {
        std::printf("allocations on the game's thread, store %s:\n",
                    onFile ? "on a file" : "in memory (no file could be made)");
        std::printf(" first %d levels after start-up (after %ld warm-up frames):\n", CYCLE_LEVELS, WARM);
        firstSteady.Print("steady");
        firstStart.Print("level start");
        firstEnd.Print("level end");
        firstBetween.Print("between");
        std::printf(
            " the %d levels after them (goal: 0 per steady frame and per level start; between: the screens "
            "between levels):\n",
            levels);
        steady.Print("steady");
        levelStart.Print("level start");
        levelEnd.Print("level end");
        between.Print("between");
        std::printf("  steady frames: %s; level starts: %s\n", Verdict(steady.mallocs == 0),
                    Verdict(levelStart.mallocs == 0));
    }
    RenderBackend::SetCurrent(&previousBackend);
    Input::Reset();
}

// ---- the windowed game frame ----------------------------------------------------------------

// The graphics driver's code: the loaded libraries of the GL stack (the dispatch and window-system
// libraries, Mesa's drivers, the compiler they generate shaders with). Their allocations are
// outside the game's own code; everything else the game's thread allocates is counted as ours.
bool IsDriverLibrary(const char* path) {
    static const char* const NAMES[] = {"libGL",     "libOpenGL", "libEGL",     "libglapi",  "libgallium",
                                        "_dri.so",   "/dri/",     "libLLVM",    "libdrm",    "libgbm",
                                        "libxcb",    "libX11",    "libwayland", "libxshm",   "libexpat",
                                        "libelf",    "libz.so",   "libzstd",    "libffi",    "libedit",
                                        "libtinfo",  "libxml2",   "libsensors", "libvulkan", "libXext",
                                        "libXfixes", "libXxf86",  "libXdamage", "libXrandr", "libXrender"};
    if (!path || !*path) return false;
    for (const char* n : NAMES)
        if (std::strstr(path, n)) return true;
    return false;
}

// The code ranges of the driver's libraries loaded now, handed to the counter.
int MarkDriverCode() {
    struct Found {
        uintptr_t ranges[AllocCounter::MAX_FOREIGN_RANGES][2];
        int count = 0;
    } found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& f = *static_cast<Found*>(data);
            if (!IsDriverLibrary(info->dlpi_name)) return 0;
            for (int i = 0; i < info->dlpi_phnum && f.count < AllocCounter::MAX_FOREIGN_RANGES; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
                f.ranges[f.count][0] = info->dlpi_addr + ph.p_vaddr;
                f.ranges[f.count][1] = info->dlpi_addr + ph.p_vaddr + ph.p_memsz;
                ++f.count;
            }
            return 0;
        },
        &found);
    AllocCounter::SetForeignCode(found.ranges, found.count);
    return found.count;
}

// Brackets the interface's layout pass (the canvas system runs at 900 in the late-update phase):
// one marker just before it and one just after. (The camera brain shares 900; its blend is a few
// microseconds.)
template <int ORDER>
class LayoutMarker final : public SceneSystem {
public:
    int Order() const override { return ORDER; }
    void OnLateUpdate() override {
        if (stamp) *stamp = NowMs();
        if (allocs) *allocs = AllocCounter::Count();
    }
    // Just before the render system (1000) draws: where the frame's logic ends.
    void OnRender() override {
        if (renderAllocs) *renderAllocs = AllocCounter::Count();
    }
    double* stamp = nullptr;
    uint64_t* allocs = nullptr;
    uint64_t* renderAllocs = nullptr;
};

// The frame's interface, measured apart from the rest of the frame. With `finish`, the GPU work
// queued before the interface is finished first and the interface's own drawing is finished
// after it, so that its rasterisation is counted (llvmpipe draws when the queue is flushed).
struct InterfaceClock {
    double layoutStart = 0, layoutEnd = 0, drawStart = 0, drawEnd = 0;
    uint64_t allocsAtDrawStart = 0, drawAllocs = 0;
    uint64_t allocsAtLayoutStart = 0, allocsAtLayoutEnd = 0, allocsAtRender = 0;
    bool finish = false;
    double LayoutMs() const { return layoutEnd - layoutStart; }
    double DrawMs() const { return drawEnd - drawStart; }
};

// What the plain frame draws: every mesh the game frame drew with its world matrix and colour,
// grouped by mesh, with one opaque unlit material.
struct PlainFrame {
    struct Group {
        const Mesh* mesh = nullptr;
        int subMesh = 0;
        std::vector<InstanceData> instances;
    };
    std::vector<Group> groups;
    CameraState camera;
    std::shared_ptr<Material> material;
    int Draws() const { return static_cast<int>(groups.size()); }
};

PlainFrame CapturePlainFrame(RenderSystem& rs) {
    PlainFrame p;
    p.material = Material::Create(Shader::UNLIT, "Bench Plain");
    static const int BASE = Shader::PropertyToID("_BaseColor");
    for (Renderer* r : rs.Renderers()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->IsVisible() || !mr->DrawnMesh()) continue;
        const Mesh* mesh = mr->DrawnMesh();
        const Matrix4& world = mr->GetTransform()->LocalToWorldMatrix();
        Color c = mr->PropertyBlock().GetColor(BASE);
        if (!mr->PropertyBlock().HasProperty("_BaseColor"))
            c = mr->SharedMaterial() ? mr->SharedMaterial()->GetColor(BASE) : Color::White();
        c.a = 1.0f;
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            auto it = std::find_if(p.groups.begin(), p.groups.end(), [&](const PlainFrame::Group& g) {
                return g.mesh == mesh && g.subMesh == s;
            });
            if (it == p.groups.end()) {
                p.groups.push_back({mesh, s, {}});
                it = p.groups.end() - 1;
            }
            InstanceData d;
            d.model = world;
            d.color0 = c.ToVector4();
            it->instances.push_back(d);
        }
    }
    if (Camera* cam = rs.MainCamera()) {
        CameraView view;
        RenderSystem::MakeView(*cam, view);
        p.camera.view = view.view;
        p.camera.projection = view.projection;
        p.camera.viewProjection = view.viewProjection;
        p.camera.position = view.position;
        p.camera.viewport[0] = 0;
        p.camera.viewport[1] = 0;
        p.camera.viewport[2] = cam->PixelWidth();
        p.camera.viewport[3] = cam->PixelHeight();
        p.camera.background = cam->BackgroundColor;
    }
    return p;
}

void DrawPlainFrame(const PlainFrame& p, RenderBackend& backend) {
    backend.BeginFrame(Screen::width, Screen::height);
    backend.BeginCamera(p.camera);
    for (const PlainFrame::Group& g : p.groups)
        backend.DrawInstances(*g.mesh, g.subMesh, *p.material, nullptr, nullptr, g.instances.data(),
                              static_cast<int>(g.instances.size()), false);
    backend.EndFrame();
}

struct WindowedFigures {
    bool ran = false;
    double medianMs = 0, p99Ms = 0, cpuMs = 0, plainCpuMs = 0;
    double plainMedianMs = 0, plainP99Ms = 0;
    double sceneDrawCalls = 0, interfaceBatches = 0, glDrawCalls = 0;
    double startupMs = 0;
    double uiLayoutMs = 0, uiDrawMs = 0, uiMedianMs = 0, uiP99Ms = 0;
    uint64_t uiAllocs = 0;
    long frames = 0, levelChangeFrames = 0;
    uint64_t playAllocs = 0, levelChangeAllocs = 0;
    // Of the play frames' allocations: those made while drawing (the renderer, the interface's
    // drawing, and the GL driver's own C++ allocations, which the counter sees as well).
    uint64_t drawingAllocs = 0;
    long framesAllocatingInLogic = 0, framesAllocatingInDrawing = 0;
    uint64_t uiLayoutAllocs = 0;
    // At the malloc level, over the play frames: the game's thread from the game's own code and
    // from the driver's, and every other thread (the rasteriser's workers, the audio device).
    uint64_t ownMallocs = 0, driverMallocs = 0, otherThreadMallocs = 0;
    long framesOwnAllocating = 0;
    int driverRanges = 0;
    // Shader programs compiled once the scene was built (the first frames of the level included).
    int programsAfterStart = -1, programsAtStart = 0;
    struct Part {
        const char* name = "";
        double withMs = 0, withoutMs = 0;
    };
    Part breakdown[3];
};

WindowedFigures BenchWindowedGame(int frames) {
    WindowedFigures out;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SdlHost host;
    HostConfig cfg;
    cfg.Width = 540;
    cfg.Height = 960;
    cfg.Hidden = true;
    cfg.Resizable = false;
    if (!host.Start(cfg) || !host.HasGraphics()) {
        host.Shutdown();
        return out;
    }
    out.ran = true;
    RenderBackend::SetCurrent(&host.Backend());
    auto* gl = dynamic_cast<GlBackend*>(&host.Backend());
    Store::Close();
    EngineContext::Reset(StoreReset::Erase);
    {
        Scene scene;
        InterfaceClock clock;
        RenderSystem& rs = scene.GetSystem<RenderSystem>();
        // Subscribed before the game builds its canvas, so it runs just before the interface draws.
        rs.OnAfterCameras.Add([&clock](RenderBackend&) {
            if (clock.finish) glFinish();
            clock.allocsAtDrawStart = AllocCounter::Count();
            clock.drawStart = NowMs();
        });
        scene.GetSystem<LayoutMarker<899>>().stamp = &clock.layoutStart;
        scene.GetSystem<LayoutMarker<899>>().allocs = &clock.allocsAtLayoutStart;
        scene.GetSystem<LayoutMarker<901>>().stamp = &clock.layoutEnd;
        scene.GetSystem<LayoutMarker<901>>().allocs = &clock.allocsAtLayoutEnd;
        scene.GetSystem<LayoutMarker<901>>().renderAllocs = &clock.allocsAtRender;

        out.driverRanges = MarkDriverCode();
        const double build0 = NowMs();
        scene::GameSceneOptions options;
        options.seed = 11;
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        {
            Scene::BuildScope build(scene);
            auto* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
        }
        const int programsBuilt = gl ? gl->ProgramsLinked() : 0;
        out.programsAtStart = programsBuilt;
        rs.OnAfterCameras.Add([&clock](RenderBackend&) {
            if (clock.finish) glFinish();
            clock.drawEnd = NowMs();
            clock.drawAllocs = AllocCounter::Count() - clock.allocsAtDrawStart;
        });
        const float dt = 1.0f / 60.0f;
        scene.Step(dt);
        host.Present();
        glFinish();
        out.startupMs = NowMs() - build0;

        constexpr int WARM = 120;
        for (int i = 0; i < WARM; ++i) {
            scene.Step(dt);
            host.Present();
        }

        std::vector<double> ms, cpu, layoutMs, drawMs;
        ms.reserve(static_cast<size_t>(frames));
        double sceneDraws = 0, batches = 0, glDraws = 0;
        const int startLevel = LevelManager::Instance()->Level();
        for (int i = 0; i < frames; ++i) {
            const int levelBefore = LevelManager::Instance()->Level();
            const uint64_t a0 = AllocCounter::Count();
            const uint64_t tm0 = AllocCounter::ThreadMallocCount(),
                           fm0 = AllocCounter::ThreadForeignMallocCount(), am0 = AllocCounter::MallocCount();
            const double t0 = NowMs(), c0 = CpuMs();
            scene.Step(dt);
            const int frameGlDraws = gl ? gl->GlDrawCalls() : 0;
            host.Present();
            ms.push_back(NowMs() - t0);
            cpu.push_back(CpuMs() - c0);
            const uint64_t a = AllocCounter::Count() - a0;
            const uint64_t thread = AllocCounter::ThreadMallocCount() - tm0,
                           foreign = AllocCounter::ThreadForeignMallocCount() - fm0,
                           all = AllocCounter::MallocCount() - am0;
            // The frame that moves to the next level rebuilds the tower; counted apart.
            if (LevelManager::Instance()->Level() != levelBefore) {
                ++out.levelChangeFrames;
                out.levelChangeAllocs += a;
            } else {
                out.ownMallocs += thread - foreign;
                out.framesOwnAllocating += thread > foreign ? 1 : 0;
                out.driverMallocs += foreign;
                out.otherThreadMallocs += all - thread;
                out.playAllocs += a;
                const uint64_t drawing = a - (clock.allocsAtRender - a0);
                out.drawingAllocs += drawing;
                out.framesAllocatingInDrawing += drawing > 0 ? 1 : 0;
                out.framesAllocatingInLogic += a > drawing ? 1 : 0;
            }
            out.uiAllocs += clock.drawAllocs;
            out.uiLayoutAllocs += clock.allocsAtLayoutEnd - clock.allocsAtLayoutStart;
            sceneDraws += rs.LastFrame().drawCalls;
            batches += CanvasSystem::Of(scene).LastFrame().batches;
            glDraws += frameGlDraws;
        }
        (void)startLevel;
        out.programsAfterStart = gl ? gl->ProgramsLinked() - programsBuilt : -1;
        AllocCounter::SetForeignCode(nullptr, 0);
        out.frames = frames;
        out.medianMs = Percentile(ms, 0.5);
        out.cpuMs = Percentile(cpu, 0.5);
        out.p99Ms = Percentile(ms, 0.99);
        out.sceneDrawCalls = sceneDraws / frames;
        out.interfaceBatches = batches / frames;
        out.glDrawCalls = glDraws / frames;

        // The interface apart, with the queue finished around its drawing.
        clock.finish = true;
        std::vector<double> uiMs;
        const int uiFrames = std::max(60, frames / 3);
        for (int i = 0; i < uiFrames; ++i) {
            scene.Step(dt);
            host.Present();
            layoutMs.push_back(clock.LayoutMs());
            drawMs.push_back(clock.DrawMs());
            uiMs.push_back(clock.LayoutMs() + clock.DrawMs());
        }
        clock.finish = false;
        out.uiLayoutMs = Percentile(layoutMs, 0.5);
        out.uiDrawMs = Percentile(drawMs, 0.5);
        out.uiMedianMs = Percentile(uiMs, 0.5);
        out.uiP99Ms = Percentile(uiMs, 0.99);

        // Where the frame goes: blocks of frames with one part switched off, against blocks with
        // everything on, taken in turns so that a busy machine weighs on both alike.
        {
            auto block = [&](int n) {
                std::vector<double> v;
                for (int i = 0; i < n; ++i) {
                    const double c0 = CpuMs();
                    scene.Step(dt);
                    host.Present();
                    v.push_back(CpuMs() - c0);
                }
                return Percentile(v, 0.5);
            };
            engine::Canvas* canvas =
                objects.canvas ? objects.canvas->GetComponent<engine::Canvas>() : nullptr;
            engine::GradientBackground* background = objects.look.background;
            std::vector<Material*> glass;
            for (Renderer* r : rs.Renderers())
                for (const auto& m : r->SharedMaterials())
                    if (m && m->UsesDepthPrepass() &&
                        std::find(glass.begin(), glass.end(), m.get()) == glass.end())
                        glass.push_back(m.get());
            const char* names[] = {"the interface", "the gradient background", "the glass depth pre-pass"};
            auto toggle = [&](int part, bool on) {
                if (part == 0 && canvas) canvas->SetEnabled(on);
                if (part == 1 && background) background->SetEnabled(on);
                if (part == 2)
                    for (Material* m : glass) m->DepthPrepass = on;
            };
            for (int part = 0; part < 3; ++part) {
                double with = 0, without = 0;
                for (int round = 0; round < 3; ++round) {
                    with += block(40);
                    toggle(part, false);
                    without += block(40);
                    toggle(part, true);
                }
                out.breakdown[part] = {names[part], with / 3.0, without / 3.0};
            }
        }

        // The same tower from the same camera, drawn plainly by the bench in this very context.
        const PlainFrame plain = CapturePlainFrame(rs);
        for (int i = 0; i < 30; ++i) {
            DrawPlainFrame(plain, host.Backend());
            host.Present();
        }
        std::vector<double> plainMs, plainCpu;
        for (int i = 0; i < frames; ++i) {
            const double t0 = NowMs(), c0 = CpuMs();
            DrawPlainFrame(plain, host.Backend());
            host.Present();
            plainMs.push_back(NowMs() - t0);
            plainCpu.push_back(CpuMs() - c0);
        }
        out.plainMedianMs = Percentile(plainMs, 0.5);
        out.plainCpuMs = Percentile(plainCpu, 0.5);
        out.plainP99Ms = Percentile(plainMs, 0.99);
        std::printf("plain frame: %d instanced draws of %zu meshes\n", plain.Draws(), plain.groups.size());
    }
    RenderSettings::Reset();
    Input::Reset();
    RenderBackend::SetCurrent(nullptr);
    host.Shutdown();
    return out;
}

// ---- child runs of the game: start-up and peak memory -----------------------------------------------------

struct ChildRun {
    bool ok = false;
    double wallMs = 0;
    long peakKb = 0;  // the child's VmHWM, as the kernel reports it at exit
};

ChildRun RunSelf(const std::vector<std::string>& args, const char* stdoutPath = "/dev/null") {
    ChildRun r;
    std::vector<char*> argv;
    // The game's own program, built beside this one: its start-up and memory are the figures.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string self = (here.parent_path() / "vornak").string();
    std::vector<std::string> all{"vornak"};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's own report is not part of ours.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double t0 = NowMs();
    const int err = posix_spawn(&pid, self.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) return r;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wallMs = NowMs() - t0;
    r.peakKb = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

void PrintWindowed(const WindowedFigures& w) {
    std::printf(
        "full game frame (bot playing, GL, scene step + interface + present), %ld frames: median %.2f ms "
        "(goal <= 8 ms: %s), p99 %.2f ms; processor time of all threads %.2f ms a frame\n",
        w.frames, w.medianMs, Verdict(w.medianMs <= 8.0), w.p99Ms, w.cpuMs);
    const double ratio = w.plainMedianMs > 0 ? w.medianMs / w.plainMedianMs : 0.0;
    const double cpuRatio = w.plainCpuMs > 0 ? w.cpuMs / w.plainCpuMs : 0.0;
    std::printf(
        "plain frame of the same tower and camera (one unlit material, no logic): median %.2f ms, "
        "p99 %.2f ms, processor time %.2f ms; full / plain = %.2fx (goal <= 2x: %s), in processor time "
        "%.2fx\n",
        w.plainMedianMs, w.plainP99Ms, w.plainCpuMs, ratio, Verdict(ratio <= 2.0), cpuRatio);
    std::printf(
        "draw calls per game frame: %.1f for the scene (goal under ~50: %s) + %.1f interface batches "
        "= %.1f GL draws\n",
        w.sceneDrawCalls, Verdict(w.sceneDrawCalls < 50.0), w.interfaceBatches, w.glDrawCalls);
    std::printf(
        "interface at 540x960 (game canvas and its panels; layout + mesh building + drawing, "
        "rasterisation finished): median %.3f ms (layout %.3f, building and drawing %.3f), p99 %.3f ms "
        "(goal <= 1 ms: %s)\n",
        w.uiMedianMs, w.uiLayoutMs, w.uiDrawMs, w.uiP99Ms, Verdict(w.uiMedianMs <= 1.0));
    for (const auto& p : w.breakdown)
        std::printf("  processor time of a frame with %s: %.2f ms, without: %.2f ms\n", p.name, p.withMs,
                    p.withoutMs);
#if defined(__SANITIZE_ADDRESS__)
    std::printf("allocations: not counted in sanitizer builds\n");
#else
    const long play = w.frames - w.levelChangeFrames;
    const uint64_t logic = w.playAllocs - w.drawingAllocs;
    std::printf(
        "heap allocations per frame of a running level: %.2f (%llu over %ld play frames; goal 0: %s); "
        "of them %llu in the game's logic (in %ld frames) and %llu while drawing (in %ld frames: the "
        "renderer, the interface's drawing, and the GL driver's own, which the counter sees too; %llu "
        "of them in the interface's drawing); the interface's layout: %llu; %ld level-change "
        "frame(s): %llu\n",
        play > 0 ? static_cast<double>(w.playAllocs) / static_cast<double>(play) : 0.0,
        static_cast<unsigned long long>(w.playAllocs), play, Verdict(w.playAllocs == 0),
        static_cast<unsigned long long>(logic), w.framesAllocatingInLogic,
        static_cast<unsigned long long>(w.drawingAllocs), w.framesAllocatingInDrawing,
        static_cast<unsigned long long>(w.uiAllocs), static_cast<unsigned long long>(w.uiLayoutAllocs),
        w.levelChangeFrames, static_cast<unsigned long long>(w.levelChangeAllocs));
    std::printf(
        "malloc level, play frames (goal for the game's own code: 0, the GL driver's are outside it): the "
        "game's own code %llu (in %ld frames; %s), the GL driver's on the game's thread %llu (%d code "
        "ranges of its libraries), other threads (the rasteriser's workers, the audio device) %llu\n",
        static_cast<unsigned long long>(w.ownMallocs), w.framesOwnAllocating, Verdict(w.ownMallocs == 0),
        static_cast<unsigned long long>(w.driverMallocs), w.driverRanges,
        static_cast<unsigned long long>(w.otherThreadMallocs));
#endif
    std::printf(
        "shader programs: %d compiled with the scene at start, %d compiled after it in %ld frames (the "
        "level's first frames included; goal 0: %s)\n",
        w.programsAtStart, w.programsAfterStart, w.frames + 121, Verdict(w.programsAfterStart == 0));
}

// The sim as a user runs it: a whole process (start, store, scene build, play, exit), pinned to
// the processor this bench runs on, against the game time it played.
void BenchWholeSim() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vornak-bench-sim";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string out = (dir / "out.txt").string();
    const ChildRun r = RunSelf(
        {"--data-dir", dir.string(), "sim", "--levels", "5", "--seed", "1", "--skill", "1"}, out.c_str());
    double simSeconds = 0;
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f))
            if (const char* p = std::strstr(line, "\"sim_seconds\":")) simSeconds = std::atof(p + 14);
        std::fclose(f);
    }
    std::filesystem::remove_all(dir, ec);
    if (!r.ok || simSeconds <= 0) {
        std::printf(
            "whole process: the child run of 'vornak sim --levels 5 --seed 1 --skill 1' failed; skipped\n");
        return;
    }
    const double x = simSeconds / (r.wallMs / 1000.0);
    std::printf(
        "whole process 'vornak sim --levels 5 --seed 1 --skill 1': %.1f s of game in %.3f s wall: %.0fx real "
        "time (goal >= 300x: %s)\n",
        simSeconds, r.wallMs / 1000.0, x, Verdict(x >= 300.0));
}

void BenchChildren(double inProcessStartupMs) {
    const std::string out = (std::filesystem::temp_directory_path() / "vornak-bench-shots").string();
    std::vector<double> startMs;
    for (int i = 0; i < 5; ++i) {
        const ChildRun r = RunSelf({"shot", "--frames", "1", "--every", "1000000", "--out", out});
        if (!r.ok) {
            std::printf("start-up: the child run of 'vornak shot --frames 1' failed; skipped\n");
            startMs.clear();
            break;
        }
        startMs.push_back(r.wallMs);
    }
    if (!startMs.empty()) {
        const double median = Percentile(startMs, 0.5);
        std::printf(
            "start-up to the first presented frame: %.0f ms median of %zu runs of a whole 'vornak shot "
            "--frames 1' process (start, window, GL, scene, one frame, shut-down; goal <= 250 ms: %s); "
            "inside this process, scene build to the first present: %.0f ms\n",
            median, startMs.size(), Verdict(median <= 250.0), inProcessStartupMs);
    }
    const ChildRun play = RunSelf({"shot", "--frames", "1200", "--every", "1000000", "--out", out});
    if (play.ok)
        std::printf(
            "peak resident memory of 20 s of windowed play ('vornak shot --frames 1200', VmHWM): %.1f MB "
            "(goal <= 150 MB: %s)\n",
            static_cast<double>(play.peakKb) / 1024.0, Verdict(play.peakKb <= 150 * 1024));
    else
        std::printf("peak memory: the child run of 'vornak shot --frames 1200' failed; skipped\n");
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
}

}  // namespace

void RunGameBenches(const Options&) {
    std::printf("== tower ==\n");
    RunTowerBench();
    std::printf("== a level played by the bot, headless ==\n");
    BenchLevels(3);
    BenchWholeSim();
    std::printf("== the game in an offscreen window at 540x960 (LP_NUM_THREADS=%s) ==\n",
                std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "unset");
    const WindowedFigures w = BenchWindowedGame(900);
    if (!w.ran) {
        std::printf("windowed game: no GL context could be made; skipped\n");
        return;
    }
    PrintWindowed(w);
    BenchChildren(w.startupMs);
}

}  // namespace vornak::app
