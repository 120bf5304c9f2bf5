// The background pictures stay within the narrow band of lightness the ring outlines are tuned
// against, are one unit tall (the plane that shows them is sized for that), and are made once.

#include "scene/BackgroundPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Texture.h"

namespace vornak::scene {
namespace {

TEST(BackgroundPictures, EveryPictureIsASoftPatternOfNearWhite) {
    ASSERT_GE(BackgroundPictureNames().size(), 3u);
    for (const std::string& name : BackgroundPictureNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(IsBackgroundPicture(name));
        const auto sprite = BackgroundPicture(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(BackgroundPicture(name), sprite) << "made once";
        EXPECT_FLOAT_EQ(sprite->Size().y, 1.0f);
        const engine::Texture2D& t = *sprite->Texture();
        ASSERT_EQ(t.Width(), BACKGROUND_PICTURE_WIDTH);
        ASSERT_EQ(t.Height(), BACKGROUND_PICTURE_HEIGHT);
        const std::vector<uint8_t>& px = t.Pixels();
        int lo = 255, hi = 0;
        double sum = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            EXPECT_EQ(px[i], px[i + 2]) << "grey: the skin's gradient gives the colour";
            lo = std::min<int>(lo, px[i]);
            hi = std::max<int>(hi, px[i]);
            sum += px[i];
        }
        const double mean = sum / static_cast<double>(px.size() / 4) / 255.0;
        EXPECT_GE(lo, static_cast<int>(0.85 * 255)) << "darker would cost the outlines their contrast";
        EXPECT_GT(hi - lo, 8) << "a pattern, not a flat fill";
        // Lifted by the plane's gain of 1.05 the picture is about as light as the plain gradient.
        EXPECT_NEAR(mean * 1.05, 1.0, 0.05);
    }
    EXPECT_FALSE(IsBackgroundPicture("UI/Circle"));
    EXPECT_EQ(BackgroundPicture("Backgrounds/Nothing"), nullptr);
}

}  // namespace
}  // namespace vornak::scene
