// The frame-rate meter: frames a second, the time a frame takes to draw, ticks a second and the
// sea's speed as a share of real time, from measured times, renewed twice a second. Plain code:
// the caller passes the times.
#pragma once

#include <cstdint>
#include <string>

// One tick every 20 ms is the sea at real time.
constexpr double realTimeTicksPerSecond = 50.0;

// How long the meter counts before it renews its figures.
constexpr double meterPeriodMs = 500.0;

struct FrameFigures {
    double framesPerSecond;
    double msPerFrame; // the mean time from the start of a frame's drawing to its swap
    double ticksPerSecond;
    double seaSpeedPercent; // 100 at realTimeTicksPerSecond
};

struct FrameMeter {
    double periodStartMs; // when the half second being counted began; 0 before the first
    int32_t started;      // 1 once periodStartMs is set
    int32_t frames;       // frames finished in this period
    int32_t ticks;        // ticks run in this period
    double drawMs;        // the frames' drawing times in this period, summed
    FrameFigures shown;   // the figures of the last whole period
    int32_t hasFigures;   // 1 once a period has ended
    int32_t renewals;     // periods ended so far, so that a reader can tell new figures
};

// A frame drawn from startMs to endMs, and a tick at nowMs, on one steady clock.
void noteFrame(FrameMeter& meter, double startMs, double endMs);
void noteTick(FrameMeter& meter, double nowMs);

// Ends the period when it has lasted meterPeriodMs at nowMs, renewing the figures from what it
// counted; true when it did.
bool renewFigures(FrameMeter& meter, double nowMs);

// The corner line: "50.0 fps  4.2 ms/frame  50.0 ticks/s  sea 100 % of real time", or a line
// saying the figures are coming before the first period has ended.
std::string frameRateLine(const FrameMeter& meter);
