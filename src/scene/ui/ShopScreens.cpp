// The shop: a page of items unlocked by playing and a page of items bought with crystals, tabs
// between them, the crystal balance, the highlight behind the model in play, and the info card
// of a locked item; the offer of the shop after a passed level; the start screen's shop buttons
// and its crystal counter.

#include <string>
#include <string_view>

#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/ShopIcons.h"
#include "scene/ShopModels.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "shop/CrystalCounterBehaviour.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ForceShopPanel.h"
#include "shop/PlayStats.h"
#include "shop/ShopInfoPanel.h"
#include "shop/ShopItemConditions.h"
#include "shop/ShopItemsPanels.h"
#include "shop/ShopPanel.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/StartPanel.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

// The shop stands over the start screen (opened from its button, or from the offer on the way to
// the next level). Its card does not fill the screen, nor does it while it grows into place, and
// the strip under the screens is not its own: a press there would reach the play field and begin
// the level under the shop. While it is open or opening the field takes no press.
class ShopCoversFieldBehaviour : public engine::Behaviour {
public:
    // A weak handle: once the field is gone, or if none was ever set, LateUpdate does nothing.
    engine::Ref<InputPanelBase> Field;
    // Held as the base Panel, so dialogs of different classes fit in one list. An entry whose
    // panel is gone counts as closed.
    std::vector<engine::Ref<engine::Panel>> Dialogs;

    // Works the answer out afresh at each call and writes it whether true or false, so the field
    // is released by the same path that covers it. Anything else that sets Covered on this field
    // is overwritten at the next call.
    void LateUpdate() override {
        InputPanelBase* field = Field.Get();
        if (!field) return;
        bool covered = false;
        for (const engine::Ref<engine::Panel>& ref : Dialogs)
            if (const engine::Panel* p = ref.Get(); p && p->IsOpenOrOpening()) covered = true;
        field->Covered = covered;
    }
};

constexpr Color CRYSTAL{0.36f, 0.86f, 1.0f, 1.0f};
constexpr Color CARD{0.97f, 0.97f, 0.98f, 1.0f};
constexpr Color TAB_OFF{0.86f, 0.87f, 0.90f, 1.0f};
constexpr Color BAR_BACK{0.0f, 0.0f, 0.0f, 0.12f};
// Shared by the items and the highlight, which adds 36 and so measures 266, a border of 18 on each
// side. Columns are 270 apart: the highlight reaches 133 from an item's centre and the next item
// begins at 155, so it never touches a neighbour in the row. A larger size needs wider steps in
// BuildItem.
constexpr Vector2 ITEM_SIZE{230.0f, 230.0f};
// BuildItem centres the columns by subtracting 1 from the column number, which is right for three;
// another count needs another offset there.
constexpr int COLUMNS = 3;

// Keeps a text in the player's language.
engine::Text* Localised(engine::Text* text, std::string_view key) {
    // Expects a real text, so callers that start from a button's label test it first. The present
    // font size becomes the ceiling of the best fit, which means the size has to be set before
    // this call.
    text->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = std::string(key);
    text->SetBestFit(true, style::SMALL_SIZE * 0.7f, text->FontSize());
    return text;
}

engine::UIButtonStyle Look(const Color& background, const Color& label, float size = style::BUTTON_TEXT_SIZE,
                           const char* sprite = "UI/Rounded") {
    engine::UIButtonStyle s;
    s.background = background;
    s.label = label;
    s.fontSize = size;
    s.sprite = sprite;
    return s;
}

// The click handler may be empty: the two tabs are made that way and get theirs later, because
// each handler needs both tabs.
engine::Button* WideButton(ScreenContext& ctx, std::string_view name, Transform* parent, const UIPlace& place,
                           std::string_view label, std::string_view key, const Color& background,
                           std::function<void()> onClick) {
    engine::Button* b =
        ctx.ui.MakeButton(name, parent, place, label, Look(background, style::TEXT_DARK), std::move(onClick));
    if (engine::Text* t = engine::UIFactory::LabelOf(b)) Localised(t, key);
    return b;
}

// A crystal: a rounded square stood on its corner.
engine::Image* Crystal(ScreenContext& ctx, Transform* parent, const UIPlace& place) {
    engine::Image* image = ctx.ui.MakeImage("Crystal Icon", parent, place, CRYSTAL);
    image->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    return image;
}

