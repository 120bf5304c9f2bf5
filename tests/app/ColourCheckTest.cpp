// The colour check: its measures on small hand-made pictures, and the shipped skins judged by it
// in real pictures of the bot's game: every ring's border reads at 3:1 against the sky beside it,
// no lit surface burns to white, and the obstacles stand at least as far from the good parts as
// they did before the background pictures and the outline colours (the floors below were
// measured on that look, with the same run).

#include "app/ColourCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/ShotRun.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::app {
namespace {

using engine::Color;

struct Fixture {
    int w, h;
    std::vector<uint8_t> frame, mask;
    Fixture(int width, int height, uint8_t sky)
        : w(width),
          h(height),
          frame(static_cast<size_t>(w * h * 4), sky),
          mask(static_cast<size_t>(w * h * 4), 0) {}
    void Put(int x, int y, uint8_t grey, int ring, int kind) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        frame[i] = frame[i + 1] = frame[i + 2] = grey;
        mask[i] = static_cast<uint8_t>(ring);
        mask[i + 1] = static_cast<uint8_t>(kind);
    }
    // A ring part filling a rectangle: `edge` on its outer pixel, `body` inside.
    void Part(int x0, int y0, int x1, int y1, uint8_t body, uint8_t edge, int ring, int kind) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool border = x == x0 || x == x1 || y == y0 || y == y1;
                Put(x, y, border ? edge : body, ring, kind);
            }
    }
};

TEST(ColourCheck, RingsAreJudgedByTheirBorderAgainstTheSkyBesideThem) {
    Fixture f(40, 20, 230);
    // Ring 1: body the sky's colour, a dark outline: it reads by the outline.
    f.Part(2, 2, 15, 15, 230, 40, 1, MASK_GOOD);
    // Ring 2: no outline, the sky's colour: it does not read.
    f.Part(20, 2, 33, 15, 225, 225, 2, MASK_OBSTACLE);
    // The interface over the sky along ring 2's right side: neither sky nor ring.
    for (int y = 0; y < 20; ++y) f.Put(34, y, 0, 0, MASK_COVERED);
    // A burnt-out lit pixel.
    f.Put(10, 10, 255, 1, MASK_GOOD);
    ColourMeasure m;
    MeasurePicture(f.frame, f.mask, f.w, f.h, m);
    ASSERT_EQ(m.rings.size(), 2u);
    EXPECT_NEAR(m.rings[0].median,
                ContrastRatio(Color(230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 1),
                              Color(40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 1)),
                0.01f);
    EXPECT_FALSE(m.rings[0].closed);
    EXPECT_LT(m.rings[1].median, 1.1f);
    EXPECT_TRUE(m.rings[1].closed) << "a ring of obstacles only";
    EXPECT_EQ(m.rings[0].pairs, 4 * 14) << "each sky pixel along the four sides";
    EXPECT_EQ(m.rings[1].pairs, 3 * 14) << "not where the interface covers the sky";
    EXPECT_EQ(m.whiteLitPixels, 1);
    EXPECT_EQ(m.goodPixels, 14 * 14);
    EXPECT_NEAR(m.goodColour.r, 230 / 255.0f, 1e-6f) << "the typical colour is the body's, not the outline's";
}

TEST(ColourCheck, ContrastAndColourVisionFollowTheirDefinitions) {
    EXPECT_NEAR(ContrastRatio(Color::White(), Color::Black()), 21.0f, 1e-3f);
    EXPECT_NEAR(ContrastRatio(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1)), 1.0f, 1e-6f);
    const Color red(0.85f, 0.2f, 0.2f, 1), green(0.45f, 0.5f, 0.1f, 1), grey(0.5f, 0.5f, 0.5f, 1);
    for (Vision v : VISIONS) {
        const Color g = SimulateVision(grey, v);
        EXPECT_NEAR(g.r, 0.5f, 0.01f) << VisionName(v) << ": greys stay grey";
        EXPECT_NEAR(g.b, 0.5f, 0.01f) << VisionName(v);
    }
    // A red and an olive that differ plainly to most eyes run together without red or green cones.
    const float seen = DeltaE(red, green);
    EXPECT_GT(seen, 40.0f);
    EXPECT_LT(DeltaE(SimulateVision(red, Vision::Protanopia), SimulateVision(green, Vision::Protanopia)),
              seen / 2);
    EXPECT_LT(DeltaE(SimulateVision(red, Vision::Deuteranopia), SimulateVision(green, Vision::Deuteranopia)),
              seen / 2);
    EXPECT_GT(DeltaE(SimulateVision(red, Vision::Tritanopia), SimulateVision(green, Vision::Tritanopia)),
              seen / 2)
        << "blue-blindness keeps them apart";
}

