#pragma once
// A screen canvas: the root of an interface hierarchy, drawn over the cameras' frame in screen
// pixels. It scales itself to the screen from a reference resolution (portrait 1080 x 1920):
// the scale factor blends, in log space, the width ratio (MatchWidthOrHeight = 0) and the
// height ratio (1), so at 540 x 960 every canvas is half size whatever the match.
//
// Canvases draw in SortingOrder (then in the order they were enabled); inside one, graphics
// draw in hierarchy order, later siblings on top. A canvas below another canvas is part of it,
// unless it sets OverrideSorting, in which case it draws as a canvas of its own order.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UITypes.h"

namespace vornak::engine {

class Canvas : public UIBehaviour {
public:
    enum class RenderMode : int32_t { ScreenSpaceOverlay = 0 };

    // Scene settings.
    Vector2 ReferenceResolution{1080.0f, 1920.0f};
    // How the reference is fitted to the screen: by MatchWidthOrHeight, or (Expand) at the
    // smaller of the two ratios, so the whole reference rectangle stays on any screen shape and
    // the canvas only grows past it along the longer side (a landscape window, a tall phone).
    enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1 };
    ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height.
    float MatchWidthOrHeight = 0.5f;
    int SortingOrder = 0;
    // For a canvas below another one: draw as its own canvas with its own SortingOrder.
    bool OverrideSorting = false;
    RenderMode Mode = RenderMode::ScreenSpaceOverlay;

    bool IsOverlay() const { return Mode == RenderMode::ScreenSpaceOverlay; }
    // No canvas above it.
    bool IsRootCanvas() const;
    // The outermost canvas above or at this one.
    Canvas* RootCanvas() const;
    // Root canvases and overriding ones draw on their own.
    bool DrawsOnItsOwn() const { return IsRootCanvas() || OverrideSorting; }

    // Canvas units to screen pixels for a screen of the given size.
    static float ScaleFactorFor(const Vector2& reference, float match, int width, int height);
    static float ExpandScaleFactorFor(const Vector2& reference, int width, int height);
    // This root canvas's own fitting at a screen size.
    float ScaleFactorAt(int width, int height) const;
    float ScaleFactor() const;

    // Runs the layout of every canvas of the scene that asked for it (before a raycast or a
    // test reads rectangles).
    static void ForceUpdateCanvases();

    // Registration order, for ties of SortingOrder.
    uint64_t Serial() const { return serial; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Asks for a layout pass (a rectangle below changed).
    void MarkLayoutDirty() { layoutDirty = true; }
    // Asks for a layout of one rectangle's part of the hierarchy only (it changed; nothing
    // structural did).
    void MarkRectDirty(RectTransform* rt);
    bool IsLayoutDirty() const { return layoutDirty; }

private:
    friend class LayoutPass;
    friend class CanvasSystem;
    bool layoutDirty = true;
    uint64_t serial = 0;
    // What the last layout pass saw, to notice a resized screen or a changed hierarchy.
    int laidWidth = -1, laidHeight = -1;
    uint64_t structureHash = 0;
    uint64_t laidHierarchyVersion = ~0ull;
    // Rectangles changed since the last pass, while no whole pass is due.
    std::vector<Ref<RectTransform>> dirtyRects;
};

// Alpha, interaction and raycast blocking for everything below it. Alphas multiply down the
// hierarchy; a group that is not interactable or does not block raycasts turns that off for
// everything below (unless a group further down ignores its parents). A group at zero alpha is
// not drawn at all, with everything below it, groups that ignore their parents included (a
// closed panel costs nothing to draw); it still takes presses while it blocks raycasts.
class CanvasGroup : public UIBehaviour, public ITweenColorTarget {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    // Alpha tweens (Tweens::Fade) drive Alpha.
    Color GetTweenColor() const override { return {1, 1, 1, Alpha}; }
    void SetTweenColor(Color c) override { Alpha = c.a; }

    // Effective values for an object: what the groups on it and above it say.
    static float AlphaOf(const GameObject* go);
    static bool IsInteractable(const GameObject* go);
    static bool BlocksRaycastsAt(const GameObject* go);

    // The controls below follow a group that comes or goes (SelectableStates).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vornak::engine