// The pointer to member lets one function make items whose target field has a different name in
// each class. Given the Score field and a target of 500, it adds a ShopItemOpenWithScoreBehaviour
// and sets its Score to 500. T is deduced from the class that declares the field, so a field moved
// up into a base class would make this add the base instead.
template <typename T>
T* WithTarget(GameObject* go, int T::*field, int target) {
    T* item = go->AddComponent<T>();
    item->*field = target;
    return item;
}

// Chooses the component that holds the unlock rule. BuildItem writes through the result at once,
// so a new kind of unlock needs its own case here.
ShopItemsBehaviour* AddItemComponent(GameObject* go, const ShopModelEntry& e) {
    switch (e.Unlock) {
        case ShopUnlock::Open:
            return go->AddComponent<ShopItemOpen>();
        case ShopUnlock::PassLevels:
            return WithTarget(go, &ShopItemOpenWithPassLevelsBehaviour::Level, e.Target);
        case ShopUnlock::PlayDays:
            return WithTarget(go, &ShopItemOpenWithPlayDaysBehaviour::PlayDays, e.Target);
        case ShopUnlock::PlayGames:
            return WithTarget(go, &ShopItemOpenWithPlayGamesBehaviour::PlayGames, e.Target);
        case ShopUnlock::Score:
            return WithTarget(go, &ShopItemOpenWithScoreBehaviour::Score, e.Target);
        case ShopUnlock::UnlockSkins:
            return WithTarget(go, &ShopItemOpenWithUnlockSkinsBehaviour::UnlockSkins, e.Target);
        // Crystal items are made in BuildItem, which also has their price text to hand over; they
        // do not come through here.
        case ShopUnlock::Crystals:
            break;
    }
    return nullptr;
}

// One item: its button (the rounded square), the round picture of the model (dimmed with the
// button), the progress bar under it, the price of a crystal item, and the info button over all
// of it while it is locked.
void BuildItem(ScreenContext& ctx, Transform* page, const ShopModelEntry& e, int slot) {
    // Slots fill the page row by row from the top. Slot 4 gives column 1 and row 1, so x is 0 and
    // y is -420 - 290 = -710 from the top edge; slot 5 lies beside it at x = 270.
    const int col = slot % COLUMNS, row = slot / COLUMNS;
    const UIPlace place =
        UIPlace::At({0.5f, 1.0f}, ITEM_SIZE,
                    {(static_cast<float>(col) - 1.0f) * 270.0f, -420.0f - static_cast<float>(row) * 290.0f});
    engine::RectTransform* root = ctx.ui.Rect(e.Name + " Item", page, place);
    GameObject* go = root->GetGameObject();
    engine::Button* button = ctx.ui.MakeButton("Item Button", root->GetTransform(), UIPlace::Fill(), "",
                                               Look(Color(1, 1, 1, 1), style::TEXT_DARK));
    // The new colour is set after the button was made, so RefreshState follows to put it on;
    // showTabs uses the same pair.
    button->Colors.NormalColor = Color(0.90f, 0.91f, 0.94f, 1.0f);
    button->RefreshState();
    engine::Image* circle =
        ctx.ui.MakeImage("Circle Image", button->GetTransform(), UIPlace::Fill(18.0f), Color::White());
    // The catalogue name picks the picture here and becomes MeshName below, so a renamed model
    // must keep a matching icon.
    circle->SetSprite(ShopIcon(e.Name));
    // An item gets at most one of these: a price when bought with crystals, a bar when unlocked by
    // playing, and neither when open from the start.
    engine::Image* bar = nullptr;
    engine::Text* cost = nullptr;
    if (e.Unlock == ShopUnlock::Crystals) {
        engine::RectTransform* price = ctx.ui.Rect(
            "Price", root->GetTransform(), UIPlace::At({0.5f, 0.0f}, {200.0f, 56.0f}, {0.0f, -34.0f}));
        Crystal(ctx, price->GetTransform(), UIPlace::At({0.0f, 0.5f}, {34.0f, 34.0f}, {30.0f, 0.0f}));
        cost = ctx.ui.MakeText("Cost Text", price->GetTransform(), UIPlace::Fill(), std::to_string(e.Target),
                               style::SMALL_SIZE, style::TEXT_DARK);
    } else if (e.Unlock != ShopUnlock::Open) {
        engine::Image* track = ctx.ui.MakeImage("Progress Track", root->GetTransform(),
                                                UIPlace::At({0.5f, 0.0f}, {180.0f, 18.0f}, {0.0f, -26.0f}),
                                                BAR_BACK, "UI/Rounded");
        bar = ctx.ui.MakeImage("Progress Bar", track->GetTransform(), UIPlace::Fill(), style::POSITIVE);
        // The bar is built at full width and shows only its filled share from the left, so
        // progress of 3 out of 10 is a fill amount of 0.3 with no resizing.
        bar->SetType(engine::Image::Type::Filled);
        bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
        bar->SetFillOrigin(static_cast<int>(engine::Image::OriginHorizontal::Left));
        bar->SetFillAmount(0.0f);
        // The bar belongs to the item's lock: shown and hidden with it, not with the track.
        bar->GetGameObject()->SetActive(false);
    }
    // Made after the item button and spread over the same area, so while it is active a press
    // lands on it and not on the item. Its own face is fully clear; what the player sees is the
    // badge.
    engine::Button* info = ctx.ui.MakeButton("Info Button", root->GetTransform(), UIPlace::Fill(), "",
                                             Look(Color(1.0f, 1.0f, 1.0f, 0.0f), style::TEXT_DARK));
    // The lock's mark in the corner of the covered item.
    engine::Image* badge = ctx.ui.MakeImage("Info Badge", info->GetTransform(),
                                            UIPlace::At({1.0f, 1.0f}, {64.0f, 64.0f}, {-26.0f, -26.0f}),
                                            style::TEXT_DARK, "UI/Circle");
    ctx.ui.MakeText("Info Mark", badge->GetTransform(), UIPlace::Fill(), "?", style::SMALL_SIZE, style::TEXT);
    // Everything but an open item starts covered. An open one must not be, or its item button
    // would never get the press.
    info->GetGameObject()->SetActive(e.Unlock != ShopUnlock::Open);

    ShopItemsBehaviour* item = nullptr;
    if (e.Unlock == ShopUnlock::Crystals) {
        // For a crystal item the catalogue's Target is the price, the same number the cost text
        // was built with.
        auto* crystal = WithTarget(go, &CrystalShopItemBehaviour::Cost, e.Target);
        crystal->CostText = cost;
        item = crystal;
    } else {
        item = AddItemComponent(go, e);
    }
    // These fields are set through the common base after the component is added. ProgresBar stays
    // null for open and crystal items, so code that uses it has to allow for that.
    item->MeshName = e.Name;
    item->ItemButton = button;
    item->InfoButton = info;
    item->CircleImage = circle;
    item->ProgresBar = bar;
}