TEST(ColourCheck, ShippedSkinsReadInTheBotsPictures) {
    vornak::test::FreshEngine fresh;
    engine::PublisherSdk::SetPersonalisedAdsConsent(false);
    const std::string out =
        (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / "colour_check").string();
    std::filesystem::remove_all(out);
    // Five skins: a warm and a cool light one, the dark one, one whose tower is near the sky's
    // colour, and the one made for colour-blind players. Floors: obstacle against good parts,
    // (contrast, difference) per vision (normal, protanopia, deuteranopia, tritanopia), as
    // measured on the look before. Every third level is a reward level without obstacles, so
    // no level here is a multiple of three; the skins come round every eleven levels, and Candy's
    // turn at level 9 is such a level, so it is judged at its next turn.
    struct Case {
        int level;
        const char* skin;
        float contrast[4], difference[4];
    };
    const Case cases[] = {
        {1, "Coral", {7.30f, 6.74f, 7.66f, 7.23f}, {67.0f, 62.5f, 68.5f, 66.4f}},
        {4, "Dusk", {3.39f, 3.48f, 3.35f, 3.48f}, {53.9f, 51.0f, 49.9f, 40.2f}},
        {7, "Ember", {7.75f, 6.85f, 8.33f, 7.70f}, {72.5f, 63.0f, 71.3f, 75.0f}},
        {20, "Candy", {6.88f, 6.62f, 7.02f, 6.80f}, {60.5f, 58.8f, 61.7f, 58.7f}},
        {11, "Clear Sight", {11.75f, 11.81f, 11.72f, 11.76f}, {75.2f, 75.4f, 75.1f, 75.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        ShotSettings s;
        s.frames = 450;
        s.every = 30;
        s.outDir = out + "/" + c.skin;
        s.width = 360;
        s.height = 640;
        s.startLevel = c.level;
        s.colourPath = s.outDir + "/colour.csv";
        const ShotResult r = RunShots(s);
        if (r.noGraphics) GTEST_SKIP() << "no GL context on this machine";
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.colour.Pictures().size(), 15u);
        int judged = 0;
        for (const ColourReport::Picture& p : r.colour.Pictures()) {
            EXPECT_EQ(p.skin, c.skin);
            EXPECT_EQ(p.measure.whiteLitPixels, 0) << "frame " << p.frame;
            for (const RingContrast& ring : p.measure.rings) {
                if (ring.pairs < MIN_RING_PAIRS) continue;
                ++judged;
                EXPECT_GE(ring.median, 3.0f)
                    << "frame " << p.frame << ", ring at " << ring.x << "," << ring.y;
            }
        }
        EXPECT_GT(judged, 30) << "the pictures show rings";
        const auto separation = r.colour.SeparationBySkin();
        ASSERT_EQ(separation.count(c.skin), 1u) << "no picture shows obstacles beside good parts";
        const ColourReport::Separation& sep = separation.at(c.skin);
        EXPECT_GE(sep.pictures, 5);
        for (int v = 0; v < 4; ++v) {
            EXPECT_GE(sep.contrast[v], c.contrast[v]) << VisionName(VISIONS[v]);
            EXPECT_GE(sep.difference[v], c.difference[v]) << VisionName(VISIONS[v]);
        }
    }
}

}  // namespace
}  // namespace vornak::app
