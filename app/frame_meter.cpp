// Counts frames and ticks over half-second periods and writes the frame-rate line.
#include "app/frame_meter.h"

#include <cstdio>

namespace {

void startPeriod(FrameMeter& m, double nowMs) {
    m.periodStartMs = nowMs;
    m.started = 1;
    m.frames = 0;
    m.ticks = 0;
    m.drawMs = 0.0;
}

// The first noted frame, tick or renewal opens the first period, so elapsed time is never measured
// from the initial 0.
void startIfNew(FrameMeter& m, double nowMs) {
    if (m.started == 0) {
        startPeriod(m, nowMs);
    }
}

} // namespace

void noteFrame(FrameMeter& meter, double startMs, double endMs) {
    startIfNew(meter, startMs);
    ++meter.frames;
    // An end time not after the start adds no drawing time, though the frame still counts.
    meter.drawMs += endMs > startMs ? endMs - startMs : 0.0;
}

void noteTick(FrameMeter& meter, double nowMs) {
    startIfNew(meter, nowMs);
    ++meter.ticks;
}

bool renewFigures(FrameMeter& meter, double nowMs) {
    startIfNew(meter, nowMs);
    const double elapsed = nowMs - meter.periodStartMs;
    if (elapsed < meterPeriodMs) {
        return false;
    }
    FrameFigures& f = meter.shown;
    // Rates divide by the time really elapsed, at least meterPeriodMs and so never zero: 26 ticks
    // in 520 ms give 50.0 ticks/s and 100 %.
    const double seconds = elapsed / 1000.0;
    f.framesPerSecond = double(meter.frames) / seconds;
    // A period can end with ticks but no frames; the mean is then 0 instead of a division by zero.
    f.msPerFrame = meter.frames > 0 ? meter.drawMs / double(meter.frames) : 0.0;
    f.ticksPerSecond = double(meter.ticks) / seconds;
    f.seaSpeedPercent = 100.0 * f.ticksPerSecond / realTimeTicksPerSecond;
    meter.hasFigures = 1;
    ++meter.renewals;
    // Restarting at nowMs leaves no gap or overlap between periods, as the overrun was already
    // counted above.
    startPeriod(meter, nowMs);
    return true;
}

std::string frameRateLine(const FrameMeter& meter) {
    if (meter.hasFigures == 0) {
        return "measuring the frame rate...";
    }
    const FrameFigures& f = meter.shown;
    char line[128];
    // The program never sets a locale, so the decimal point is always a point.
    std::snprintf(line, sizeof line,
                  "%.1f fps  %.1f ms/frame  %.1f ticks/s  sea %.0f %% of real time",
                  f.framesPerSecond, f.msPerFrame, f.ticksPerSecond, f.seaSpeedPercent);
    return line;
}
