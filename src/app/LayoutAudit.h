#pragma once
// A check of the laid-out interface as it stands on the screen: every visible graphic of every
// canvas, in drawing order, with its rectangle in screen pixels (and, for a text, what its
// letters cover), judged by the rules a player's eye applies:
//
// - nothing but a screen-filling backdrop runs off the screen;
// - a text's letters stay inside its own rectangle (it fits, at the size it ended up with);
// - a text shares its place with nothing but what lies under it: its own parents, or a plate
//   drawn before it that holds all of its letters;
// - pictures of different panels do not cross one another;
// - a backdrop (a shade or a full-screen sheet) puts everything drawn before it behind; behind
//   a sheet nothing shows, but through a shade it does: a dialog's texts stay on the dialog's
//   own plates, and a dialog's card covers a corner control behind it (a button in the columns
//   at the sides of the screen's upper part) wholly or not at all.
//
// Pictures of one panel may stack (a card, its frame, its icons): that is the panel's own
// drawing. The check reads the rectangles only; it draws nothing.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/UITypes.h"

namespace vornak::engine {
class GameObject;
class Scene;
}  // namespace vornak::engine

namespace vornak::app {

struct LayoutElement {
    const engine::GameObject* object = nullptr;
    // "Owner/Object": the panel (or canvas) it belongs to and its own name.
    std::string name;
    // The rectangle's bounds on the screen (pixels, origin bottom left).
    engine::Rect box;
    // A text: the bounds of its letters; anything else: its box.
    engine::Rect ink;
    bool text = false;
    // Covers (almost) the whole screen.
    bool backdrop = false;
    // Turned by other than a right angle: its bounds are not its shape, so it is not judged.
    bool turned = false;
    // A picture drawn at full alpha.
    bool opaque = false;
    // Backdrops drawn before it.
    int layer = 0;
    // The nearest panel above it, or its root canvas.
    const engine::GameObject* owner = nullptr;
};

struct LayoutFault {
    enum class Kind { OffScreen, Overflow, Overlap };
    Kind kind;
    std::string what;
};

// The visible graphics of the scene's canvases in drawing order (at the screen size the
// layout was done for). Graphics at (almost) no alpha and empty texts are not visible.
std::vector<LayoutElement> CollectLayout(engine::Scene& scene, int screenWidth, int screenHeight);

// The faults of a collected layout, each described for a reader ("overlaps: A (text) and B").
std::vector<LayoutFault> AuditLayout(const std::vector<LayoutElement>& elements, int screenWidth,
                                     int screenHeight);

// Both, for a screen as it stands.
std::vector<LayoutFault> AuditScreen(engine::Scene& scene, int screenWidth, int screenHeight);

// Whether two screen rectangles share more than `tolerance` pixels along both axes.
bool RectsOverlap(const engine::Rect& a, const engine::Rect& b, float tolerance);
// Whether `inner` lies within `outer` grown by `tolerance` on every side.
bool RectContains(const engine::Rect& outer, const engine::Rect& inner, float tolerance);

}  // namespace vornak::app
