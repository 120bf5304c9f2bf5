// The reward screens: the spinning wheel over the level-passed screen, the winning-spree panel
// with its three tier boxes, the countdown, glow, splat and badges of the start screen's spree
// buttons, and the record of the first launch.

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "shop/InstallTimeUtility.h"
#include "shop/SpineInfoBehaviour.h"
#include "shop/SpinningWheelPanel.h"
#include "shop/UpgradeBehaviour.h"
#include "shop/WinningSpreeButton.h"
#include "shop/WinningSpreePanel.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/StartPanel.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

constexpr Color CARD{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color CRYSTAL{0.36f, 0.86f, 1.0f, 1.0f};
constexpr Color RIM{0.16f, 0.13f, 0.24f, 1.0f};
constexpr Color LOCKED{0.62f, 0.62f, 0.68f, 1.0f};
// Sector colours, in turn round the wheel.
constexpr Color SECTOR_A{0.98f, 0.42f, 0.45f, 1.0f};
// Picked with i % 4, so with eight sectors each colour comes twice, on opposite sides, and the
// last sector (D) meets the first (A) without a clash. Nine factors would put two A sectors side
// by side.
constexpr Color SECTOR_B{0.36f, 0.70f, 0.98f, 1.0f};
constexpr Color SECTOR_C{1.0f, 0.78f, 0.20f, 1.0f};
constexpr Color SECTOR_D{0.42f, 0.85f, 0.55f, 1.0f};
// The factors round the wheel, clockwise from the top: most spins double, few give five.
constexpr int FACTORS[] = {2, 3, 2, 4, 2, 3, 2, 5};
// Bonus of each tier of the spree, as the run controller gives it.
constexpr int TIER_BONUS[] = {2, 3, 4};

// A null text or an empty key leaves the lettering as it was built, with no setter added.
void Localise(Text* text, std::string_view key) {
    if (!text || key.empty()) return;
    text->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = std::string(key);
}

// The English is the starting text, and the key goes to the setter that Localise adds. Best fit
// lets the letters shrink to 0.6 of SMALL_SIZE, so size is a ceiling and a longer translation can
// still fit its box.
Text* Words(engine::UIFactory& ui, std::string_view name, Transform* parent, const UIPlace& place,
            std::string_view key, std::string_view english, float size, const Color& color) {
    Text* t = ui.MakeText(name, parent, place, english, size, color);
    Localise(t, key);
    t->SetBestFit(true, style::SMALL_SIZE * 0.6f, size);
    return t;
}

// Returns the text it was given, so it can wrap a MakeText or Words call in place. A caller that
// wants another outline colour sets it afterwards, as the wins count does.
Text* Outlined(Text* t) {
    t->SetOutlineColor(Color(0.08f, 0.06f, 0.12f, 0.85f));
    t->SetOutlineWidth(0.3f);
    return t;
}

engine::Button* WideButton(engine::UIFactory& ui, std::string_view name, Transform* parent,
                           const UIPlace& place, std::string_view english, std::string_view key,
                           const Color& background, std::function<void()> onClick) {
    engine::UIButtonStyle look;
    look.background = background;
    look.label = style::TEXT_DARK;
    look.fontSize = style::BUTTON_TEXT_SIZE;
    engine::Button* b = ui.MakeButton(name, parent, place, english, look, std::move(onClick));
    Localise(engine::UIFactory::LabelOf(b), key);
    return b;
}

// A padlock drawn from the toolkit's shapes: a shackle ring over a rounded body.
engine::GameObject* Padlock(engine::UIFactory& ui, Transform* parent, const UIPlace& place) {
    // Both parts scale with place.size. For the 64 by 84 padlock of a tier box the ring is about
    // 40 across (0.62 x 64) and hangs from the top, while the body is 50.4 high and leaves 33.6
    // above it. Some 6 units of the ring fall behind the body, which is made second and so covers
    // them.
    engine::RectTransform* root = ui.Rect("Lock", parent, place);
    Transform* t = root->GetTransform();
    ui.MakeImage("Shackle", t,
                 UIPlace{{0.5f, 1.0f},
                         {0.5f, 1.0f},
                         {0.62f * place.size.x, 0.62f * place.size.x},
                         {0.0f, 0.0f},
                         {0.5f, 1.0f}},
                 RIM, "UI/Ring");
    ui.MakeImage(
        "Body", t,
        UIPlace{{0.5f, 0.0f}, {0.5f, 0.0f}, {place.size.x, place.size.y * 0.6f}, {0.0f, 0.0f}, {0.5f, 0.0f}},
        RIM, "UI/Rounded");
    return root->GetGameObject();
}

// A tick on a green disc.
engine::GameObject* CheckMark(engine::UIFactory& ui, Transform* parent, const UIPlace& place) {
    // The tick is a child of the disc, so switching the returned object shows or hides both.
    Image* disc = ui.MakeImage("Check Mark", parent, place, style::POSITIVE, "UI/Circle");
    ui.MakeText("Tick", disc->GetTransform(), UIPlace::Fill(), "\u2713", place.size.y * 0.7f, style::TEXT);
    return disc->GetGameObject();
}

// The panel receives its moving and switchable parts through public fields; this builder only lays
// them out and passes the presses on to Spine and Close.
void BuildWheel(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    engine::RectTransform* root = ui.Rect("Spinning Wheel Panel", ctx.canvas, UIPlace::Fill());
    SpinningWheelPanel* wheel = root->GetGameObject()->AddComponent<SpinningWheelPanel>();
    wheel->Animation = engine::PanelAnimation::FadeAndScale;
    wheel->AnimationDuration = 0.25f;
    // The button handlers hold this handle, not the bare pointer, and test what Get returns: once
    // the panel is gone, a press does nothing.
    Ref<SpinningWheelPanel> wheelRef(wheel);
    Transform* r = root->GetTransform();
    ui.MakeImage("Shade", r, UIPlace::Fill(), Color(0.05f, 0.04f, 0.10f, 0.97f), {}, true);

    Outlined(Words(ui, "Title", r, UIPlace::At({0.5f, 0.88f}, {980.0f, 150.0f}), "wheel_title",
                   "Spin for more crystals!", style::HEADING_SIZE, style::TEXT));
    // The amount on offer, beside a crystal.
    engine::RectTransform* amount = ui.Rect("Amount", r, UIPlace::At({0.5f, 0.79f}, {600.0f, 140.0f}));
    Image* crystal =
        ui.MakeImage("Diamond Image", amount->GetTransform(),
                     UIPlace::At({0.5f, 0.5f}, {80.0f, 80.0f}, {-150.0f, 0.0f}), CRYSTAL, "UI/Rounded");
    crystal->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    wheel->CrystalText = Outlined(ui.MakeText("Crystal Text", amount->GetTransform(),
                                              UIPlace::At({0.5f, 0.5f}, {360.0f, 140.0f}, {60.0f, 0.0f}), "0",
                                              style::TITLE_SIZE, style::TEXT));

    // The wheel: a rim, the turning disc of sectors, and a hub that does not turn.
    const float size = 900.0f;
    engine::RectTransform* stand = ui.Rect("Wheel Stand", r, UIPlace::At({0.5f, 0.5f}, {size, size}));
    Transform* s = stand->GetTransform();
    // The negative inset pushes the rim 24 units past the stand on each side, 948 across against
    // the disc's 900. Made before the disc, it shows only as a border.
    ui.MakeImage("Rim", s, UIPlace::Fill(-24.0f), RIM, "UI/Circle");
    // Only what hangs under this disc turns with it. The hub and the arrow are children of the
    // stand and are made later, so they stay still and lie over the sectors.
    engine::RectTransform* disc = ui.Rect("Wheel", s, UIPlace::Fill());
    wheel->Wheel = disc->GetTransform();
    const int n = static_cast<int>(std::size(FACTORS));
    const Color colours[] = {SECTOR_A, SECTOR_B, SECTOR_C, SECTOR_D};
    for (int i = 0; i < n; ++i) {
        // Sector i sits i / n of a turn clockwise from the top; its face points outwards.
        engine::RectTransform* sector =
            ui.Rect("Sector " + std::to_string(i + 1), disc->GetTransform(), UIPlace::Fill());
        // A negative angle turns clockwise: with eight factors, sector 3 (i = 2) gets -90 and
        // points to the right.
        sector->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, -360.0f * static_cast<float>(i) / n});
        Image* wedge =
            ui.MakeImage("Wedge", sector->GetTransform(), UIPlace::Fill(), colours[i % 4], "UI/Circle");
        // Each wedge is a whole circle of which 1 / n is filled, clockwise from its top. With
        // eight sectors that covers 0 to 45 degrees past the axis, so the wedge is then turned
        // back by 180 / 8 = 22.5 and runs from -22.5 to 22.5. Without that turn the border between
        // two sectors would lie on the axis, not the middle of one.
        wedge->SetType(Image::Type::Filled);
        wedge->SetFillMethod(Image::FillMethod::Radial360);
        wedge->SetFillOrigin(static_cast<int>(Image::Origin360::Top));
        wedge->SetFillClockwise(true);
        wedge->SetFillAmount(1.0f / static_cast<float>(n));
        // Centred on the sector's axis.
        wedge->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 180.0f / static_cast<float>(n)});
        SpineInfoBehaviour* info = sector->GetGameObject()->AddComponent<SpineInfoBehaviour>();
        info->Diamonds = FACTORS[i];
        info->CrystalText = Outlined(ui.MakeText("Factor", sector->GetTransform(),
                                                 UIPlace::At({0.5f, 0.82f}, {260.0f, 120.0f}), "X2",
                                                 style::HEADING_SIZE, style::TEXT));
        // The lettering is X2 in each sector up to here, so this call has to follow the setting of
        // both Diamonds and CrystalText.
        info->ShowFactor();
    }
    Image* hub =
        ui.MakeImage("Hub", s, UIPlace::At({0.5f, 0.5f}, {170.0f, 170.0f}), style::TEXT, "UI/Circle");
    ui.MakeImage("Hub Centre", hub->GetTransform(), UIPlace::Fill(30.0f), RIM, "UI/Circle");
    // The pointer over the top of the wheel, pointing at the sector that wins.
    Text* arrow = ui.MakeText("Arrow Image", s, UIPlace::At({0.5f, 1.0f}, {160.0f, 160.0f}, {0.0f, 10.0f}),
                              "\u25BC", 130.0f, style::ACCENT);
    Outlined(arrow);
    wheel->ArrowImage = arrow->GetTransform();

    // At the reference height of 1920 the centres of the two buttons are about 163 units apart
    // (0.215 against 0.13), and their half heights take 85 + 55 = 140. That leaves some 23 between
    // them, which a larger button would use up.
    engine::Button* spin = WideButton(ui, "Spine Button", r, UIPlace::At({0.5f, 0.215f}, {620.0f, 170.0f}),
                                      "SPIN", "wheel_spin", style::POSITIVE, [wheelRef] {
                                          if (SpinningWheelPanel* p = wheelRef.Get()) p->Spine();
                                      });
    wheel->SpineButton = spin->GetGameObject();
    // The video marker: the spin costs a video from the second spin of the player's life on.
    Image* movie = ui.MakeImage(
        "Movie Image", spin->GetTransform(),
        UIPlace{{0.0f, 0.5f}, {0.0f, 0.5f}, {96.0f, 96.0f}, {70.0f, 0.0f}, {0.5f, 0.5f}}, RIM, "UI/Rounded");
    ui.MakeText("Play", movie->GetTransform(), UIPlace::Fill(), "\u25B6", 52.0f, style::TEXT);
    // As a child of the spin button the marker disappears with it, yet its own field lets it be
    // switched while the button stays.
    wheel->MovieImage = movie->GetGameObject();
    engine::Button* close = WideButton(ui, "Close Button", r, UIPlace::At({0.5f, 0.13f}, {460.0f, 110.0f}),
                                       "No, thanks", "no_thanks", Color(1.0f, 1.0f, 1.0f, 0.22f), [wheelRef] {
                                           if (SpinningWheelPanel* p = wheelRef.Get()) p->Close();
                                       });
    // WideButton letters in TEXT_DARK, which would be hard to read here: the background is white
    // at 0.22 opacity over a nearly black shade.
    if (Text* label = engine::UIFactory::LabelOf(close)) label->SetColor(style::TEXT);
    wheel->CloseButton = close->GetGameObject();
}