// Both pages fill the card, so item offsets count from the card's top edge. They also lie one over
// the other, which is why only one should be open at a time.
template <typename T>
T* MakePage(ScreenContext& ctx, std::string_view name, Transform* parent) {
    return ctx.ui.Rect(name, parent, UIPlace::Fill())->GetGameObject()->template AddComponent<T>();
}

void BuildShopPanel(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    engine::RectTransform* rootRect = ui.Rect("Shop Panel", ctx.canvas, UIPlace::Fill());
    ShopPanel* shop = rootRect->GetGameObject()->AddComponent<ShopPanel>();
    shop->Animation = engine::PanelAnimation::FadeAndScale;
    shop->AnimationDuration = 0.2f;
    shop->Ball = ctx.o.ball;
    // BuildShopScreens reads this entry when it sets up the field's cover, so the panel has to be
    // built before that.
    ctx.o.shopPanel = shop;
    Transform* root = rootRect->GetTransform();
    ui.MakeImage("Shade", root, UIPlace::Fill(), style::SHADE, {}, true);
    Transform* card =
        ui.MakeImage("Card", root, UIPlace::At({0.5f, 0.5f}, {980.0f, 1500.0f}), CARD, "UI/Rounded", true)
            ->GetTransform();
    // Shifted 120 to the left to make room for the balance: the title ends 180 right of the card's
    // middle and the balance begins at 190.
    Localised(ui.MakeText("Title", card, UIPlace::At({0.5f, 1.0f}, {600.0f, 110.0f}, {-120.0f, -90.0f}),
                          "Shop", style::HEADING_SIZE, style::TEXT_DARK),
              "shop");
    // The balance, top right.
    engine::RectTransform* balance =
        ui.Rect("Balance", card, UIPlace::At({1.0f, 1.0f}, {260.0f, 100.0f}, {-170.0f, -90.0f}));
    Crystal(ctx, balance->GetTransform(), UIPlace::At({0.0f, 0.5f}, {52.0f, 52.0f}, {40.0f, 0.0f}));
    engine::Text* crystals = ui.MakeText("Crystal Text", balance->GetTransform(),
                                         UIPlace{{0, 0}, {1, 1}, {0, 0}, {40.0f, 0.0f}, {0.5f, 0.5f}}, "0",
                                         style::BODY_SIZE, style::TEXT_DARK);
    // The text is stretched over the 260 wide balance, so -80 makes it 180 wide, and the shift of
    // 40 puts it from 80 to 260. The crystal is centred at 40 and its corner reaches to about 77,
    // so the digits start just clear of it.
    crystals->GetGameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta(Vector2(-80.0f, 0.0f));
    shop->CrystalText = crystals;

    // The two pages and the tabs between them.
    RegularShopItemsPanel* regular = MakePage<RegularShopItemsPanel>(ctx, "Regular Shop Items Panel", card);
    CrystalShopItemsPanel* bought = MakePage<CrystalShopItemsPanel>(ctx, "Crystal Shop Items Panel", card);
    engine::Button* regularTab = nullptr;
    engine::Button* crystalTab = nullptr;
    // The tabs' images are white: their state colours are the whole of their colour.
    auto showTabs = [](engine::Button* on, engine::Button* off) {
        // The handlers pass in what their weak handles give, which is null once a tab is gone;
        // then neither tab is recoloured.
        if (!on || !off) return;
        on->Colors.NormalColor = style::ACCENT;
        on->RefreshState();
        off->Colors.NormalColor = TAB_OFF;
        off->RefreshState();
    };
    crystalTab =
        WideButton(ctx, "Crystal Tab", card, UIPlace::At({0.5f, 1.0f}, {400.0f, 110.0f}, {-210.0f, -220.0f}),
                   "Crystals", "shop_crystal_tab", style::BUTTON, {});
    regularTab =
        WideButton(ctx, "Regular Tab", card, UIPlace::At({0.5f, 1.0f}, {400.0f, 110.0f}, {210.0f, -220.0f}),
                   "Unlocks", "shop_regular_tab", style::BUTTON, {});
    // Sets the look before the first opening, with the crystal tab lit as it is whenever the shop
    // opens.
    showTabs(crystalTab, regularTab);
    // Weak handles: the pages and tabs are objects of their own, and may go before the shop.
    const engine::Ref<RegularShopItemsPanel> regularRef(regular);
    const engine::Ref<CrystalShopItemsPanel> boughtRef(bought);
    const engine::Ref<engine::Button> crystalRef(crystalTab), regularTabRef(regularTab);
    // The old page closes before the new one opens, so the two are not left open together.
    crystalTab->OnClick.Add([regularRef, boughtRef, crystalRef, regularTabRef, showTabs] {
        if (regularRef) regularRef->Close();
        if (boughtRef) boughtRef->Open();
        showTabs(crystalRef.Get(), regularTabRef.Get());
    });
    regularTab->OnClick.Add([regularRef, boughtRef, crystalRef, regularTabRef, showTabs] {
        if (boughtRef) boughtRef->Close();
        if (regularRef) regularRef->Open();
        showTabs(regularTabRef.Get(), crystalRef.Get());
    });
    // Opening the shop opens the crystal page: the tabs follow.
    shop->OnPanelOpen.Add([regularRef, crystalRef, regularTabRef, showTabs] {
        if (regularRef) regularRef->Close();
        showTabs(crystalRef.Get(), regularTabRef.Get());
    });
    // Both pages go down with the shop, whichever was showing, so neither is left open behind a
    // closed shop.
    shop->OnPanelClose.Add([regularRef, boughtRef] {
        if (regularRef) regularRef->Close();
        if (boughtRef) boughtRef->Close();
    });

    // Each page counts its own slots, so the kinds may be mixed in the catalogue without leaving
    // gaps. Crystals, Score, Crystals gives crystal slots 0 and 1 and regular slot 0; within a
    // page the catalogue's order is the order on screen.
    int regularSlot = 0, crystalSlot = 0;
    for (const ShopModelEntry& e : ShopCatalogue()) {
        if (e.Unlock == ShopUnlock::Crystals)
            BuildItem(ctx, bought->GetTransform(), e, crystalSlot++);
        else
            BuildItem(ctx, regular->GetTransform(), e, regularSlot++);
    }
    // The highlight: behind the selected item, a little larger than it.
    engine::Image* highlight =
        ui.MakeImage("Button Background Image", card, UIPlace::At({0.5f, 0.5f}, ITEM_SIZE + Vector2(36.0f)),
                     style::ACCENT, "UI/Rounded");
    shop->ButtonBackgroundImage = highlight->GetTransform();

    // The handler keeps a plain pointer, relying on the button being part of the shop's own object
    // tree.
    WideButton(ctx, "Close Button", card, UIPlace::At({0.5f, 0.0f}, style::BUTTON_SIZE, {0.0f, 120.0f}),
               "Close", "close", style::BUTTON, [shop] { shop->Close(); });
}

