// The layout check's rules on small screens built for the purpose: what it calls a fault and
// what it lets stack. Canvas units are pixels here (a 1080 x 1920 screen at the reference).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LayoutAudit.h"
#include "platform/host/Screen.h"
#include "platform/panels/Panel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// The harness sets the screen to this size and the audit is given the same numbers, so the boxes
// below can be read against 1080 and 1920 directly.
constexpr int W = 1080, H = 1920;
const Color WHITE{1, 1, 1, 1};
// Partly transparent, unlike WHITE: what lies behind it still shows and is still judged, which the
// shade test depends on.
const Color SHADE{0, 0, 0, 0.55f};

class LayoutAuditTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Screen::width = W;
        Screen::height = H;
        GameObject* c = Make("Canvas");
        c->AddComponent<Canvas>();
        root = c->GetTransform();
    }
    // The screen's size is static and outlives the fixture, so it is put back to 540 x 960 for
    // whatever test runs next in the process.
    void TearDown() override {
        SceneHarness::TearDown();
        Screen::width = 540;
        Screen::height = 960;
    }
    // Panels become children of the canvas in the order of the calls, so a later one is drawn over
    // an earlier one. The tests rely on this to put a dialog over the HUD.
    Transform* PanelRoot(const char* name) {
        RectTransform* r = ui().Rect(name, root, UIPlace::Fill());
        Panel* panel = r->GetGameObject()->AddComponent<Panel>();
        panel->OpenAtStart = true;
        panel->Open();
        return r->GetTransform();
    }
    // From the screen's bottom left corner, in pixels.
    static UIPlace Box(float x, float y, float w, float h) {
        // Anchors and pivot are all at the bottom left, so a later SetSizeDelta grows or shrinks
        // the box up and to the right while its corner stays at (x, y).
        return UIPlace{{0, 0}, {0, 0}, {w, h}, {x, y}, {0, 0}};
    }
    Image* Picture(const char* name, Transform* parent, const UIPlace& place, Color c = WHITE) {
        return ui().MakeImage(name, parent, place, c);
    }
    Text* Words(const char* name, Transform* parent, const UIPlace& place, const char* words,
                float size = 60) {
        return ui().MakeText(name, parent, place, words, size, WHITE);
    }
    // Every call steps the scene before auditing, so changes made since the last call are laid out
    // first. The list is a fresh one, not added to the earlier faults.
    std::vector<app::LayoutFault> Faults() {
        // The panels open and finish their opening.
        StepFrames(60);
        return app::AuditScreen(*scene, W, H);
    }
    static int Count(const std::vector<app::LayoutFault>& faults, app::LayoutFault::Kind kind) {
        int n = 0;
        for (const app::LayoutFault& f : faults) n += f.kind == kind;
        return n;
    }
    UIFactory& ui() {
        if (!factory) factory = std::make_unique<UIFactory>(*scene);
        return *factory;
    }

    Transform* root = nullptr;
    std::unique_ptr<UIFactory> factory;
};

TEST_F(LayoutAuditTest, ATextOnItsPlateAndAPanelsOwnPicturesStackButATextOverAnotherPanelsButtonDoesNot) {
    Transform* dialog = PanelRoot("Dialog");
    Image* card = Picture("Card", dialog, Box(100, 600, 880, 700));
    Words("Title", card->GetTransform(), UIPlace::Fill(), "Settings");
    // A frame and an icon of the same card, one over the other.
    Picture("Frame", dialog, Box(120, 620, 200, 200));
    // Frame and icon share the square from (160, 660) to (320, 820), a real overlap that must pass
    // within one panel.
    Picture("Icon", dialog, Box(160, 660, 200, 200));
    EXPECT_TRUE(Faults().empty());

    Transform* hud = PanelRoot("Hud");
    // The button spans 700 to 900 across and 1000 to 1200 up: inside the card and the title's
    // rectangle, but clear of the frame and icon.
    Picture("Button", hud, Box(700, 1000, 200, 200));
    const auto faults = Faults();
    // An assertion that stops the test, since front() below needs a fault to exist.
    ASSERT_EQ(Count(faults, app::LayoutFault::Kind::Overlap), 1);
    EXPECT_NE(faults.front().what.find("'Hud/Button'"), std::string::npos) << faults.front().what;
}

TEST_F(LayoutAuditTest, LettersOutOfTheirRectangleAndPicturesOffTheScreenAreFaults) {
    Transform* p = PanelRoot("Panel");
    Text* t = Words("Title", p, Box(100, 1000, 200, 80), "A title far too long for its box");
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    // The right edge is at 900 + 300 = 1200, which is 120 past the screen.
    Picture("Card", p, Box(900, 100, 300, 300));
    auto faults = Faults();
    EXPECT_EQ(Count(faults, app::LayoutFault::Kind::Overflow), 1);
    // The title's letters and the card both leave the screen on the right.
    EXPECT_EQ(Count(faults, app::LayoutFault::Kind::OffScreen), 2);

    // Shrunk to fit, on the screen: nothing to say.
    t->SetBestFit(true, 10, 60);
    t->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    // The wider box ends at 100 + 600 = 700, well inside the screen.
    RectTransform::Find(t->GetGameObject())->SetSizeDelta({600, 80});
    // Child 1 is the card, made after the title. At 700 it ends at 1000 and no longer leaves the
    // screen.
    RectTransform::Find(p->GetChild(1)->GetGameObject())->SetAnchoredPosition({700, 100});
    faults = Faults();
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front().what;
}

TEST_F(LayoutAuditTest, BehindAShadeACornerControlIsCoveredWhollyOrNotAtAllAndNoDialogTextCrossesIt) {
    Transform* hud = PanelRoot("Hud");
    Picture("Sound Button", hud, Box(960, 1500, 100, 100));
    Transform* dialog = PanelRoot("Dialog");
    Picture("Shade", dialog, UIPlace::Fill(), SHADE);
    // The card reaches 1000 across and 1560 up, while the button spans 960 to 1060 and 1500 to
    // 1600, so both edges cut through it.
    Image* card = Picture("Card", dialog, Box(40, 600, 960, 960));
    EXPECT_EQ(Count(Faults(), app::LayoutFault::Kind::Overlap), 1) << "the card's edge cuts the button";

    // Now the card reaches 1080 across and 1700 up, past the button on every side.
    RectTransform::Find(card->GetGameObject())->SetSizeDelta({1040, 1100});
    EXPECT_TRUE(Faults().empty()) << "wholly under the card";

    // Shrunk to end at 840 across and 1400 up, the card misses the button, so the one fault below
    // comes from the title.
    RectTransform::Find(card->GetGameObject())->SetSizeDelta({800, 800});
    // Right alignment matters: it carries the letters to the box's right end at 1080, across the
    // button.
    Words("Title", dialog, Box(40, 1500, 1040, 100), "LEVEL 1 COMPLETED", 80)
        ->SetAlignment(TextAnchor::MiddleRight);
    EXPECT_EQ(Count(Faults(), app::LayoutFault::Kind::Overlap), 1) << "a title across the button";

    // Behind a sheet nothing shows.
    Picture("Sheet", PanelRoot("Sheet Panel"), UIPlace::Fill(), WHITE);
    // The last child of the canvas is the sheet's panel just made. This title also crosses the
    // button's place, but the opaque sheet lies between them.
    Words("Title", root->GetChild(root->ChildCount() - 1), Box(40, 1500, 1000, 100), "Over everything", 60);
    const auto faults = Faults();
    EXPECT_TRUE(faults.empty()) << faults.front().what;
}

}  // namespace
}  // namespace vornak
