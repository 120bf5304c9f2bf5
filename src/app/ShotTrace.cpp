/*
 * Reads the ball, camera and fever state of a drawn frame, writes them as a CSV line and keeps a
 * sample in memory for the motion check. Open comes first, then one Write per drawn frame. Write
 * and SampleMotion take the dash state and the drawn position from the same two helpers, so the
 * file and the samples agree. Close ends the file, while the samples stay for Report.
 */
#include "app/ShotTrace.h"

#include <cerrno>
#include <cstring>

#include "ball/JumpingBehaviour.h"
#include "ball/PerfectManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/DrawPose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/CameraTargetBehaviour.h"

namespace vornak::app {

namespace {

struct DashState {
    bool dashing = false, holding = false, over = true;
};

// A null ball leaves dashing and holding false. The over flag is worked out either way, and a
// missing manager counts as over.
DashState ReadDash(const engine::Transform* ball) {
    DashState d;
    if (ball)
        if (const JumpingBehaviour* j = ball->GetGameObject()->GetComponentInChildren<JumpingBehaviour>()) {
            d.dashing = j->IsDashing();
            d.holding = j->hasInputStarted;
        }
    const VornakManager* vm = VornakManager::Instance();
    const GameManager* gm = GameManager::Instance();
    d.over = !vm || vm->IsDead || vm->IsCompletingLevel || !gm || gm->State != GameState::Playing;
    return d;
}

// Without a draw-pose system the simulated position is used; with no ball the result is the
// origin.
engine::Vector3 DrawnBall(engine::Scene& scene, const engine::Transform* ball) {
    if (!ball) return engine::Vector3(0.0f);
    const engine::DrawPoseSystem* drawn = scene.FindSystem<engine::DrawPoseSystem>();
    return drawn ? drawn->DrawnPosition(ball) : ball->Position();
}

}  // namespace

MotionSample SampleMotion(engine::Scene& scene, const engine::Transform* ball, double dt) {
    MotionSample m;
    const DashState d = ReadDash(ball);
    const engine::Vector3 world = DrawnBall(scene, ball);
    m.dt = dt;
    m.driven = d.dashing || d.holding;
    m.over = d.over;
    m.ballY = world.y;
    // With no main camera the three screen fields keep the defaults of MotionSample.
    if (engine::Camera* c = engine::Camera::Main()) {
        m.screenY = c->WorldToScreenPoint(world).y;
        // The top of the ball's drawn rectangle: its centre and its size along the view's up.
        const float radius = DrawnBallHalfHeight(ball);
        // The offset follows the camera's own up, not the world's, so a tilted view still gives
        // the top edge as seen.
        m.screenTop = c->WorldToScreenPoint(world + c->GetTransform()->Up() * radius).y;
        m.screenHeight = static_cast<float>(c->PixelHeight());
    }
    return m;
}

ShotTrace::~ShotTrace() {
    if (file) std::fclose(file);
}

bool ShotTrace::Open(const std::string& p, std::string& error) {
    path = p;
    file = std::fopen(p.c_str(), "w");
    if (!file) {
        error = "cannot write the trace '" + p + "': " + std::strerror(errno);
        return false;
    }
    std::fprintf(file,
                 "frame,time,time_scale,level,dashing,ball_x,ball_y,ball_z,sim_ball_y,ball_screen_x,"
                 "ball_screen_y,camera_x,camera_y,camera_z,fever,fever_announced,fever_sound_voices,holding,"
                 "over\n");
    return true;
}

void ShotTrace::Write(long frame, engine::Scene& scene, const engine::Transform* ball, double dt) {
    // Without a file no sample is kept either, so Report judges just the frames that have a line.
    if (!file) return;
    samples.push_back(SampleMotion(scene, ball, dt));
    const DashState dash = ReadDash(ball);
    // ball_x to ball_z hold the drawn position and sim_ball_y the simulated height, so one line
    // shows how far the two differ.
    const engine::Vector3 sim = ball ? ball->Position() : engine::Vector3(0.0f);
    const engine::Vector3 world = DrawnBall(scene, ball);
    engine::Vector3 screen(0.0f), cam(0.0f);
    if (engine::Camera* c = engine::Camera::Main()) {
        cam = c->GetTransform()->Position();
        screen = c->WorldToScreenPoint(world);
    }
    const LevelManager* lm = LevelManager::Instance();
    const PerfectManager* fever = PerfectManager::Instance();
    const bool feverOn = fever && (fever->isPerformingPerfect || fever->IsPreparingPerfect);
    const int feverVoices =
        fever && fever->PerfectSound ? engine::AudioMixer::Main().ActiveVoices(fever->PerfectSound.get()) : 0;
    // The nineteen values must stay in the order of the header that Open writes.
    std::fprintf(file, "%ld,%.5f,%.4f,%d,%d,%.5f,%.5f,%.5f,%.5f,%.3f,%.3f,%.5f,%.5f,%.5f,%d,%d,%d,%d,%d\n",
                 frame, engine::Time::timeAsDouble.Value(), engine::Time::timeScale.Value(),
                 lm ? lm->Level() : 0, dash.dashing ? 1 : 0, world.x, world.y, world.z, sim.y, screen.x,
                 screen.y, cam.x, cam.y, cam.z, feverOn ? 1 : 0, fever ? fever->FeverAnnouncements : 0,
                 feverVoices, dash.holding ? 1 : 0, dash.over ? 1 : 0);
}

bool ShotTrace::Close(std::string& error) {
    if (!file) return true;
    const bool ok = std::fclose(file) == 0;
    // fclose gives up the handle even when it fails, so the pointer is cleared in both cases;
    // otherwise the destructor would close it again.
    file = nullptr;
    if (!ok) error = "could not finish the trace '" + path + "'";
    return ok;
}

}  // namespace vornak::app
