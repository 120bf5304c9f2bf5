#pragma once
// Measures how the tower reads in a drawn frame: for every ring on screen the contrast of its
// border against the background pixels beside it (WCAG contrast of relative luminance), whether
// any lit surface burnt out to pure white, and the typical colours of the good parts and the
// obstacles, so that how far apart they stay can be judged for the common colour-vision
// deficiencies too. The frame is drawn again for the main camera (no interface), then once more
// with every mesh in a flat colour that says which ring and which kind of part it is.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vornak::engine {
class Scene;
}

namespace vornak::app {

struct RingContrast {
    int ring = 0;         // on-screen order of the ring in this picture
    bool closed = false;  // every part of it is an obstacle
    int pairs = 0;        // background pixels beside the ring that were measured
    float median = 0.0f;  // contrast of those pairs, median and 10th percentile
    float p10 = 0.0f;
    int x = 0, y = 0;  // centre of the measured border, in pixels from the top left
};

struct ColourMeasure {
    std::vector<RingContrast> rings;
    long litPixels = 0;
    long whiteLitPixels = 0;  // lit surface pixels drawn as pure white
    long goodPixels = 0, obstaclePixels = 0;
    engine::Color goodColour, obstacleColour;  // typical display colours (sRGB): medians per channel
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision VISIONS[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                     Vision::Tritanopia};
const char* VisionName(Vision v);

// Relative luminance of a display colour (sRGB, 0..1).
float RelativeLuminance(const engine::Color& srgb);
// WCAG contrast ratio of two display colours, 1..21.
float ContrastRatio(const engine::Color& a, const engine::Color& b);
// How a display colour looks with a full deficiency (simulated in linear light).
engine::Color SimulateVision(const engine::Color& srgb, Vision v);
// CIE 1976 colour difference of two display colours.
float DeltaE(const engine::Color& a, const engine::Color& b);

// Rings whose border has fewer background pixels beside it than this are not judged (a ring
// hidden behind another, or a sliver at the screen's edge).
inline constexpr int MIN_RING_PAIRS = 30;

// Draws the scene's main camera twice into the current frame and measures it (the frame is
// overwritten: call after the picture was taken). False when nothing can be drawn or read.
bool MeasureColour(engine::Scene& scene, int width, int height, ColourMeasure& out);

// The same, from a picture and its part mask (both RGBA, rows top to bottom): a mask pixel's red
// is its ring's number (0: no ring), green its kind (MASK_* below).
// MASK_COVERED: the interface (or anything drawn differently in the picture) covers the pixel.
inline constexpr int MASK_NONE = 0, MASK_GOOD = 1, MASK_OBSTACLE = 2, MASK_OTHER = 3, MASK_COVERED = 4;
// Channel difference between the picture and the frame drawn again that counts as covered.
inline constexpr int COVER_TOLERANCE = 6;
void MeasurePicture(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& mask, int width,
                    int height, ColourMeasure& out);

// Gathers the measures of a run's pictures and writes the report behind `vornak shot --colour`.
class ColourReport {
public:
    void Add(long frame, const std::string& skin, const ColourMeasure& m);
    // Per ring: frame, skin, ring, closed, pairs, median, p10; then per picture and vision the
    // obstacle-against-good contrast and difference. False, with `error`, when it cannot write.
    bool Write(const std::string& path, std::string& error) const;
    // A few lines for a person: the worst ring, rings below 3:1, white pixels, per skin and vision
    // the mean obstacle-against-good contrast and difference.
    std::string Summary() const;

    // Per skin, for each of VISIONS: the obstacle-against-good contrast and colour difference,
    // averaged over the pictures that show enough of both.
    struct Separation {
        float contrast[4] = {0, 0, 0, 0};
        float difference[4] = {0, 0, 0, 0};
        int pictures = 0;
    };
    std::map<std::string, Separation> SeparationBySkin() const;

    struct Picture {
        long frame = 0;
        std::string skin;
        ColourMeasure measure;
    };
    const std::vector<Picture>& Pictures() const { return pictures; }

private:
    std::vector<Picture> pictures;
};

}  // namespace vornak::app
