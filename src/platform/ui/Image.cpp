/*
 * Builds the mesh of a rectangle that shows a sprite or a plain colour, whole, cut into nine
 * slices or partly filled. The setters store their value and mark the mesh dirty when a change
 * affects it; OnPopulateMesh later turns the stored state into geometry, handing sliced images to
 * AddSliced and round fills to FillRadial. A new sprite also marks the layout, because the
 * preferred size is the sprite's size. Positions and texture coordinates are always cut by the
 * same fractions, so a partial fill uncovers the picture instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIResources.h"

namespace vornak::engine {

void Image::SetSprite(std::shared_ptr<engine::Sprite> s) {
    if (s == sprite) return;
    sprite = std::move(s);
    // The path described the sprite just replaced; the overload that takes a path sets it again
    // afterwards.
    spritePath.clear();
    SetVerticesDirty();
    SetLayoutDirty();
}

void Image::SetSprite(std::string_view resourcePath) {
    std::shared_ptr<engine::Sprite> s;
    if (!resourcePath.empty()) s = UIResources::LoadSprite(resourcePath);
    // Has to run before the path is stored, since it clears the path. If nothing was loaded the
    // path ends up empty and the old border stays, which has no effect without a sprite.
    SetSprite(std::move(s));
    if (sprite) {
        spritePath = resourcePath;
        SetSliceBorder(UIResources::SliceBorderOf(resourcePath));
    }
}

void Image::SetSliceBorder(const Vector4& border) {
    if (border == sliceBorder) return;
    sliceBorder = glm::max(border, Vector4(0.0f));
    SetVerticesDirty();
}

void Image::SetSliceScale(float s) {
    // With 0 as the first argument, std::max turns a NaN into 0 as well as negative values.
    s = std::max(0.0f, s);
    if (s == sliceScale) return;
    sliceScale = s;
    SetVerticesDirty();
}

void Image::AddSliced(UIMesh& mesh, const Rect& r, const Vector2& uvMin, const Vector2& uvMax,
                      const Color& c) {
    // Needs a sprite, which the caller has checked. Four cut positions on each axis give up to
    // nine quads. Positions use the scaled border and texture coordinates the unscaled one: a left
    // border of 10 at scale 2 is drawn 20 units wide from 10 sprite pixels.
    const Vector4 rect = sprite->Rect();
    const float texW = static_cast<float>(sprite->Texture()->Width());
    const float texH = static_cast<float>(sprite->Texture()->Height());
    // Borders in canvas units, shrunk together when the rectangle is smaller than both.
    float l = sliceBorder.x * sliceScale, b = sliceBorder.y * sliceScale;
    float rt = sliceBorder.z * sliceScale, t = sliceBorder.w * sliceScale;
    // Both sides shrink by one factor, which keeps their proportion. Borders of 30 and 30 in a
    // width of 40 give k = 2/3, so each becomes 20 and no middle remains.
    if (l + rt > r.width && l + rt > 0) {
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.XMax() - rt, r.XMax()};
    const float ys[4] = {r.y, r.y + b, r.YMax() - t, r.YMax()};
    // Each border is capped at the sprite's own size, so that a slice does not reach past the
    // sprite into the rest of its texture.
    const float us[4] = {uvMin.x, uvMin.x + std::min(sliceBorder.x, rect.z) / texW,
                         uvMax.x - std::min(sliceBorder.z, rect.z) / texW, uvMax.x};
    const float vs[4] = {uvMin.y, uvMin.y + std::min(sliceBorder.y, rect.w) / texH,
                         uvMax.y - std::min(sliceBorder.w, rect.w) / texH, uvMax.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips columns and rows without extent, as left by a zero border or by a middle that
            // was shrunk away.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        }
}

void Image::SetType(Type t) {
    if (t == type) return;
    type = t;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    if (m == fillMethod) return;
    fillMethod = m;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin) return;
    fillOrigin = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool cw) {
    if (cw == fillClockwise) return;
    fillClockwise = cw;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // NaN counts as empty; stored as it is, it would never equal itself and would defeat the check
    // below.
    const float a = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
    if (a == fillAmount) return;
    fillAmount = a;
    // The other types do not read the amount, and SetType marks the mesh itself when the image
    // becomes Filled.
    if (type == Type::Filled) SetVerticesDirty();
}
void Image::SetPreserveAspect(bool p) {
    if (p == preserveAspect) return;
    preserveAspect = p;
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> Image::MainTexture() const {
    return sprite ? sprite->Texture() : nullptr;
}

float Image::PreferredWidth() {
    return sprite ? sprite->Rect().z : 0.0f;
}
float Image::PreferredHeight() {
    return sprite ? sprite->Rect().w : 0.0f;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = GetRectTransform();
    // Bringing the anchors together makes the size delta the whole size, not a difference from a
    // stretched span.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta({sprite->Rect().z, sprite->Rect().w});
}

void Image::OnPopulateMesh(UIMesh& mesh) {
    RectTransform* rt = RectTransform::Find(GetGameObject());
    if (!rt) return;
    Rect r = rt->GetRect();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite) {
        const Vector4 uv = sprite->UvRect();
        uvMin = {uv.x, uv.y};
        uvMax = {uv.x + uv.z, uv.y + uv.w};
    }
    const Color white = Color::White();
    mesh.UseTexture(MainTexture());

    // A sliced image without a sprite or border goes on to the single quad below.
    if (type == Type::Sliced && sprite && sliceBorder != Vector4(0.0f)) {
        AddSliced(mesh, r, uvMin, uvMax, white);
        return;
    }
    // A complete fill is drawn as one quad here, whichever fill method is set.
    if (type != Type::Filled || fillAmount >= 1.0f) {
        // Shrinks one side to the sprite's ratio and shares out the spare room by the pivot. A 200
        // by 100 sprite in a 100 by 100 rectangle gets a height of 50, moved up by 25 for a pivot
        // of 0.5. The height checks guard the two divisions.
        if (preserveAspect && sprite && sprite->Rect().w > 0 && r.height > 0) {
            const float spriteRatio = sprite->Rect().z / sprite->Rect().w;
            const float rectRatio = r.width / r.height;
            const Vector2 pivot = rt->Pivot();
            if (spriteRatio > rectRatio) {
                const float h = r.width / spriteRatio;
                r.y += (r.height - h) * pivot.y;
                r.height = h;
            } else {
                const float w = r.height * spriteRatio;
                r.x += (r.width - w) * pivot.x;
                r.width = w;
            }
        }
        mesh.AddQuad(r.Min(), r.Max(), uvMin, uvMax, white);
        return;
    }
    if (fillAmount <= 0.0f) return;

    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * fillAmount;
            const float u = (uvMax.x - uvMin.x) * fillAmount;
            // Any origin other than Right fills from the left. From the right, 0.25 of a width of
            // 200 covers the last 50 units and the last quarter of the texture range.
            if (fillOrigin == static_cast<int>(OriginHorizontal::Right))
                mesh.AddQuad({r.XMax() - w, r.y}, r.Max(), {uvMax.x - u, uvMin.y}, uvMax, white);
            else
                mesh.AddQuad(r.Min(), {r.x + w, r.YMax()}, uvMin, {uvMin.x + u, uvMax.y}, white);
            break;
        }
        case FillMethod::Vertical: {
            const float h = r.height * fillAmount;
            const float v = (uvMax.y - uvMin.y) * fillAmount;
            if (fillOrigin == static_cast<int>(OriginVertical::Top))
                mesh.AddQuad({r.x, r.YMax() - h}, r.Max(), {uvMin.x, uvMax.y - v}, uvMax, white);
            else
                mesh.AddQuad(r.Min(), {r.XMax(), r.y + h}, uvMin, {uvMax.x, uvMin.y + v}, white);
            break;
        }
        case FillMethod::Radial360:
            FillRadial(mesh, r, uvMin, uvMax, white);
            break;
    }
}

// The swept part of the rectangle, as a fan from the centre. Angles are measured in the
// rectangle's own square space, so a quarter fill is a quarter of the rectangle whatever its
// proportions.
void Image::FillRadial(UIMesh& mesh, const Rect& r, const Vector2& uvMin, const Vector2& uvMax,
                       const Color& c) {
    constexpr float PI = 3.14159265358979f;
    constexpr float TWO_PI = 2.0f * PI;
    static constexpr float START[4] = {-PI / 2, 0.0f, PI / 2, PI};  // bottom, right, top, left
    // An origin outside the table falls back to the bottom.
    const int origin = fillOrigin >= 0 && fillOrigin < 4 ? fillOrigin : 0;
    const float start = START[origin];
    const float sweep = fillAmount * TWO_PI;
    // Angles grow anticlockwise, so a clockwise sweep subtracts its offsets from the start.
    const float sign = fillClockwise ? -1.0f : 1.0f;

    auto boundary = [&](float angle) {
        const float x = std::cos(angle), y = std::sin(angle);
        // Dividing by the larger component pushes the point from the circle out to the square: 45
        // degrees lands on the corner (1, 1).
        const float t = 1.0f / std::max(std::fabs(x), std::fabs(y));
        return Vector2(x * t, y * t);  // on the square -1..1
    };
    auto emit = [&](const Vector2& q) {
        const Vector2 f = q * 0.5f + Vector2(0.5f);
        return mesh.AddVertex({r.x + f.x * r.width, r.y + f.y * r.height},
                              {uvMin.x + f.x * (uvMax.x - uvMin.x), uvMin.y + f.y * (uvMax.y - uvMin.y)}, c);
    };

    // Offsets along the sweep of the corners it passes.
    float offsets[4];
    int n = 0;
    // Corners inside the sweep need vertices of their own, or a triangle edge would cut across
    // them. Clockwise from the bottom at 0.5, the sweep is 180 degrees and the corners at 135 and
    // 225 degrees give offsets 135 and 45.
    for (int k = 0; k < 4; ++k) {
        const float corner = PI / 4 + static_cast<float>(k) * PI / 2;
        float off = std::fmod(sign * (corner - start), TWO_PI);
        // std::fmod keeps the sign of its first argument, so negative results are lifted into one
        // full turn.
        if (off < 0) off += TWO_PI;
        if (off > 0 && off < sweep) offsets[n++] = off;
    }
    // The corners were visited in angle order, not sweep order; unsorted, the fan would fold back
    // over itself.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && offsets[j] < offsets[j - 1]; --j) std::swap(offsets[j], offsets[j - 1]);

    const uint16_t centre = emit({0, 0});
    uint16_t prev = emit(boundary(start));
    // The extra pass closes the fan at the end of the sweep, so n corners make n + 1 triangles.
    for (int i = 0; i <= n; ++i) {
        const float off = i < n ? offsets[i] : sweep;
        const uint16_t next = emit(boundary(start + sign * off));
        // Front faces do not matter (no culling); keep a consistent winding anyway.
        if (fillClockwise)
            mesh.AddTriangle(centre, prev, next);
        else
            mesh.AddTriangle(centre, next, prev);
        prev = next;
    }
}

}  // namespace vornak::engine
