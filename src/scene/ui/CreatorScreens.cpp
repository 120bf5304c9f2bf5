// The skin creator, built only for developer runs (--dev): a tab bar over two pages (the colour
// list and a carousel of the skins), and the colour picker with its navigation bar.

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/devtools/DevControls.h"
#include "platform/panels/PanelManager.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/BackgroundPictures.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "skins/SkinsSerializeManager.h"
#include "skins/creator/CreatorPanels.h"
#include "widgets/OrvelButton.h"
#include "widgets/OrvelCarousel.h"
#include "widgets/OrvelGestureCapturer.h"
#include "widgets/OrvelNavigationBar.h"
#include "widgets/OrvelTabBar.h"
#include "widgets/OrvelTabButton.h"

namespace vornak::scene {

using engine::Color;
using engine::Image;
using engine::Text;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

namespace {

// Slightly translucent, so a trace of the game still shows through the page behind the creator.
constexpr Color PAGE{0.08f, 0.09f, 0.12f, 0.97f};
// Serves both as a tab image's first colour and as its OffColor, so a tab already looks unselected
// before the tab bar has coloured anything.
constexpr Color TAB_OFF{0.25f, 0.27f, 0.33f, 1.0f};
// With the gap below, the area's centre sits at 10 + 920 / 2 = 470, so it spans 10 to 930 above
// the bottom of its parent. Page heights follow from this: 920 less the 130 of the tab bar leaves
// 790.
constexpr float AREA_HEIGHT = 920.0f;
// Above the screens' area, which already ends over the banner strip.
constexpr float BANNER_GAP = 10.0f;

// Puts the component on a fresh rectangle and returns it, so the caller can set its fields in the
// same build pass. It sets no title, animation or opening state; each caller adds what its object
// needs.
template <typename T>
T* PanelObject(engine::UIFactory& ui, const char* name, Transform* parent, const UIPlace& place) {
    return ui.Rect(name, parent, place)->GetGameObject()->AddComponent<T>();
}

// A button that a drag over it holds back, with a label.
OrvelButton* MakeOrvelButton(engine::UIFactory& ui, const char* name, Transform* parent, const UIPlace& place,
                             const std::string& label, const Color& colour = style::BUTTON) {
    // The final true makes the image take presses, which the button on the same object depends on.
    Image* image = ui.MakeImage(name, parent, place, colour, "UI/Rounded", true);
    auto* button = image->GetGameObject()->AddComponent<OrvelButton>();
    ui.MakeText("Text", image->GetTransform(), UIPlace::Fill(8.0f), label, style::SMALL_SIZE,
                style::TEXT_DARK);
    return button;
}

// A labelled swatch; returns the swatch image (a button).
Image* Swatch(engine::UIFactory& ui, const char* name, Transform* parent, const UIPlace& place,
              const char* label, std::function<void()> onClick) {
    // The cell is laid out from both ends: the label fills the top 60 units, while the rim and
    // swatch are measured from the bottom. In a cell 240 high the swatch covers 10 to 140 and the
    // label 180 to 240, so a much lower cell would make them overlap.
    engine::RectTransform* cell = ui.Rect(name, parent, place);
    ui.MakeText("Label", cell->GetTransform(), UIPlace::Row(1.0f, 60.0f, -30.0f), label, style::SMALL_SIZE,
                style::TEXT);
    // A pale rim, so a dark colour still reads on the dark page.
    ui.MakeImage("Rim", cell->GetTransform(), UIPlace::At({0.5f, 0.0f}, {212.0f, 142.0f}, {0.0f, 75.0f}),
                 Color(0.85f, 0.87f, 0.92f, 1.0f), "UI/Rounded");
    // Made after the rim and so drawn over it; being 12 units smaller each way around the same
    // centre, it leaves 6 units of rim showing on every side.
    Image* swatch = ui.MakeImage("Swatch", cell->GetTransform(),
                                 UIPlace::At({0.5f, 0.0f}, {200.0f, 130.0f}, {0.0f, 75.0f}),
                                 Color(1, 1, 1, 1), "UI/Rounded", true);
    // The button is added even without a callback, because the role swatches pass an empty one and
    // hook up their own handler afterwards. An empty std::function must not be added, as calling
    // it would throw.
    auto* button = swatch->GetGameObject()->AddComponent<engine::Button>();
    if (onClick) button->OnClick.Add(std::move(onClick));
    return swatch;
}

// Places a cell in a row that splits the 1080 unit width evenly, measured from the parent's top
// left corner with y negative downwards. For example, Cell(1, 4, -410) is 270 wide with its centre
// at x = 270 * 1.5 = 405, and reaches from 290 to 530 below the top. The column count must not be
// zero.
UIPlace Cell(int column, int columns, float y, float height = 240.0f) {
    const float width = 1080.0f / static_cast<float>(columns);
    UIPlace p = UIPlace::At({0.0f, 1.0f}, {width, height}, {width * (static_cast<float>(column) + 0.5f), y});
    return p;
}

}  // namespace

// Builds the whole tree in one pass, wiring components together by pointer as it goes. The picker
// therefore comes before the colour list's swatches that refer to it, and page titles are set
// before the tabs copy them. ctx.o.skins has to be filled in beforehand, or the carousel is built
// empty.
void BuildCreatorScreens(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    // At the bottom of the screens' area (over the banner's strip), drawn over the game's own screens.
    UIPlace area = UIPlace::At({0.5f, 0.0f}, {1080.0f, AREA_HEIGHT}, {0.0f, BANNER_GAP + AREA_HEIGHT * 0.5f});
    auto* creator = PanelObject<CreatorPanel>(ui, "Creator Panel", ctx.canvas, area);
    // The creator gets a canvas of its own so that its sorting order can be set apart from the
    // game canvas it hangs under; the order below relies on the override being on.
    auto* canvas = creator->GetGameObject()->AddComponent<engine::Canvas>();
    canvas->OverrideSorting = true;
    // A developer tool: above the game and the SDK's own overlays (which it never covers: the
    // banner's strip stays free below it).
    canvas->SortingOrder = engine::PlaceholderAds::SORTING_ORDER + 1;
    creator->OpenAtStart = true;
    creator->Title = "Skin Creator";
    Transform* root = creator->GetTransform();
    // Made first, so the pages, tab bar and picker added later are drawn over it.
    ui.MakeImage("Background", root, UIPlace::Fill(), PAGE);

    // Pages below the tab bar.
    const UIPlace pageArea = [] {
        // The anchors stretch over the parent, so size is a difference from the parent's height:
        // 130 less. Shifting the centre down by half of that, 65, takes the whole cut off the top,
        // where the tab bar lies, and keeps the bottom edge in place.
        UIPlace p = UIPlace::Fill();
        p.anchorMax = {1.0f, 1.0f};
        p.size = {0.0f, -130.0f};
        p.position = {0.0f, -65.0f};
        return p;
    }();
    auto* list = PanelObject<ColorListPanel>(ui, "Color List Panel", root, pageArea);
    list->Title = "Colours";
    auto* skinsPage = PanelObject<engine::Panel>(ui, "Skins Page", root, pageArea);
    skinsPage->Title = "Skins";

    // The picker, over the pages when open.
    auto* picker = PanelObject<ColorPickerPanel>(ui, "Color Picker Panel", root, UIPlace::Fill());
    picker->Title = "Picker";
    // Fully opaque, unlike the page colour, because the picker covers the tab bar and pages and
    // they must not show through.
    ui.MakeImage("Background", picker->GetTransform(), UIPlace::Fill(), Color(0.05f, 0.06f, 0.08f, 1.0f));
    auto* colorPicker = picker->GetGameObject()->AddComponent<engine::DevColorPicker>();
    colorPicker->Label = "Pick a colour";
    picker->ColorPicker = colorPicker;

    // Colour list: three roles, two gradients, and the steppers.
    const std::pair<const char*, SkinColorType> roles[] = {{"Ball", SkinColorType::Ball},
                                                           {"Block", SkinColorType::DefaultTower},
                                                           {"Obstacle", SkinColorType::Obstacle}};
    // The bound matches both the length of roles and the column count given to Cell; adding a role
    // means changing all three.
    for (int i = 0; i < 3; ++i) {
        // No callback is passed, since the handler is a method of the edit component, which can
        // only be attached once the swatch exists.
        Image* s = Swatch(ui, roles[i].first, list->GetTransform(), Cell(i, 3, -150.0f), roles[i].first, {});
        auto* edit = s->GetGameObject()->AddComponent<SkinColorEditBehaviour>();
        edit->TypeToEdit = roles[i].second;
        edit->Picker = picker;
        auto* setter = s->GetGameObject()->AddComponent<SkinColorSetterBehaviour>();
        // The same role goes to the setter and to the edit component, so the swatch's colour and
        // the colour being edited stay the same one.
        setter->GraphicCT = roles[i].second;
        edit->ButtonSkinColorSetter = setter;
        s->GetGameObject()
            ->GetComponent<engine::Button>()
            ->OnClick.Add<&SkinColorEditBehaviour::OnColorClick>(edit);
    }
    // This row's cells start 290 below the top, 20 under the end of the role row at 270. The
    // returned image is kept in the list as well, so the panel can reach the swatch after the
    // build.
    list->TopButton = Swatch(ui, "Background Top", list->GetTransform(), Cell(0, 4, -410.0f), "Sky top",
                             [list] { list->OnGradientTopButtonClick(); });
    list->BotButton = Swatch(ui, "Background Bottom", list->GetTransform(), Cell(1, 4, -410.0f), "Sky bottom",
                             [list] { list->OnGradientBottomButtonClick(); });
    list->TowerTopButton = Swatch(ui, "Tower Top", list->GetTransform(), Cell(2, 4, -410.0f), "Tower top",
                                  [list] { list->OnTowerTopButtonClick(); });
    list->TowerBotButton = Swatch(ui, "Tower Bottom", list->GetTransform(), Cell(3, 4, -410.0f),
                                  "Tower bottom", [list] { list->OnTowerBotButtonClick(); });
    // The names are copied in the order they are supplied; with none, the list simply stays empty.
    for (const std::string& picture : BackgroundPictureNames()) list->Backgrounds.emplace_back(picture);
    list->Picker = picker;
    // The two buttons are centred on the quarter points, 270 and 810 of 1080. At 480 wide they
    // cover 30 to 510 and 570 to 1050, leaving 60 between them.
    ui.MakeButton("Next Background", list->GetTransform(),
                  UIPlace::At({0.25f, 1.0f}, {480.0f, 120.0f}, {0.0f, -650.0f}), "Next background", {},
                  [list] { list->OnNextBackgroundClick(); });
    ui.MakeButton("Next Skin", list->GetTransform(),
                  UIPlace::At({0.75f, 1.0f}, {480.0f, 120.0f}, {0.0f, -650.0f}), "Next skin", {},
                  [list] { list->OnNextSkinClick(); });

    // Skins page: a carousel of the skins; the item at the selector is the active skin.
    auto* carousel =
        PanelObject<OrvelCarousel>(ui, "Skins Carousel", skinsPage->GetTransform(), UIPlace::Fill());
    // Almost invisible, yet it takes presses, so a drag that begins between the items still lands
    // on the carousel. It is made before the content, which keeps it behind the items.
    ui.MakeImage("Drag Area", carousel->GetTransform(), UIPlace::Fill(), Color(1, 1, 1, 0.04f), {}, true);
    carousel->GetGameObject()->AddComponent<OrvelGestureCapturer>();
    // The small size does not limit the items: they are anchored to its centre and carry fixed
    // sizes of their own.
    engine::RectTransform* content =
        ui.Rect("Content", carousel->GetTransform(), UIPlace::At({0.5f, 0.5f}, {10, 10}));
    carousel->Content = content->GetTransform();
    carousel->Selector = content->GetTransform();
    carousel->IsInfinite = true;
    // The item at the selector grows a little; a half-played change turns back where it stands.
    auto itemLook = std::make_shared<engine::AnimatorController>();
    {
        itemLook->AddBool("IsSelected");
        // Grow ends at 1.12, where Shrink begins, and Shrink ends at 1, where Grow begins, so one
        // completed change follows the other without a jump. Keep the two pairs of values matched
        // when changing the scale.
        itemLook->AddClip(engine::AnimationClip("Grow", 0.2f)
                              .UniformScale("", engine::AnimationCurve::EaseInOut(0, 1, 0.2f, 1.12f)));
        itemLook->AddClip(engine::AnimationClip("Shrink", 0.2f)
                              .UniformScale("", engine::AnimationCurve::EaseInOut(0, 1.12f, 0.2f, 1)));
        const int layer = itemLook->AddLayer("Carousel");
        // The default state plays Shrink, which settles at scale 1, the resting size of an item
        // that is not selected.
        itemLook->Layers[static_cast<size_t>(layer)].DefaultState = "ItemUnselected";
        itemLook->AddState(layer, "ItemUnselected", "Shrink").AddState(layer, "ItemSelected", "Grow");
    }
    SkinsManager* skins = ctx.o.skins;
    // Without a skins manager the count is zero, so the loop never runs and its body can use skins
    // without checking it.
    const int count = skins ? static_cast<int>(skins->Skins().size()) : 0;
    for (int i = 0; i < count; ++i) {
        // An entry may itself be null; it still gets an item, with a fallback colour and an empty
        // name, because skipping it would shift the indices of those after it.
        const SkinPtr& skin = skins->Skins()[static_cast<size_t>(i)];
        // Items stand 520 apart and are 420 wide, leaving 100 between neighbours: item 2 is
        // centred at 1040. They are created in skin order and are the children given to content
        // here, so an item's sibling index equals its skin index. The selection handler below
        // depends on that, so do not add other children to content.
        Image* item =
            ui.MakeImage(("Skin Item " + std::to_string(i)).c_str(), content->GetTransform(),
                         UIPlace::At({0.5f, 0.5f}, {420.0f, 520.0f}, {520.0f * static_cast<float>(i), 0.0f}),
                         skin ? skin->GetColor(SkinColorType::Background) : Color(0.3f, 0.3f, 0.3f, 1),
                         "UI/Rounded", true);
        item->SetColor(Color(0.2f, 0.22f, 0.28f, 1.0f));
        auto* animator = item->GetGameObject()->AddComponent<engine::Animator>();
        // Selection has to animate even while the game's time scale is zero.
        animator->UseUnscaledTime = true;
        // One controller is shared by the items, while each has its own animator to play it.
        animator->SetController(itemLook);
        ui.MakeImage("Ball", item->GetTransform(), UIPlace::At({0.5f, 0.62f}, {180.0f, 180.0f}),
                     skin ? skin->GetColor(SkinColorType::Ball) : Color(1, 1, 1, 1), "UI/Circle");
        ui.MakeText("Name", item->GetTransform(), UIPlace::Row(0.9f, 80.0f), skin ? skin->Name : "",
                    style::SMALL_SIZE, style::TEXT);
        OrvelButton* use = MakeOrvelButton(ui, "Use", item->GetTransform(),
                                           UIPlace::At({0.5f, 0.0f}, {300.0f, 110.0f}, {0.0f, 90.0f}), "Use");
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        use->OnClick.Add([skins = engine::Ref<SkinsManager>(skins), i] {
            if (skins) skins->ChangeSkin(i);
        });
    }
    carousel->OnCarouselItemChange.Add(
        [carousel = engine::Ref<OrvelCarousel>(carousel), skins = engine::Ref<SkinsManager>(skins)] {
            // Nothing may be selected yet, or the carousel may be gone; both end in a null pointer
            // and the early return.
            Transform* selected = carousel ? carousel->SelectedTransform.Get() : nullptr;
            if (!selected || !skins || selected->GetSiblingIndex() < 0) return;
            // The sibling index is used directly as an index into Skins(), so that list must not
            // become shorter or change order after the build. Comparing first avoids applying the
            // active skin again when its own item is selected.
            if (skins->ActiveSkin() != skins->Skins()[static_cast<size_t>(selected->GetSiblingIndex())])
                skins->ChangeSkin(selected->GetSiblingIndex());
        });

    // Tab bar: one tab per page; a page that opens puts the other away.
    auto* bar = PanelObject<OrvelTabBar>(ui, "Tab Bar", root, UIPlace::Row(1.0f, 130.0f, -65.0f));
    bar->OpenAtStart = true;
    // Columns 0 and 1 are centred at 0.25 and 0.75 of the bar. In a width of 1080 the 500 wide
    // tabs cover 20 to 520 and 560 to 1060; a third column would fall outside.
    auto addTab = [&](const char* name, engine::Panel* page, int column) {
        Image* image =
            ui.MakeImage(name, bar->GetTransform(),
                         UIPlace::At({0.25f + 0.5f * static_cast<float>(column), 0.5f}, {500.0f, 110.0f}),
                         TAB_OFF, "UI/Rounded", true);
        // The title is read once here, so a page needs its Title before its tab is added.
        ui.MakeText("Text", image->GetTransform(), UIPlace::Fill(), page->Title, style::BODY_SIZE,
                    style::TEXT_DARK);
        auto* tab = image->GetGameObject()->AddComponent<OrvelTabButton>();
        tab->Panel = page;
        tab->TargetGraphic = image;
        tab->SwapColors = true;
        tab->OnColor = style::ACCENT;
        tab->OffColor = TAB_OFF;
        tab->PressedColor = Color(0.8f, 0.8f, 0.8f, 1.0f);
    };
    addTab("Colours Tab", list, 0);
    addTab("Skins Tab", skinsPage, 1);
    list->OpenAtStart = true;
    // Closing the other page from the open event, rather than from the tab, keeps the pages
    // exclusive however one of them gets opened.
    list->OnPanelOpen.Add([skinsPage = engine::Ref<engine::Panel>(skinsPage)] {
        if (skinsPage) skinsPage->Close();
    });
    // The carousel is a separate panel without OpenAtStart, so the page has to open it each time
    // the page itself opens.
    skinsPage->OnPanelOpen.Add(
        [list = engine::Ref<ColorListPanel>(list), carousel = engine::Ref<OrvelCarousel>(carousel)] {
            if (list) list->Close();
            if (carousel) carousel->Open();
        });

    // Picker: navigation bar with the title and the way back, the colour with its read-out, and
    // cancel / done.
    auto* nav = PanelObject<OrvelNavigationBar>(ui, "Navigation Bar", picker->GetTransform(),
                                                UIPlace::Row(1.0f, 130.0f, -65.0f));
    nav->OpenAtStart = true;
    Text* title =
        ui.MakeText("Title", nav->GetTransform(), UIPlace::Fill(), "", style::HEADING_SIZE, style::TEXT);
    // The picker and the navigation bar are both given this one text as their title, so whichever
    // writes last decides what it shows.
    picker->ColorTitle = title;
    // Made without a callback because its handler needs the navigation bar fully wired; it is
    // added once the fields are set.
    engine::Button* back = ui.MakeButton("Back", nav->GetTransform(),
                                         UIPlace::At({0.0f, 0.5f}, {260.0f, 100.0f}, {150.0f, 0.0f}), "Back");
    Text* backTitle =
        ui.MakeText("Back Title", nav->GetTransform(),
                    UIPlace::At({0.0f, 0.0f}, {300.0f, 40.0f}, {150.0f, -10.0f}), "", 32.0f, style::TEXT);
    nav->PanelTitleText = title;
    nav->PreviousPanelTitleText = backTitle;
    nav->BackButton = back;
    nav->Panel = picker;
    back->OnClick.Add(
        [nav = engine::Ref<OrvelNavigationBar>(nav), picker = engine::Ref<ColorPickerPanel>(picker)] {
            // The navigation bar handles the press first, while the picker is still open, and the
            // picker closes afterwards. Unlike Cancel and Done, this handler calls neither
            // OnCancelClick nor OnDoneClick itself.
            if (nav) nav->OnBackClick();
            if (picker) picker->Close();
        });
    Image* colour = ui.MakeImage("Colour", picker->GetTransform(),
                                 UIPlace::At({0.5f, 1.0f}, {600.0f, 200.0f}, {0.0f, -300.0f}),
                                 Color(1, 1, 1, 1), "UI/Rounded");
    // The starting text agrees with the white the colour image starts with.
    Text* hex = ui.MakeText("Hex", colour->GetTransform(), UIPlace::Fill(), "#FFFFFF", style::HEADING_SIZE,
                            style::TEXT);
    // The text lies on the picked colour itself, so the dark outline keeps it readable when that
    // colour comes close to the text's own.
    hex->SetOutlineWidth(0.25f);
    hex->SetOutlineColor(Color(0, 0, 0, 0.8f));
    hex->GetGameObject()->AddComponent<HexDisplayBehaviour>();
    picker->Swatch = colour;
    ui.MakeButton("Cancel", picker->GetTransform(),
                  UIPlace::At({0.3f, 0.0f}, {400.0f, 130.0f}, {0.0f, 140.0f}), "Cancel", {}, [picker] {
                      // The cancel step runs before the panel closes, so it still finds the picker
                      // open; Done keeps the same order.
                      picker->OnCancelClick();
                      picker->Close();
                  });
    ui.MakeButton("Done", picker->GetTransform(), UIPlace::At({0.7f, 0.0f}, {400.0f, 130.0f}, {0.0f, 140.0f}),
                  "Done", {}, [picker] {
                      picker->OnDoneClick();
                      picker->Close();
                  });

    // The picker lies over the pages and the tab bar.
    picker->GetTransform()->SetAsLastSibling();

    // Persistence runs because the creator opens with the scene.
    auto* serializer =
        ctx.scene.CreateGameObject("Skins Serialize Manager")->AddComponent<SkinsSerializeManager>();
    serializer->CreatorPanel = creator;
}

}  // namespace vornak::scene