void BuildSpreePanel(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    engine::RectTransform* root = ui.Rect("Winning Spree Panel", ctx.canvas, UIPlace::Fill());
    WinningSpreePanel* spree = root->GetGameObject()->AddComponent<WinningSpreePanel>();
    spree->Animation = engine::PanelAnimation::FadeAndScale;
    spree->AnimationDuration = 0.2f;
    ctx.o.winningSpreePanel = spree;
    Ref<WinningSpreePanel> spreeRef(spree);
    Transform* r = root->GetTransform();
    ui.MakeImage("Shade", r, UIPlace::Fill(), style::SHADE, {}, true);
    Transform* card =
        ui.MakeImage("Card", r, UIPlace::At({0.5f, 0.5f}, {940.0f, 1240.0f}), CARD, "UI/Rounded", true)
            ->GetTransform();
    Words(ui, "Title", card, UIPlace::At({0.5f, 1.0f}, {860.0f, 130.0f}, {0.0f, -110.0f}), "spree",
          "Winning spree", style::HEADING_SIZE, style::TEXT_DARK);
    Text* info = Words(ui, "Info", card, UIPlace::At({0.5f, 1.0f}, {820.0f, 170.0f}, {0.0f, -250.0f}),
                       "spree_info", "Win levels in a row: every three wins raise your score bonus.",
                       style::SMALL_SIZE, Color(0.35f, 0.35f, 0.40f, 1.0f));
    // Replaces the limits set in Words: the ceiling stays SMALL_SIZE, but the floor becomes a
    // fixed 24.
    info->SetBestFit(true, 24.0f, style::SMALL_SIZE);

    // How far the spree has come, rewritten at every opening.
    Words(ui, "Wins Caption", card, UIPlace::At({0.5f, 1.0f}, {820.0f, 80.0f}, {0.0f, -380.0f}), "spree_wins",
          "Wins in a row", style::BODY_SIZE * 0.8f, style::TEXT_DARK);
    Text* wins = ui.MakeText("Wins", card, UIPlace::At({0.5f, 1.0f}, {600.0f, 130.0f}, {0.0f, -480.0f}),
                             "0 / 9", style::TITLE_SIZE * 0.9f, style::ACCENT);
    Outlined(wins)->SetOutlineColor(Color(0.3f, 0.2f, 0.0f, 0.6f));
    Ref<Text> winsRef(wins);
    // The level is read at the moment of opening and not followed while the panel stays open. A
    // stored level of 4 with a maximum of 9 gives 4 / 9; the text built above is a placeholder
    // until then.
    spree->OnPanelOpen.Add([winsRef] {
        if (Text* t = winsRef.Get())
            t->SetText(std::to_string(WinningSpreePanel::StoredLevel()) + " / " +
                       std::to_string(WinningSpreePanel::MAX_UPGRADE_LEVEL));
    });

    // The three tier boxes.
    for (int i = 0; i < 3; ++i) {
        // The centres fall at -280, 0 and 280 from the card's middle. Boxes 250 wide leave 30
        // between them, and the outer edges at 405 stay inside the card's 470.
        const UIPlace place =
            UIPlace::At({0.5f, 0.0f}, {250.0f, 330.0f}, {-280.0f + 280.0f * static_cast<float>(i), 500.0f});
        Image* back = ui.MakeImage("Upgrade " + std::to_string(i + 1), card, place, LOCKED, "UI/Rounded");
        Transform* b = back->GetTransform();
        UpgradeBehaviour* box = back->GetGameObject()->AddComponent<UpgradeBehaviour>();
        box->DisabledColor = LOCKED;
        box->EnabledColor = style::ACCENT;
        box->Backgrounds = {back};
        Outlined(ui.MakeText("Bonus", b, UIPlace::At({0.5f, 0.62f}, {240.0f, 130.0f}),
                             "x" + std::to_string(TIER_BONUS[i]), style::TITLE_SIZE * 0.8f, style::TEXT));
        Text* need = ui.MakeText("Wins Needed", b, UIPlace::At({0.5f, 0.3f}, {230.0f, 60.0f}),
                                 std::to_string(3 * (i + 1)), style::SMALL_SIZE, style::TEXT_DARK);
        // The thresholds 3, 6 and 9 are worked out here for display and go into no field of the
        // box. If the wins needed for a tier change, this text and the spree_info wording must
        // change too.
        need->SetText(std::to_string(3 * (i + 1)) + " \u2605");
        box->CheckMark = CheckMark(
            ui, b, UIPlace{{1.0f, 1.0f}, {1.0f, 1.0f}, {90.0f, 90.0f}, {-18.0f, -8.0f}, {0.5f, 0.5f}});
        box->Lock =
            Padlock(ui, b, UIPlace{{1.0f, 1.0f}, {1.0f, 1.0f}, {64.0f, 84.0f}, {12.0f, 30.0f}, {0.5f, 0.5f}});
        // Comes after the colours, background, tick and lock are assigned, so the box has all its
        // parts when it is put in the locked state.
        box->DisableUpgrade();
        spree->Upgrades.emplace_back(box);
    }
    Words(ui, "Bonus Caption", card, UIPlace::At({0.5f, 0.0f}, {820.0f, 70.0f}, {0.0f, 290.0f}),
          "spree_bonus", "score bonus", style::SMALL_SIZE, Color(0.35f, 0.35f, 0.40f, 1.0f));

    engine::Button* close =
        WideButton(ui, "Close Button", card, UIPlace::At({0.5f, 0.0f}, {560.0f, 140.0f}, {0.0f, 140.0f}),
                   "Close", "close", style::ACCENT, [spreeRef] {
                       if (WinningSpreePanel* p = spreeRef.Get()) p->Close();
                   });
    (void)close;
}