// Built after the shop, so the card lies over the item whose info button was pressed.
void BuildInfoPanel(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    engine::RectTransform* rootRect = ui.Rect("Shop Info Panel", ctx.canvas, UIPlace::Fill());
    ShopInfoPanel* info = rootRect->GetGameObject()->AddComponent<ShopInfoPanel>();
    info->Animation = engine::PanelAnimation::FadeAndScale;
    ctx.o.shopInfoPanel = info;
    Transform* root = rootRect->GetTransform();
    ui.MakeImage("Shade", root, UIPlace::Fill(), style::SHADE, {}, true);
    Transform* card =
        ui.MakeImage("Card", root, UIPlace::At({0.5f, 0.5f}, {820.0f, 640.0f}), CARD, "UI/Rounded", true)
            ->GetTransform();
    Localised(ui.MakeText("Title", card, UIPlace::At({0.5f, 1.0f}, {700.0f, 100.0f}, {0.0f, -80.0f}),
                          "Locked", style::HEADING_SIZE * 0.8f, style::TEXT_DARK),
              "shop_locked");
    engine::Text* text =
        ui.MakeText("Info Text", card, UIPlace::At({0.5f, 1.0f}, {740.0f, 150.0f}, {0.0f, -210.0f}), "",
                    style::BODY_SIZE, style::TEXT_DARK);
    // Best fit is set by hand because the wording depends on the item: Localised would also add a
    // setter with one fixed key. The text starts empty and is filled through InfoText.
    text->SetBestFit(true, style::SMALL_SIZE * 0.7f, style::BODY_SIZE);
    info->InfoText = text;
    info->CounterText =
        ui.MakeText("Counter Text", card, UIPlace::At({0.5f, 1.0f}, {600.0f, 120.0f}, {0.0f, -340.0f}), "0/0",
                    style::HEADING_SIZE, style::ACCENT);
    info->CounterText->SetOutlineColor(Color(0.1f, 0.1f, 0.14f, 0.8f));
    info->CounterText->SetOutlineWidth(0.2f);
    WideButton(ctx, "Close Button", card, UIPlace::At({0.5f, 0.0f}, {440.0f, 130.0f}, {0.0f, 100.0f}), "OK",
               "shop_ok", style::ACCENT, [info] { info->Close(); });
}

