/*
 * Gives interface tests a fixture on top of the scene harness. Its builders put objects under the
 * canvas unless given a parent, and hand back the component a test works with. Layout() updates
 * canvases at once, without stepping a frame.
 */
#pragma once
// A scene with a 540 x 960 screen and a canvas, and small builders for interface objects.

#include <gtest/gtest.h>

#include <string>

#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SceneHarness.h"

namespace vornak::engine::enginetest {

class UIHarness : public vornak::test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // The screen size is shared static state, set before the canvas exists so that it starts
        // at these dimensions.
        Screen::width = 540;
        Screen::height = 960;
        Screen::dpi = 160.0f;
        canvas = Make("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        SceneHarness::TearDown();
        // Tests resize the screen, so the size is put back for whatever runs next.
        Screen::width = 540;
        Screen::height = 960;
    }

    // A rectangle anchored at one point of its parent (canvas units).
    RectTransform* MakeRect(const std::string& name, Transform* parent, const Vector2& anchor = {0.5f, 0.5f},
                            const Vector2& size = {100, 100}, const Vector2& position = {0, 0}) {
        // A null parent means the canvas, so SetUp() must have run first.
        GameObject* go = Make(name, parent ? parent : canvas->GetTransform());
        RectTransform* rt = RectTransform::Get(go);
        rt->Place(anchor, size, position);
        return rt;
    }
    Image* MakeImage(const std::string& name, Transform* parent, const Vector2& anchor = {0.5f, 0.5f},
                     const Vector2& size = {100, 100}, const Vector2& position = {0, 0}) {
        return MakeRect(name, parent, anchor, size, position)->GetGameObject()->AddComponent<Image>();
    }
    void Layout() { Canvas::ForceUpdateCanvases(); }

    Transform* Root() const { return canvas->GetTransform(); }

    Canvas* canvas = nullptr;
};

inline void ExpectNear(const Vector2& a, const Vector2& b, float tol = 1e-3f) {
    // The tolerance is absolute and applies to each coordinate separately, not to the distance.
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace vornak::engine::enginetest
