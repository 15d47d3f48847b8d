// The frame loop's two steady beats, whatever shows the scene: one simulation tick every 20 ms,
// and the view fitted to the drawing area's size.
#pragma once

constexpr unsigned tickMilliseconds = 20;

// One tick: an ending signal followed, the simulation steps once, a finished screenshot
// reported, the trace line, and a frame is asked for; while time is paused only the signal, the
// screenshot and the frame. The platform has settled the keys first (app/platform.h).
void runTick();

// The viewport and the 50-degree perspective for a drawing area of width x height pixels.
void resizeView(int width, int height);
