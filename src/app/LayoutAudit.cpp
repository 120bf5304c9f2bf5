#include "app/LayoutAudit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/panels/Panel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

// Below this alpha a graphic does not show (a faded-out panel, an invisible hit area).
constexpr float VISIBLE_ALPHA = 0.04f;
// A backdrop covers at least this share of the screen.
constexpr float BACKDROP_SHARE = 0.85f;
// Pixels of slack: edges that touch, outlines and rounding are not faults.
constexpr float TOLERANCE = 2.0f;
// A corner control is at most this share of the screen's shorter side, and stands within it
// of a side edge, in the upper share of the screen.
constexpr float SMALL_SHARE = 0.2f;
constexpr float UPPER_SHARE = 0.35f;

Rect Bounds(const Vector3* p, int n) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.XMax(), b.XMax()) - x0, std::max(a.YMax(), b.YMax()) - y0};
}

float IntersectionArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.XMax(), b.XMax()) - std::max(a.x, b.x);
    const float h = std::min(a.YMax(), b.YMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

// The letters of a text on the screen: its glyph boxes without the distance field's margin.
bool InkOf(Text& text, Rect& out) {
    const std::vector<Text::Quad>& quads = text.Quads();
    if (quads.empty()) return false;
    const float pad = text.AppliedFontSize() * static_cast<float>(Font::SDF_PADDING) / Font::BAKE_SIZE;
    const Matrix4& m = text.GetTransform()->LocalToWorldMatrix();
    bool any = false;
    for (const Text::Quad& q : quads) {
        const Vector3 corners[4] = {
            Vector3(m * Vector4(q.min.x + pad, q.min.y + pad, 0, 1)),
            Vector3(m * Vector4(q.min.x + pad, q.max.y - pad, 0, 1)),
            Vector3(m * Vector4(q.max.x - pad, q.max.y - pad, 0, 1)),
            Vector3(m * Vector4(q.max.x - pad, q.min.y + pad, 0, 1)),
        };
        const Rect r = Bounds(corners, 4);
        out = any ? Union(out, r) : r;
        any = true;
    }
    return any;
}

const GameObject* OwnerOf(const GameObject* go, const GameObject* root) {
    for (const Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject()->GetComponent<Panel>()) return t->GetGameObject();
    return root;
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const Transform* t = b->GetTransform()->Parent(); t; t = t->Parent())
        if (t->GetGameObject() == a) return true;
    return false;
}

std::string Describe(const LayoutElement& e) {
    std::string s = "'" + e.name + "'";
    if (e.text)
        s += " (text \"" + static_cast<const Text*>(e.object->GetComponent<Text>())->GetText() + "\")";
    return s;
}

}  // namespace

bool RectContains(const Rect& outer, const Rect& inner, float tolerance) {
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
           inner.XMax() <= outer.XMax() + tolerance && inner.YMax() <= outer.YMax() + tolerance;
}

namespace {

std::string Pixels(const Rect& r) {
    auto i = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + i(r.x) + "," + i(r.y) + " " + i(r.width) + "x" + i(r.height) + "]";
}

}  // namespace

bool RectsOverlap(const Rect& a, const Rect& b, float tolerance) {
    const float w = std::min(a.XMax(), b.XMax()) - std::max(a.x, b.x);
    const float h = std::min(a.YMax(), b.YMax()) - std::max(a.y, b.y);
    return w > tolerance && h > tolerance;
}

std::vector<LayoutElement> CollectLayout(Scene& scene, int w, int h) {
    Canvas::ForceUpdateCanvases();
    std::vector<LayoutElement> out;
    CanvasSystem& system = CanvasSystem::Of(scene);
    std::vector<Canvas*> canvases;
    system.DrawOrder(canvases);
    std::vector<CanvasSystem::Entry> entries;
    const float screenArea = static_cast<float>(w) * static_cast<float>(h);
    const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
    int layer = 0;
    for (Canvas* canvas : canvases) {
        CanvasSystem::CollectGraphics(canvas, entries);
        for (const CanvasSystem::Entry& entry : entries) {
            Graphic* g = entry.graphic;
            if (entry.alpha * g->GetColor().a * g->Tint().a < VISIBLE_ALPHA) continue;
            const RectTransform* rt = RectTransform::Find(g->GetGameObject());
            if (!rt) continue;
            Vector3 corners[4];
            rt->GetWorldCorners(corners);
            LayoutElement e;
            e.object = g->GetGameObject();
            e.box = Bounds(corners, 4);
            if (e.box.width < 0.5f || e.box.height < 0.5f) continue;
            e.ink = e.box;
            // Turned by other than right angles: the bounds are not its shape.
            const Vector3 edge = corners[1] - corners[0];
            e.turned = std::abs(edge.x) > 0.5f && std::abs(edge.y) > 0.5f;
            if (auto* text = ComponentCast<Text>(g)) {
                if (Blank(text->GetText()) || !InkOf(*text, e.ink)) continue;
                e.text = true;
            }
            e.owner = OwnerOf(e.object, canvas->GetGameObject());
            e.name = e.owner == e.object ? e.object->Name : e.owner->Name + "/" + e.object->Name;
            e.backdrop = !e.text && IntersectionArea(e.box, screen) >= BACKDROP_SHARE * screenArea;
            e.layer = layer;
            e.opaque = !e.text && entry.alpha * g->GetColor().a * g->Tint().a >= 0.95f;
            if (e.backdrop) ++layer;
            out.push_back(std::move(e));
        }
    }
    return out;
}

