// The frame-rate meter fed measured times: its figures over each half second, the sea's speed
// as a share of real time, and the line it writes.
#include <gtest/gtest.h>

#include "app/frame_meter.h"

namespace {

// Feeds a steady run: a frame every frameGap ms taking drawMs, a tick every tickGap ms, for
// `ms` milliseconds from `from`, then asks for new figures at its end.
bool feed(FrameMeter& m, double from, double ms, double frameGap, double drawMs, double tickGap) {
    for (double t = from; tickGap > 0.0 && t < from + ms; t += tickGap) {
        noteTick(m, t);
    }
    for (double t = from; frameGap > 0.0 && t < from + ms; t += frameGap) {
        noteFrame(m, t, t + drawMs);
    }
    return renewFigures(m, from + ms);
}

} // namespace

TEST(FrameMeter, FiguresComeFromTheTimesMeasuredInEachHalfSecond) {
    struct Case {
        const char* what;
        double frameGap; // ms between frames
        double drawMs;
        double tickGap; // ms between ticks
        double fps;
        double ticks;
        double percent;
    };
    const Case cases[] = {
        {"real time", 20.0, 4.0, 20.0, 50.0, 50.0, 100.0},
        {"slow frames slow the sea", 50.0, 48.0, 50.0, 20.0, 20.0, 40.0},
        {"frames faster than ticks", 10.0, 3.0, 20.0, 100.0, 50.0, 100.0},
        {"paused: frames, no ticks", 20.0, 5.0, 0.0, 50.0, 0.0, 0.0},
        {"no frames (iconified)", 0.0, 0.0, 20.0, 0.0, 50.0, 100.0},
    };
    for (const Case& c : cases) {
        FrameMeter m{};
        // A first period to start from, then the one measured.
        feed(m, 1000.0, 500.0, 20.0, 1.0, 20.0);
        ASSERT_TRUE(feed(m, 1500.0, 500.0, c.frameGap, c.drawMs, c.tickGap)) << c.what;
        const FrameFigures& f = m.shown;
        EXPECT_NEAR(f.framesPerSecond, c.fps, 1e-9) << c.what;
        EXPECT_NEAR(f.msPerFrame, c.frameGap > 0.0 ? c.drawMs : 0.0, 1e-9) << c.what;
        EXPECT_NEAR(f.ticksPerSecond, c.ticks, 1e-9) << c.what;
        EXPECT_NEAR(f.seaSpeedPercent, c.percent, 1e-9) << c.what;
    }
}

TEST(FrameMeter, RenewsOnlyOnceHalfASecondHasPassedAndCountsFromThere) {
    FrameMeter m{};
    EXPECT_FALSE(renewFigures(m, 100.0));
    EXPECT_EQ(frameRateLine(m), "measuring the frame rate...");
    noteTick(m, 200.0);
    noteFrame(m, 250.0, 260.0);
    EXPECT_FALSE(renewFigures(m, 599.0));
    EXPECT_EQ(m.hasFigures, 0);
    // A late call (a long frame) divides by the time that really passed.
    ASSERT_TRUE(renewFigures(m, 1100.0));
    EXPECT_EQ(m.renewals, 1);
    EXPECT_NEAR(m.shown.ticksPerSecond, 1.0, 1e-9);
    EXPECT_NEAR(m.shown.msPerFrame, 10.0, 1e-9);
    EXPECT_FALSE(renewFigures(m, 1599.0));
    ASSERT_TRUE(renewFigures(m, 1600.0));
    EXPECT_EQ(m.shown.framesPerSecond, 0.0);
}

TEST(FrameMeter, TheLineGivesEachFigure) {
    FrameMeter m{};
    m.hasFigures = 1;
    m.shown = {24.96, 18.25, 47.5, 95.0};
    EXPECT_EQ(frameRateLine(m), "25.0 fps  18.2 ms/frame  47.5 ticks/s  sea 95 % of real time");
    m.shown = {0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(frameRateLine(m), "0.0 fps  0.0 ms/frame  0.0 ticks/s  sea 0 % of real time");
}
