#pragma once
// A rectangle filled with a colour or a sprite, either whole or partly (a fill amount swept
// horizontally, vertically or round the centre), as meters, timers and bars show.

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace vornak::engine {

class Image : public Graphic {
public:
    // Sliced: the sprite's border (corners and edges) keeps its size and the middle stretches.
    enum class Type : int32_t { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    // Fill origins: Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum class OriginHorizontal : int32_t { Left = 0, Right = 1 };
    enum class OriginVertical : int32_t { Bottom = 0, Top = 1 };
    enum class Origin360 : int32_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const std::shared_ptr<engine::Sprite>& GetSprite() const { return sprite; }
    // Null shows the plain colour.
    void SetSprite(std::shared_ptr<engine::Sprite> s);
    // A sprite by resource path (see UIResources); an unknown path warns and shows the colour.
    void SetSprite(std::string_view resourcePath);
    const std::string& SpritePath() const { return spritePath; }

    Type GetType() const { return type; }
    void SetType(Type t);
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod m);
    int FillOrigin() const { return fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool cw);
    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // Keeps the sprite's proportions inside the rectangle (Simple images).
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool p);

    // Border of a sliced sprite in sprite pixels: left, bottom, right, top. Set from the
    // resources for their shapes; drawn at SliceScale canvas units per sprite pixel.
    const Vector4& SliceBorder() const { return sliceBorder; }
    void SetSliceBorder(const Vector4& border);
    float SliceScale() const { return sliceScale; }
    void SetSliceScale(float s);

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    std::shared_ptr<Texture2D> MainTexture() const override;
    float PreferredWidth() override;
    float PreferredHeight() override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void AddSliced(UIMesh& mesh, const Rect& r, const Vector2& uvMin, const Vector2& uvMax, const Color& c);
    void FillRadial(UIMesh& mesh, const Rect& r, const Vector2& uvMin, const Vector2& uvMax, const Color& c);
    std::shared_ptr<engine::Sprite> sprite;
    std::string spritePath;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    Vector4 sliceBorder{0.0f};
    float sliceScale = 1.0f;
};

}  // namespace vornak::engine