// Unlike the shop and the info card, this panel has no shade over the whole screen, only its card,
// so the screens under it stay visible. The level-passed panel must already be in ctx.o: if it is
// missing, nothing here closes the offer along with it.
void BuildForceShopPanel(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    engine::RectTransform* rootRect = ui.Rect("Force Shop Panel", ctx.canvas, UIPlace::Fill());
    ForceShopPanel* offer = rootRect->GetGameObject()->AddComponent<ForceShopPanel>();
    offer->Animation = engine::PanelAnimation::FadeAndScale;
    ctx.o.forceShopPanel = offer;
    // Between the best score and the way on, so both stay in view.
    Transform* card =
        ui.MakeImage("Offer", rootRect->GetTransform(), UIPlace::At({0.5f, 0.31f}, {820.0f, 300.0f}),
                     Color(0.10f, 0.10f, 0.14f, 0.88f), "UI/Rounded", true)
            ->GetTransform();
    // The newest thing to aim for in the picture.
    ui.MakeImage("Model Image", card, UIPlace::At({0.0f, 0.5f}, {200.0f, 200.0f}, {140.0f, 0.0f}),
                 Color::White())
        ->SetSprite(ShopIcon("Star"));
    // The picture takes 40 to 240 from the card's left edge, so the caption is shifted right by
    // 100 and runs from 250 to 770. The button has the same shift and stays centred under it.
    engine::Text* caption =
        ui.MakeText("Text", card, UIPlace::At({0.5f, 1.0f}, {520.0f, 110.0f}, {100.0f, -75.0f}),
                    "New balls in the shop!", style::BODY_SIZE * 0.8f, style::TEXT);
    Localised(caption, "shop_offer");
    engine::Button* open = ctx.ui.MakeButton(
        "Shop Button", card, UIPlace::At({0.5f, 0.0f}, {420.0f, 120.0f}, {100.0f, 85.0f}), "Shop",
        Look(style::ACCENT, style::TEXT_DARK), [offer = engine::Ref<ForceShopPanel>(offer)] {
            if (offer) offer->OnShopClick();
        });
    if (engine::Text* t = engine::UIFactory::LabelOf(open)) Localised(t, "shop");
    // It goes with the level-passed screens.
    if (LevelPassedInfoPanel* info = ctx.o.levelPassedInfoPanel)
        info->OnPanelClose.Add([offer = engine::Ref<ForceShopPanel>(offer)] {
            if (offer) offer->Close();
        });
}

