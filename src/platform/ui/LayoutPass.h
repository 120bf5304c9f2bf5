#pragma once
// The layout pass of one root canvas: sizes the canvas to the screen, then walks its
// hierarchy top-down: fitters size their object, the object is placed in its parent, size
// changes are announced, and layout groups arrange the children before those are visited.
// Setters called during the pass do not ask for another pass.

#include <cstdint>

namespace vornak::engine {

class Canvas;
class RectTransform;

class LayoutPass {
public:
    static void Run(Canvas* root);
    // Lays out only below the rectangles that changed since the last pass (and the groups and
    // fitters above them that depend on them).
    static void RunDirty(Canvas* root);
    // After objects below were added, removed, reordered or (de)activated: lays out only around
    // the places whose hierarchy changed since the last pass (their parents and the groups and
    // fitters above that depend on them). False when that came to too many places (the canvas then
    // asks for a whole pass).
    static bool RunChanged(Canvas* root);
    static bool Running() { return depth > 0; }
    // A hash of the hierarchy below a canvas (objects, their order, active flags), to notice
    // reparenting and activation, which nothing announces.
    static uint64_t StructureHash(const Canvas* root);

private:
    static void Visit(RectTransform* rt);
    static void Announce(RectTransform* rt);
    static void QueueChanged(Canvas* root, RectTransform* rt);
    static inline int depth = 0;
};

}  // namespace vornak::engine
