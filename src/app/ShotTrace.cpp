#include "app/ShotTrace.h"

#include <cerrno>
#include <cstring>

#include "ball/JumpingBehaviour.h"
#include "ball/PerfectManager.h"
#include "core/LevelManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/DrawPose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace vornak::app {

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
                 "ball_screen_y,camera_x,camera_y,camera_z,fever,fever_announced,fever_sound_voices\n");
    return true;
}

void ShotTrace::Write(long frame, engine::Scene& scene, const engine::Transform* ball) {
    if (!file) return;
    const engine::DrawPoseSystem* drawn = scene.FindSystem<engine::DrawPoseSystem>();
    engine::Vector3 world(0.0f), sim(0.0f), screen(0.0f), cam(0.0f);
    bool dashing = false;
    if (ball) {
        sim = ball->Position();
        world = drawn ? drawn->DrawnPosition(ball) : sim;
        if (const JumpingBehaviour* j = ball->GetGameObject()->GetComponentInChildren<JumpingBehaviour>())
            dashing = j->IsDashing();
    }
    if (engine::Camera* c = engine::Camera::Main()) {
        cam = c->GetTransform()->Position();
        screen = c->WorldToScreenPoint(world);
    }
    const LevelManager* lm = LevelManager::Instance();
    const PerfectManager* fever = PerfectManager::Instance();
    const bool feverOn = fever && (fever->isPerformingPerfect || fever->IsPreparingPerfect);
    const int feverVoices =
        fever && fever->PerfectSound ? engine::AudioMixer::Main().ActiveVoices(fever->PerfectSound.get()) : 0;
    std::fprintf(file, "%ld,%.5f,%.4f,%d,%d,%.5f,%.5f,%.5f,%.5f,%.3f,%.3f,%.5f,%.5f,%.5f,%d,%d,%d\n", frame,
                 engine::Time::timeAsDouble, engine::Time::timeScale, lm ? lm->Level() : 0, dashing ? 1 : 0,
                 world.x, world.y, world.z, sim.y, screen.x, screen.y, cam.x, cam.y, cam.z, feverOn ? 1 : 0,
                 fever ? fever->FeverAnnouncements : 0, feverVoices);
}

bool ShotTrace::Close(std::string& error) {
    if (!file) return true;
    const bool ok = std::fclose(file) == 0;
    file = nullptr;
    if (!ok) error = "could not finish the trace '" + path + "'";
    return ok;
}

}  // namespace vornak::app
