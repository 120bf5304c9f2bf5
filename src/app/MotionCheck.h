#pragma once
// Is the ball's motion on screen smooth through a dash? From one sample a drawn frame, a dash is
// the stretch in which the finger holds the ball down (or it dashes on after a release) and the
// drawn ball travels downwards; it ends where the ball turns up, dies or reaches the finish.
// Within a dash the ball's speed on screen must keep its direction and change by at most a
// quarter from one frame to the next. Speeds below a pixel per 1/60 s are too slow to be seen
// as motion and are not judged; the frame where a press lands on a falling ball is. In every
// frame of play, in a dash or not, the whole ball must stay on the screen.

#include <string>
#include <vector>

namespace vornak::app {

struct MotionSample {
    double dt = 0.0;       // real seconds since the previous frame
    bool driven = false;   // held down, or dashing on after the release
    bool over = false;     // dead, finishing, not in play
    float ballY = 0.0f;    // the ball's drawn height in the world
    float screenY = 0.0f;  // the ball's drawn height on screen, pixels
    // The top of the ball's drawn rectangle and the screen's height, pixels (0: not known).
    float screenTop = 0.0f;
    float screenHeight = 0.0f;
};

struct MotionReport {
    int dashes = 0;
    int pairs = 0;             // frame pairs judged
    int signChanges = 0;       // the ball's screen speed turned round within a dash
    int bigChanges = 0;        // its screen speed changed by more than the limit from one frame to the next
    double worstChange = 0.0;  // the largest relative change judged (0.25 = 25 %)
    long worstFrame = -1;      // the frame (counted from 1) where it happened
    // Frames in play (not over) in which the top of the ball went off the top of the screen, and
    // the highest its top was drawn in play (pixels; the first such frame, counted from 1).
    int offScreen = 0;
    float highestTop = 0.0f;
    long firstOffScreen = -1;
    // The first few faults, one line each.
    std::vector<std::string> faults;

    bool Smooth() const { return signChanges == 0 && bigChanges == 0; }
    bool OnScreen() const { return offScreen == 0; }
    std::string Summary() const;
};

class MotionCheck {
public:
    static constexpr double MAX_CHANGE = 0.25;
    // Pixels a second below which a speed is not judged (a pixel a frame at 60 frames a second).
    static constexpr double MIN_SPEED = 60.0;

    static MotionReport Judge(const std::vector<MotionSample>& samples);
};

}  // namespace vornak::app
