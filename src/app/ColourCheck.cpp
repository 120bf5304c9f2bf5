/*
 * Measures how well the tower's parts stand out, from drawn pixels rather than from material
 * settings. MeasureColour reads the picture on screen, redraws the scene without particles and
 * trails, draws a mask of flat colours through the same camera, and hands redrawn frame and mask
 * to MeasurePicture. That step compares background pixels with the ring pixels near them and takes
 * median colours of good parts and obstacles. ColourReport keeps the results per picture and turns
 * them into a CSV file, averages per skin and a text summary. The colour helpers work in linear
 * light, so display values are converted before any weighting or matrix.
 */
#include "app/ColourCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "ball/SegmentBreakerBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Shader.h"
#include "platform/render/TrailRenderer.h"

namespace vornak::app {

using engine::Color;

namespace {

float ToLinear(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Inverse of ToLinear. The clamp matters after a vision matrix, whose negative terms can leave the
// range: pure blue under PROTANOPIA gives red -0.205, which is shown as 0.
float ToDisplay(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// Full-severity dichromacy in linear light (Machado, Oliveira and Fernandes 2009).
constexpr float PROTANOPIA[9] = {0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                                 0.099216f, -0.003882f, -0.048116f, 1.051998f};
// Stored row by row (red, green, blue out). Each row sums to about 1, here 0.367 + 0.861 - 0.228,
// so greys and white pass through unchanged; the other two matrices share this.
constexpr float DEUTERANOPIA[9] = {0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                                   0.047413f, -0.011820f, 0.042940f,  0.968881f};
constexpr float TRITANOPIA[9] = {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f,
                                 0.147602f, 0.004733f,  0.691367f,  0.303900f};

// The cube root gets infinitely steep at zero, so small values use a straight line instead. The
// two pieces meet at the threshold, both giving about 0.207, and 0 gives 16/116, which makes black
// come out as lightness 0.
float LabF(float t) {
    return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f;
}

// Goes from linear RGB to XYZ to Lab. X and Z are divided by those of the D65 white (Y's is 1), so
// white lands at about L 100 with a and b near 0.
void ToLab(const Color& srgb, float lab[3]) {
    const float r = ToLinear(srgb.r), g = ToLinear(srgb.g), b = ToLinear(srgb.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    lab[0] = 116.0f * LabF(y) - 16.0f;
    lab[1] = 500.0f * (LabF(x) - LabF(y));
    lab[2] = 200.0f * (LabF(y) - LabF(z));
}

// Luminance of an 8-bit pixel, reading three bytes from p. The 256 linear values are computed on
// the first call and reused, because the window search in MeasurePicture calls this many times per
// border pixel and a pow for each channel would be slow.
float LuminanceOf(const uint8_t* p) {
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = ToLinear(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return 0.2126f * table[p[0]] + 0.7152f * table[p[1]] + 0.0722f * table[p[2]];
}

// The order of the arguments doesn't matter: the lighter one goes on top, so the result is at
// least 1. Black against white gives 1.05 / 0.05 = 21, and the 0.05 also keeps the divisor above
// zero.
float Ratio(float la, float lb) {
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Picks the nearest rank without interpolating: with 10 values, q = 0.1 gives index int(0.9 + 0.5)
// = 1, the second smallest. It reorders v, so callers can't rely on the order of the samples
// afterwards. An empty list gives 0.
float Percentile(std::vector<float>& v, float q) {
    if (v.empty()) return 0.0f;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<float>(v.size() - 1) + 0.5f));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

const char* VisionName(Vision v) {
    switch (v) {
        case Vision::Normal:
            return "normal";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

float RelativeLuminance(const Color& c) {
    return 0.2126f * ToLinear(c.r) + 0.7152f * ToLinear(c.g) + 0.0722f * ToLinear(c.b);
}

float ContrastRatio(const Color& a, const Color& b) {
    return Ratio(RelativeLuminance(a), RelativeLuminance(b));
}

// Normal vision has no matrix and returns the colour as it is. Otherwise the matrix is applied to
// linear values and the result converted back to display values, with alpha carried over.
Color SimulateVision(const Color& c, Vision v) {
    const float* m = v == Vision::Protanopia     ? PROTANOPIA
                     : v == Vision::Deuteranopia ? DEUTERANOPIA
                     : v == Vision::Tritanopia   ? TRITANOPIA
                                                 : nullptr;
    if (!m) return c;
    const float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
    return {ToDisplay(m[0] * r + m[1] * g + m[2] * b), ToDisplay(m[3] * r + m[4] * g + m[5] * b),
            ToDisplay(m[6] * r + m[7] * g + m[8] * b), c.a};
}

// Straight-line distance in Lab: 0 for equal colours, about 100 between black and white.
float DeltaE(const Color& a, const Color& b) {
    float la[3], lb[3];
    ToLab(a, la);
    ToLab(b, lb);
    return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                     (la[2] - lb[2]) * (la[2] - lb[2]));
}

// Both buffers must hold w * h * 4 bytes, since nothing here checks their size. A single pass
// sorts pixels three ways: covered ones are skipped, surface pixels feed the counts and
// histograms, and background pixels beside a ring give contrast samples. Earlier contents of `out`
// are discarded.
void MeasurePicture(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& mask, int w, int h,
                    ColourMeasure& out) {
    out = {};
    // Byte offset of a pixel: with w = 100, pixel (3, 2) is at (200 + 3) * 4 = 812. The widening
    // comes before the multiplication so that large pictures don't overflow int.
    const auto at = [w](int x, int y) { return (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4; };
    std::map<int, std::vector<float>> pairs;
    std::map<int, std::pair<long, long>> where;
    std::map<int, bool> hasGood;
    // Per channel histograms: the typical colour of a kind of part is its median, which the thin
    // outlines and highlights hardly move.
    std::vector<long> good(256 * 3, 0), bad(256 * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = at(x, y);
            const int kind = mask[i + 1];
            if (kind == MASK_COVERED) continue;
            if (kind != MASK_NONE) {
                ++out.litPixels;
                if (frame[i] == 255 && frame[i + 1] == 255 && frame[i + 2] == 255) ++out.whiteLitPixels;
                // Surfaces that are neither good nor obstacle count as lit, and as white if burnt
                // out, but have no histogram, so they can't shift either typical colour.
                std::vector<long>* histogram = kind == MASK_GOOD       ? &good
                                               : kind == MASK_OBSTACLE ? &bad
                                                                       : nullptr;
                if (histogram) {
                    for (int c = 0; c < 3; ++c) ++(*histogram)[static_cast<size_t>(c * 256 + frame[i + c])];
                    ++(kind == MASK_GOOD ? out.goodPixels : out.obstaclePixels);
                }
                // Remembers that a good part of this ring was seen; rings left out of this map are
                // reported as closed below.
                if (mask[i] != 0 && kind == MASK_GOOD) hasGood[mask[i]] = true;
                continue;
            }
            // A background pixel: each ring beside it is measured against it by the ring's pixel
            // nearby (up to two pixels in) that stands out most, i.e. the ring's border band.
            int beside[4];
            int n = 0;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                const size_t j = at(nx[k], ny[k]);
                const int ring = mask[j];
                // Covered pixels have ring number 0 in the mask, so a ring hidden by the interface
                // isn't taken for a neighbour.
                if (ring == 0 || (mask[j + 1] != MASK_GOOD && mask[j + 1] != MASK_OBSTACLE)) continue;
                // A background pixel in a corner can touch the same ring on two sides. Listing the
                // ring once keeps such pixels from weighing double in the median.
                if (std::find(beside, beside + n, ring) == beside + n) beside[n++] = ring;
            }
            if (n == 0) continue;
            const float lb = LuminanceOf(&frame[i]);
            for (int k = 0; k < n; ++k) {
                // 1 is the lowest possible ratio, so any pixel that stands out replaces it. For a
                // background pixel at (10, 10) the search covers x and y from 8 to 12, and accepts
                // pixels of this ring alone, so a neighbouring ring can't lend its contrast.
                float best = 1.0f;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= w || py >= h) continue;
                        const size_t j = at(px, py);
                        if (mask[j] != beside[k] || mask[j + 1] == MASK_NONE) continue;
                        best = std::max(best, Ratio(LuminanceOf(&frame[j]), lb));
                    }
                pairs[beside[k]].push_back(best);
                where[beside[k]].first += x;
                where[beside[k]].second += y;
            }
        }
    // An entry exists once a sample was pushed, so r.pairs is at least 1 and can divide the
    // position sums. The map also puts the rings in ascending order of number.
    for (auto& [ring, v] : pairs) {
        RingContrast r;
        r.ring = ring;
        r.closed = !hasGood.count(ring);
        r.pairs = static_cast<int>(v.size());
        r.median = Percentile(v, 0.5f);
        r.p10 = Percentile(v, 0.1f);
        r.x = static_cast<int>(where[ring].first / r.pairs);
        r.y = static_cast<int>(where[ring].second / r.pairs);
        out.rings.push_back(r);
    }
    // Walks up a channel's 256 counts until at least half the pixels are passed. For values 10,
    // 10, 20, 30, 30 (n = 5), the doubled count is 4 at 10 and 6 at 20, so the median is 20. With
    // no pixels it returns transparent black, so callers should look at the pixel count first.
    const auto median = [](const std::vector<long>& h, long n) {
        if (n == 0) return Color(0, 0, 0, 0);
        float c[3];
        for (int ch = 0; ch < 3; ++ch) {
            long seen = 0;
            int v = 0;
            while (v < 255 && (seen += h[static_cast<size_t>(ch * 256 + v)]) * 2 < n) ++v;
            c[ch] = static_cast<float>(v) / 255.0f;
        }
        return Color(c[0], c[1], c[2], 1.0f);
    };
    out.goodColour = median(good, out.goodPixels);
    out.obstacleColour = median(bad, out.obstaclePixels);
}

// The three reads depend on their order: the picture, then the redrawn frame, then the mask, each
// drawing replacing the one before. On false, `out` is left untouched.
bool MeasureColour(engine::Scene& scene, int w, int h, ColourMeasure& out) {
    using namespace engine;
    RenderBackend& backend = RenderBackend::Current();
    Camera* camera = Camera::Main();
    auto* rs = scene.FindSystem<RenderSystem>();
    if (backend.IsNull() || !camera || !rs) return false;
    // The picture as the player saw it: where the interface covers the game, nothing is judged.
    std::vector<uint8_t> seen;
    if (!Screenshot::Read(w, h, seen)) return false;

    // The surfaces and the background only: particles and trails are drawn over both and would
    // count as either. They are moved to a layer the camera leaves out for this one drawing.
    constexpr int HIDDEN_LAYER = 31;
    // Layers are all noted before any is changed. An object holding both a particle and a trail
    // renderer is listed twice, and this way both entries hold its real layer rather than
    // HIDDEN_LAYER.
    std::vector<std::pair<GameObject*, int>> hidden;
    for (Renderer* r : rs->Renderers())
        if (dynamic_cast<ParticleSystemRenderer*>(r) || dynamic_cast<TrailRenderer*>(r)) {
            GameObject* go = r->GetGameObject();
            hidden.emplace_back(go, go->Layer);
        }
    for (auto& [go, layer] : hidden) go->Layer = HIDDEN_LAYER;
    const int cullingMask = camera->CullingMask;
    camera->CullingMask &= ~(1 << HIDDEN_LAYER);
    backend.BeginFrame(Screen::width, Screen::height);
    rs->RenderCamera(*camera, backend);
    backend.EndFrame();
    // Camera and layers are put back before the read below, so its early return doesn't leave
    // effects hidden in the running game.
    camera->CullingMask = cullingMask;
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->Layer = it->second;
    std::vector<uint8_t> frame;
    if (!Screenshot::Read(w, h, frame)) return false;

    // Each mesh in one flat colour: red the ring it belongs to, green what kind of part it is.
    static const std::shared_ptr<Material> flat = [] {
        // Built on the first call and shared by later ones. Culling is off so that faces turned
        // away from the camera also mark their pixels.
        auto m = Material::Create(Shader::UNLIT, "Colour Check Mask");
        m->Cull = CullMode::Off;
        return m;
    }();
    // The mask must line up with the redrawn frame pixel by pixel, so its view comes from the same
    // camera, which has to stay put between the two drawings.
    CameraView view;
    RenderSystem::MakeView(*camera, view);
    CameraState st;
    st.view = view.view;
    st.projection = view.projection;
    st.viewProjection = view.viewProjection;
    st.position = view.position;
    st.viewport[2] = camera->PixelWidth();
    st.viewport[3] = camera->PixelHeight();
    // The mask's colours are numbers, so nothing may tint them: black leaves empty pixels at kind
    // 0, MASK_NONE, and fog would blend ring and kind into other values.
    st.background = Color::Black();
    st.fog = false;
    backend.BeginFrame(Screen::width, Screen::height);
    backend.BeginCamera(st);
    std::map<const Transform*, int> rings;
    for (Renderer* r : rs->Renderers()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->IsVisible() || !mr->DrawnMesh()) continue;
        const GameObject* go = mr->GetGameObject();
        int kind = MASK_OTHER, ring = 0;
        const bool good = go->Tag == SegmentBreakerBehaviour::JUMP_PLATFORM_TAG;
        if (good || go->Tag == SegmentBreakerBehaviour::OBSTACLE_TAG) {
            kind = good ? MASK_GOOD : MASK_OBSTACLE;
            const Transform* parent = go->GetTransform()->Parent();
            // Parts with the same parent transform form one ring. Emplace keeps an existing entry,
            // so a known parent keeps its number, while a new one gets the next, starting at 1
            // because 0 means no ring.
            auto [it, added] = rings.emplace(parent, static_cast<int>(rings.size()) + 1);
            // The number has to fit in one 8-bit channel, so from the 255th parent on, rings share
            // 255.
            ring = std::min(it->second, 255);
        }
        InstanceData d;
        d.model = go->GetTransform()->LocalToWorldMatrix();
        // Dividing by 255 makes a number survive as a byte: kind 2 is written as 2/255 and read
        // back as 2.
        d.color0 = Vector4(static_cast<float>(ring) / 255.0f, static_cast<float>(kind) / 255.0f, 0.0f, 1.0f);
        const Mesh* mesh = mr->DrawnMesh();
        for (int s = 0; s < mesh->SubMeshCount(); ++s)
            backend.DrawInstances(*mesh, s, *flat, nullptr, nullptr, &d, 1, false);
    }
    backend.EndFrame();
    std::vector<uint8_t> mask;
    if (!Screenshot::Read(w, h, mask)) return false;
    for (size_t i = 0; i < mask.size(); i += 4) {
        const auto differs = [&](size_t c) {
            // With a tolerance of 6, values 100 and 106 still match while 100 and 107 count as
            // covered. One differing channel is enough. Particles and trails were left out of the
            // redrawn frame, so where they visibly changed the picture they count as covers too.
            return std::abs(int(seen[i + c]) - int(frame[i + c])) > COVER_TOLERANCE;
        };
        if (differs(0) || differs(1) || differs(2)) {
            mask[i] = 0;
            mask[i + 1] = MASK_COVERED;
        }
    }
    MeasurePicture(frame, mask, w, h, out);
    return true;
}

void ColourReport::Add(long frame, const std::string& skin, const ColourMeasure& m) {
    pictures.push_back({frame, skin, m});
}

// Three kinds of row share one 14-column header, told apart by the `what` column: `ring`,
// `picture` and `parts`. Each leaves the columns it doesn't use empty, so a new column needs its
// comma in all three formats.
bool ColourReport::Write(const std::string& path, std::string& error) const {
    std::ofstream f(path);
    if (!f) {
        error = "cannot write the colour report '" + path + "'";
        return false;
    }
    f << "frame,skin,what,ring,closed,pairs,median,p10,x,y,vision,obstacle_good_contrast,obstacle_good_delta_"
         "e,"
         "white_lit_pixels\n";
    char line[256];
    for (const Picture& p : pictures) {
        for (const RingContrast& r : p.measure.rings) {
            std::snprintf(line, sizeof line, "%ld,%s,ring,%d,%d,%d,%.3f,%.3f,%d,%d,,,,\n", p.frame,
                          p.skin.c_str(), r.ring, r.closed ? 1 : 0, r.pairs, r.median, r.p10, r.x, r.y);
            f << line;
        }
        std::snprintf(line, sizeof line, "%ld,%s,picture,,,,,,,,,,,%ld\n", p.frame, p.skin.c_str(),
                      p.measure.whiteLitPixels);
        f << line;
        // Without pixels of both kinds one median would be the transparent black placeholder, and
        // its contrast would mean nothing, so the `parts` rows are left out.
        if (p.measure.goodPixels == 0 || p.measure.obstaclePixels == 0) continue;
        for (Vision v : VISIONS) {
            const Color a = SimulateVision(p.measure.obstacleColour, v),
                        b = SimulateVision(p.measure.goodColour, v);
            std::snprintf(line, sizeof line, "%ld,%s,parts,,,,,,,,%s,%.3f,%.2f,\n", p.frame, p.skin.c_str(),
                          VisionName(v), ContrastRatio(a, b), DeltaE(a, b));
            f << line;
        }
    }
    // A failed write leaves the stream in its failed state, so an error on an earlier line still
    // shows here.
    if (!f) {
        error = "could not finish the colour report '" + path + "'";
        return false;
    }
    return true;
}

// Sums per skin first, then divides by the number of pictures used. Index v in the arrays follows
// the order of VISIONS. A skin without a picture that passes the pixel limit has no entry at all,
// rather than one with zeros.
std::map<std::string, ColourReport::Separation> ColourReport::SeparationBySkin() const {
    std::map<std::string, Separation> bySkin;
    for (const Picture& p : pictures) {
        // A median over a few pixels may be mostly outline or highlight, so pictures with fewer
        // than 200 pixels of either kind don't enter the average. 200 itself passes.
        if (p.measure.goodPixels < 200 || p.measure.obstaclePixels < 200) continue;
        Separation& s = bySkin[p.skin];
        for (int v = 0; v < 4; ++v) {
            const Color a = SimulateVision(p.measure.obstacleColour, VISIONS[v]);
            const Color b = SimulateVision(p.measure.goodColour, VISIONS[v]);
            s.contrast[v] += ContrastRatio(a, b);
            s.difference[v] += DeltaE(a, b);
        }
        // Counted in the same step that creates the entry, so the division below has a divisor of
        // at least 1.
        ++s.pictures;
    }
    for (auto& [skin, s] : bySkin)
        for (int v = 0; v < 4; ++v) {
            s.contrast[v] /= static_cast<float>(s.pictures);
            s.difference[v] /= static_cast<float>(s.pictures);
        }
    return bySkin;
}

std::string ColourReport::Summary() const {
    std::ostringstream s;
    int judged = 0, below = 0;
    // Starts above 21, the highest possible ratio, so the first judged ring replaces it. If no
    // ring is judged, the line prints 0.00 instead of this start value.
    float worst = 100.0f;
    long worstFrame = 0, white = 0;
    std::string worstSkin;
    for (const Picture& p : pictures) {
        // White pixels are added for every picture, even one whose rings are all too small to be
        // judged.
        white += p.measure.whiteLitPixels;
        for (const RingContrast& r : p.measure.rings) {
            if (r.pairs < MIN_RING_PAIRS) continue;
            ++judged;
            if (r.median < 3.0f) ++below;
            // The strict comparison keeps the earliest picture when two rings tie for worst.
            if (r.median < worst) {
                worst = r.median;
                worstFrame = p.frame;
                worstSkin = p.skin;
            }
        }
    }
    char line[256];
    std::snprintf(
        line, sizeof line,
        "colour: %zu picture(s), %d ring(s) judged, %d below 3:1, worst ring median %.2f (%s, frame "
        "%ld), %ld pure-white lit pixel(s)\n",
        pictures.size(), judged, below, judged ? worst : 0.0f, worstSkin.c_str(), worstFrame, white);
    s << line;
    // Skins come out in name order, as the map sorts them.
    for (const auto& [skin, sep] : SeparationBySkin()) {
        s << "colour: " << skin << " obstacle against good parts (contrast, difference):";
        for (int v = 0; v < 4; ++v) {
            std::snprintf(line, sizeof line, " %s %.2f %.1f", VisionName(VISIONS[v]), sep.contrast[v],
                          sep.difference[v]);
            s << line;
        }
        s << "\n";
    }
    return s.str();
}

}  // namespace vornak::app
