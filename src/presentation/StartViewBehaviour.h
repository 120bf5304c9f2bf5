#pragma once
// The start screen's view. The tween-driven bounce rises four units above its ring, more than
// the game view (framed for the dash, the ball high in the picture) leaves above the ball: at
// the top of each bounce the ball went off the top of the screen, through the score texts.
// While the start panel shows over such a bounce, a wider view of its own, above the game's and
// the experiments' cameras, holds the whole bounce below the top texts. At the first touch the
// panel closes. Handing over in the dash that press starts would blend the view holding the ball
// on screen with one that is not, and the ball would jolt; instead the view stays, holding the
// ball, and draws in to the game view's framing (distance, lens and aim eased together, starting
// gently, so the ball's glide on screen never jumps). It gives way once the ball is let go and it
// is framed (all but) as the game view is, however many dashes that takes. Given way, it stays switched on at
// a low priority, so a blend away from it starts from a view that goes on following the ball.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class CameraBrain;
class Transform;
class VirtualCamera;
}  // namespace vornak::engine

namespace vornak {

class JumpingBehaviour;
class StartPanel;

class StartViewBehaviour : public engine::Behaviour {
public:
    // Scene references: the wide view and the panel it serves.
    engine::Ref<engine::VirtualCamera> View;
    engine::Ref<StartPanel> Panel;
    // The ball whose first dash the view sees through.
    engine::Ref<JumpingBehaviour> Ball;
    // Above the game camera (10), the baseline's (15) and the experiments' (16); below the
    // finish cameras (20), which never show with the start panel anyway.
    int ShownPriority = 18;
    int HiddenPriority = 1;
    // The fog as the game view has it, and how deep in the game view the followed point lies.
    // The start view stands further back; the fog moves back with it while it shows (and through
    // the blend away from it), so the rings near the ball are as clear as in play.
    engine::Ref<engine::Transform> Followed;
    engine::Ref<engine::CameraBrain> Brain;
    float FogStart = 0.0f;
    float FogEnd = 0.0f;
    float GameDepth = 0.0f;
    // The framing of the start screen and the game view's; the aim hangs below the followed point.
    engine::Ref<engine::Transform> Aim;
    struct Framing {
        float distance = 0.0f;
        float fieldOfView = 0.0f;
        float aimDrop = 0.0f;
    };
    Framing Start, Game;
    // Rate (1/s) of the draw-in: critically damped, so it starts and ends at rest; about 1.5 s
    // to most of the way, 3 s to the point where it gives way.
    float DrawInRate = 2.0f;

    // The start screen shows over a bounce the game view cannot hold.
    bool Wanted() const;
    bool IsShown() const { return shown; }

    void Awake() override;
    void LateUpdate() override;

private:
    // The ball is in play, and it dashes or is held down.
    bool Running() const;
    bool Driven() const;
    // How far drawn in the view must be before it gives way (the rest is eased on unseen).
    static constexpr float DRAWN_IN = 0.98f;
    void Apply();
    void PlaceFog();
    void Frame(float drawnIn);
    bool shown = false;
    float drawInTime = 0.0f;
    bool handingOver = false;
};

}  // namespace vornak