// Without a start panel this returns at once, and ctx.o keeps whatever it had for the crystal text
// and icon.
void WireStartScreen(ScreenContext& ctx) {
    StartPanel* start = ctx.o.startPanel;
    if (!start) return;
    // Both versions of the shop button get the same handler; one that is missing, or has no Button
    // component, is skipped.
    for (GameObject* go : {start->OldShopButton.Get(), start->NewShopButton.Get()})
        if (engine::Button* b = go ? go->GetComponent<engine::Button>() : nullptr)
            b->OnClick.Add([start = engine::Ref<StartPanel>(start)] {
                if (start) engine::PanelManager::Open<ShopPanel>(start.Get());
            });
    // The crystal counter: top left, under the progress bar and clear of the settings.
    Transform* content = start->PanelCanvas ? start->PanelCanvas->GetTransform() : start->GetTransform();
    engine::Image* icon =
        Crystal(ctx, content, UIPlace::At({0.0f, 1.0f}, {44.0f, 44.0f}, {style::EDGE + 40.0f, -300.0f}));
    // Crystal gives the same name to each image it makes, so this one is renamed to tell it from
    // those in the shop.
    icon->GetGameObject()->Name = "Crystals Icon";
    // The pivot is on the left edge and the text is aligned left, so a longer number grows away
    // from the crystal. The crystal's corner reaches to about EDGE + 71 and the digits begin at
    // EDGE + 84.
    engine::Text* count = ctx.ui.MakeText(
        "Crystal Text", content,
        UIPlace{{0.0f, 1.0f}, {0.0f, 1.0f}, {260.0f, 90.0f}, {style::EDGE + 84.0f, -300.0f}, {0.0f, 0.5f}},
        "0", style::BODY_SIZE, style::TEXT, engine::TextAnchor::MiddleLeft);
    count->SetOutlineColor(Color(0.10f, 0.10f, 0.14f, 0.85f));
    count->SetOutlineWidth(0.25f);
    count->GetGameObject()->AddComponent<CrystalCounterBehaviour>()->Counter = count;
    ctx.o.crystalText = count->GetGameObject();
    ctx.o.crystalsIcon = icon->GetGameObject();
}

}  // namespace

// The cover comes last because it copies the shop and info panels out of ctx.o, which the builders
// before it fill in.
void BuildShopScreens(ScreenContext& ctx) {
    RegisterShopModels();
    ctx.scene.CreateGameObject("Play Stats")->AddComponent<PlayStats>();
    BuildShopPanel(ctx);
    BuildInfoPanel(ctx);
    BuildForceShopPanel(ctx);
    WireStartScreen(ctx);
    // Put on an object of its own, outside the panels, so that it does not depend on a panel being
    // active: it still has to run after a dialog closes, to set Covered back to false.
    auto* cover = ctx.scene.CreateGameObject("Shop Covers Field")->AddComponent<ShopCoversFieldBehaviour>();
    cover->Field = ctx.o.inputPanel;
    // Only these two dialogs cover the field; the offer after a passed level is not among them.
    cover->Dialogs = {ctx.o.shopPanel, ctx.o.shopInfoPanel};
}

}  // namespace vornak::scene
