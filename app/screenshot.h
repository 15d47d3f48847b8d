// The screenshot key: the next frame is read back as the scene shows it, before anything drawn
// over it (help, frame rate, notices), written as PNG on a thread of its own so that no tick
// waits for the disk, and reported on screen and on standard error.
#pragma once

#include <string>

#include "app/screenshot_file.h"

// F12: the next frame is taken.
void requestScreenshot();

// In the frame, after the scene and before what is drawn over it: when a screenshot was asked
// for, reads the frame and starts writing it.
void takeRequestedScreenshot();

// In the frame, last: the line saying where the last screenshot went, for a few seconds and
// at least 30 frames.
void drawScreenshotNotice();

// Every tick: reports a screenshot whose writing has ended.
void followScreenshots();

// Waits for a screenshot still being written and reports it: the program is about to end.
void finishScreenshots();

// The frame on screen as a picture with its text (program, version, seed, camera, tick); reads
// the current GL read buffer within the viewport.
ScreenshotPicture readScreenshotPicture();

// The line on standard error for a finished screenshot, without the newline.
std::string screenshotReport(const std::string& program, const ScreenshotSaved& saved);
