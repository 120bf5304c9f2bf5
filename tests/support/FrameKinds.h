#pragma once

// Marks the frames of a whole-game test in which a level starts and in which its finish is
// reached, so that allocation counts can be taken per kind of frame.

#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "platform/core/Behaviour.h"

namespace vornak::test {

class FrameKinds : public engine::Behaviour {
public:
    bool started = false, finished = false;
    void OnEnable() override {
        GameManager::Instance()->OnGameStart.Add<&FrameKinds::Started>(this);
        VornakManager::Instance()->OnFinishReached.Add<&FrameKinds::Finished>(this);
    }
    void OnDisable() override {
        if (auto* gm = GameManager::Instance()) gm->OnGameStart.Remove<&FrameKinds::Started>(this);
        if (auto* vm = VornakManager::Instance()) vm->OnFinishReached.Remove<&FrameKinds::Finished>(this);
    }

private:
    void Started() { started = true; }
    void Finished() { finished = true; }
};

}  // namespace vornak::test