// The countdown, glow, splat and badges on one of the start screen's spree buttons.
void DressSpreeButton(engine::UIFactory& ui, engine::GameObject* button) {
    // The order of making decides what covers what. The glow is sent to the back, the splat lies
    // over the button's earlier children, the label is then moved in front of the splat, and the
    // badges and countdown, made last, lie over the label.
    if (!button) return;
    Transform* t = button->GetTransform();
    WinningSpreeButton* b = button->AddComponent<WinningSpreeButton>();
    // A halo round the button, outside its face.
    Image* glow = ui.MakeImage("Glow", t, UIPlace::Fill(-40.0f), Color(1.0f, 0.85f, 0.3f, 0.9f), "UI/Ring");
    // Behind the caption and the symbol.
    glow->GetTransform()->SetAsFirstSibling();
    // The image is disabled, not its object, so the halo is shown by enabling the image held in
    // Glow.
    glow->SetEnabled(false);
    b->Glow = glow;
    Image* splat = ui.MakeImage("Splat", t, UIPlace::Fill(10.0f), Color(1.0f, 1.0f, 1.0f, 0.0f), "UI/Circle");
    b->Splat = splat;
    // One colour more than there are badges: the first is the same clear white the splat starts
    // with, so under it no splat is seen.
    b->LevelColors = {Color(1.0f, 1.0f, 1.0f, 0.0f), Color(0.55f, 0.85f, 1.0f, 0.9f),
                      Color(0.75f, 0.55f, 1.0f, 0.9f), Color(1.0f, 0.45f, 0.35f, 0.9f)};
    // The symbol in front of the splat.
    if (Text* label = engine::UIFactory::LabelOf(button->GetComponent<engine::Button>()))
        label->GetTransform()->SetAsLastSibling();
    // The three badges share one spot on the upper right corner and would hide one another, so no
    // more than one should be active at a time. They all start inactive.
    const char* badges[] = {"I", "II", "III"};
    engine::GameObject* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        Image* badge =
            ui.MakeImage(std::string("Level ") + badges[i], t,
                         UIPlace{{1.0f, 1.0f}, {1.0f, 1.0f}, {70.0f, 70.0f}, {-6.0f, -6.0f}, {0.5f, 0.5f}},
                         RIM, "UI/Circle");
        ui.MakeText("Tier", badge->GetTransform(), UIPlace::Fill(), badges[i], 34.0f, style::ACCENT);
        badge->GetGameObject()->SetActive(false);
        made[i] = badge->GetGameObject();
    }
    b->LevelOne = made[0];
    b->LevelTwo = made[1];
    b->LevelThree = made[2];
    // Above the glow and the tier badge.
    b->TimeLeftText = Outlined(
        ui.MakeText("Time Left Text", t,
                    UIPlace{{0.5f, 1.0f}, {0.5f, 1.0f}, {300.0f, 56.0f}, {0.0f, 72.0f}, {0.5f, 0.5f}},
                    "00:00:00", 40.0f, style::TEXT));
}

}  // namespace

// The wheel is made after the spree panel and so lies over it. Without a start panel both are
// still built and only the dressing is skipped; with one, each spree button gets a countdown and
// badges of its own.
void BuildRewardScreens(ScreenContext& ctx) {
    ctx.scene.CreateGameObject("Install Time")->AddComponent<InstallTimeUtility>();
    BuildSpreePanel(ctx);
    BuildWheel(ctx);
    if (StartPanel* start = ctx.o.startPanel) {
        DressSpreeButton(ctx.ui, start->OldWinningSpreeBtn.Get());
        DressSpreeButton(ctx.ui, start->NewWinningSpreeBtn.Get());
    }
}

}  // namespace vornak::scene
