#pragma once
// Constructors for the common interface objects, so a screen is laid out in a few readable
// lines: a rectangle, an image, a text, a button with its label, a toggle, a slider with its
// fill. Every function makes a new object under `parent`, anchored and sized as asked, and
// returns the component the caller is most likely to wire (the object is its GameObject()).
//
// Sizes and positions are canvas units (the reference screen is 1080 x 1920).

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/ui/UITypes.h"

namespace vornak::engine {

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;

// Where a rectangle sits in its parent.
struct UIPlace {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 size{100.0f, 100.0f};
    Vector2 position{0.0f, 0.0f};
    Vector2 pivot{0.5f, 0.5f};

    // Anchored at one point of the parent with a fixed size.
    static UIPlace At(const Vector2& anchor, const Vector2& size, const Vector2& position = {0, 0});
    // Fills the parent, inset by `inset` on every side.
    static UIPlace Fill(float inset = 0.0f);
    // A band across the parent's width at a height fraction (0 bottom, 1 top), `height` tall.
    static UIPlace Row(float anchorY, float height, float y = 0.0f, float sideInset = 0.0f);
};

struct UIButtonStyle {
    Color background{1, 1, 1, 1};
    Color label{0.1f, 0.1f, 0.1f, 1};
    float fontSize = 56.0f;
    // A resource path of UIResources; "UI/Rounded" is a sliced rounded rectangle.
    std::string sprite = "UI/Rounded";
};

class UIFactory {
public:
    explicit UIFactory(Scene& scene) : scene(scene) {}

    // A bare rectangle (a container).
    RectTransform* Rect(std::string_view name, Transform* parent, const UIPlace& place);
    // A rectangle with a CanvasGroup: the root of a screen, filling its parent.
    CanvasGroup* Group(std::string_view name, Transform* parent, const UIPlace& place = UIPlace::Fill());
    // A coloured (or sprite) rectangle. Not a raycast target unless `raycast`.
    Image* MakeImage(std::string_view name, Transform* parent, const UIPlace& place, const Color& color,
                     std::string_view sprite = {}, bool raycast = false);
    // A text, centred in its rectangle unless told otherwise; never a raycast target.
    Text* MakeText(std::string_view name, Transform* parent, const UIPlace& place, std::string_view text,
                   float fontSize, const Color& color = Color::White(),
                   TextAnchor alignment = TextAnchor::MiddleCenter);
    // A button: a rounded image as its target graphic and a label child named "Text".
    // `onClick` (if any) is added to the button's OnClick.
    Button* MakeButton(std::string_view name, Transform* parent, const UIPlace& place, std::string_view label,
                       const UIButtonStyle& style = {}, std::function<void()> onClick = {});
    // The label of a button made here (its "Text" child), or null.
    static Text* LabelOf(Button* button);
    // A switch: a track image, a knob shown while on, and a caption to its left.
    Toggle* MakeToggle(std::string_view name, Transform* parent, const UIPlace& place,
                       std::string_view caption, const Color& track, const Color& knob,
                       float fontSize = 48.0f);
    // A 0..1 bar: background and a fill growing from the left; no handle, not interactable
    // unless `interactable` (progress bars only show a value).
    Slider* MakeSlider(std::string_view name, Transform* parent, const UIPlace& place,
                       const Color& background, const Color& fill, bool interactable = false);

private:
    Scene& scene;
};

}  // namespace vornak::engine
