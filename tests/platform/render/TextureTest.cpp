// A texture made with a painter paints its pixels once, at the first read of any kind, and every
// read or write sees them as if they had been painted when it was made.

#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <functional>

namespace vornak::engine {
namespace {

// Pixel (x, y) holds x in red and y in green.
std::shared_ptr<Texture2D> Gradient(int& paints) {
    return std::make_shared<Texture2D>(4, 2, "Gradient", [&paints](uint8_t* rgba) {
        ++paints;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* p = rgba + (y * 4 + x) * 4;
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 7;
                p[3] = 255;
            }
    });
}

TEST(Texture2D, PaintsItsPixelsOnceAtTheFirstReadOfAnyKind) {
    struct Case {
        const char* name;
        std::function<void(Texture2D&)> first;
    };
    const Case cases[] = {
        {"pixels", [](Texture2D& t) { (void)t.Pixels(); }},
        {"get pixel", [](Texture2D& t) { EXPECT_FLOAT_EQ(t.GetPixel(3, 1).r, 3 / 255.0f); }},
        // A write first: the pixels it leaves alone are the painted ones, not white.
        {"set pixel", [](Texture2D& t) { t.SetPixel(0, 0, Color::Black()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int paints = 0;
        auto t = Gradient(paints);
        EXPECT_EQ(paints, 0) << "painted when made";
        EXPECT_TRUE(t->PixelsPending());
        const uint64_t version = t->Version();
        c.first(*t);
        EXPECT_EQ(paints, 1);
        EXPECT_FALSE(t->PixelsPending());
        const std::vector<uint8_t>& px = t->Pixels();
        ASSERT_EQ(px.size(), 4u * 2u * 4u);
        EXPECT_EQ(px[(1 * 4 + 2) * 4 + 0], 2);
        EXPECT_EQ(px[(1 * 4 + 2) * 4 + 1], 1);
        EXPECT_EQ(px[(1 * 4 + 2) * 4 + 2], 7);
        (void)t->GetPixel(1, 1);
        EXPECT_EQ(paints, 1) << "painted twice";
        // Painting is not a change: a backend that uploaded nothing yet uploads once.
        EXPECT_EQ(t->Version(), version + (std::string(c.name) == "set pixel" ? 1u : 0u));
    }
}

}  // namespace
}  // namespace vornak::engine