namespace {

// Wholly under an opaque picture of its own panel drawn later (a folded-away button under the
// one it folds into): not seen, so nothing to judge.
bool Hidden(const std::vector<LayoutElement>& elements, size_t i) {
    const LayoutElement& e = elements[i];
    for (size_t j = i + 1; j < elements.size() && elements[j].layer == e.layer; ++j) {
        const LayoutElement& over = elements[j];
        if (over.text || over.owner != e.owner || !over.opaque || IsAncestor(e.object, over.object)) continue;
        if (RectContains(over.box, e.ink, 0.0f)) return true;
    }
    return false;
}

// A picture drawn before the text, in its layer, that holds all of its letters: the text reads
// on it as on its background.
bool OnPlate(const std::vector<LayoutElement>& elements, size_t t) {
    const LayoutElement& text = elements[t];
    for (size_t i = t; i-- > 0 && elements[i].layer == text.layer;) {
        const LayoutElement& e = elements[i];
        if (!e.text && !e.turned && RectContains(e.box, text.ink, TOLERANCE)) return true;
    }
    return false;
}

// A corner control: one button or icon (not a card) on the game's own interface, in the
// columns at the sides of the screen's upper part, where the controls that stay through every
// screen stand.
bool CornerControl(const LayoutElement& e, const Rect& screen) {
    // Only what stands on the game itself, under every dialog.
    if (e.layer != 0) return false;
    const float reach = SMALL_SHARE * std::min(screen.width, screen.height);
    if (e.box.width > reach || e.box.height > reach) return false;
    const bool side = e.box.x <= reach || e.box.XMax() >= screen.width - reach;
    return side && e.box.YMax() >= screen.height * (1.0f - UPPER_SHARE);
}

}  // namespace

std::vector<LayoutFault> AuditLayout(const std::vector<LayoutElement>& all, int w, int h) {
    // Behind the last sheet nothing shows.
    int firstSeen = 0;
    for (const LayoutElement& e : all)
        if (e.backdrop && e.opaque) firstSeen = e.layer + 1;
    std::vector<LayoutElement> elements;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].layer >= firstSeen && !Hidden(all, i)) elements.push_back(all[i]);
    std::vector<bool> plated(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) plated[i] = elements[i].text && OnPlate(elements, i);
    // Whether each backdrop lets what lies behind it show (a shade does, a sheet does not).
    std::vector<bool> seeThrough(static_cast<size_t>(firstSeen), false);
    for (const LayoutElement& e : elements)
        if (e.backdrop) seeThrough.push_back(!e.opaque);

    std::vector<LayoutFault> faults;
    auto fault = [&](LayoutFault::Kind kind, std::string what) { faults.push_back({kind, std::move(what)}); };
    const Rect screen(0, 0, static_cast<float>(w), static_cast<float>(h));
    for (const LayoutElement& e : elements) {
        if (!e.backdrop && !e.turned && !RectContains(screen, e.ink, TOLERANCE))
            fault(LayoutFault::Kind::OffScreen, "off screen: " + Describe(e) + " at " + Pixels(e.ink) +
                                                    " on a " + std::to_string(w) + "x" + std::to_string(h) +
                                                    " screen");
        if (e.text && !RectContains(e.box, e.ink, TOLERANCE))
            fault(LayoutFault::Kind::Overflow,
                  "runs out of its rectangle: " + Describe(e) + " " + Pixels(e.ink) + " in " + Pixels(e.box));
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const LayoutElement& under = elements[i];
        if (under.backdrop || under.turned) continue;
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const LayoutElement& over = elements[j];
            if (over.layer != under.layer) {
                // Behind a sheet: out of sight.
                bool seen = true;
                for (int l = under.layer; l < over.layer; ++l)
                    seen = seen && seeThrough[static_cast<size_t>(l)];
                if (!seen) break;
            }
            if (over.backdrop || over.turned || !RectsOverlap(under.ink, over.ink, TOLERANCE)) continue;
            if (IsAncestor(under.object, over.object) || IsAncestor(over.object, under.object)) continue;
            const std::string pair = Describe(under) + " " + Pixels(under.ink) + " under " + Describe(over) +
                                     " " + Pixels(over.ink);
            if (over.layer != under.layer) {
                // Through a shade, what lies behind still shows: a dialog's text is on its own
                // plate, and a dialog's card covers a corner control wholly or not at all.
                if (over.text && !plated[j])
                    fault(LayoutFault::Kind::Overlap, "runs over what lies behind: " + pair);
                else if (!over.text && !under.text && CornerControl(under, screen) &&
                         !RectContains(over.box, under.box, 0.0f))
                    fault(LayoutFault::Kind::Overlap, "cuts through: " + pair);
                continue;
            }
            // A panel's own pictures stack as it draws them.
            if (!under.text && !over.text && under.owner == over.owner) continue;
            // A text on its plate may lie over the panel's other pictures drawn before it.
            if (!under.text && over.text && plated[j] && under.owner == over.owner) continue;
            if (!under.text && over.text && RectContains(under.box, over.ink, TOLERANCE)) continue;
            fault(LayoutFault::Kind::Overlap, "overlaps: " + pair);
        }
    }
    return faults;
}

std::vector<LayoutFault> AuditScreen(Scene& scene, int w, int h) {
    return AuditLayout(CollectLayout(scene, w, h), w, h);
}

}  // namespace vornak::app
