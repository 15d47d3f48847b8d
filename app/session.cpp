// Reads and writes the remembered settings around one run of the program and follows the ways it
// ends. The window is known through the platform's requests; no toolkit or X here.
#include "app/session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/platform.h"
#include "app/screenshot.h"
#include "app/settings.h"

namespace {

bool live = false;  // the settings were read by this process, so its end writes them
bool saved = false; // written already: an end path runs once
std::string programName;

volatile std::sig_atomic_t endSignal = 0;

void onEndSignal(int signal) {
    // A second signal before the tick that handles the first: the user means it, at once.
    if (endSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    endSignal = signal;
}

// A remembered place that would put the window's corner off this screen (a smaller screen than
// last time) is not used.
bool onScreen(int x, int y, int screenWidth, int screenHeight) {
    constexpr int grip = 40; // pixels of the frame that must stay on the screen to grab it
    return screenWidth <= 0 || screenHeight <= 0 ||
           (x > -grip && x < screenWidth - grip && y >= 0 && y < screenHeight - grip);
}

} // namespace

void loadSettings(const std::string& program) {
    programName = program;
    const std::string path = settingsPath();
    if (!path.empty()) {
        const SettingsReading reading = readSettingsFile(path, program);
        settings = reading.values;
        if (!reading.warning.empty()) {
            std::fprintf(stderr, "%s\n", reading.warning.c_str());
        }
    }
    live = true;
}

WindowRequest rememberedWindow(const CommandLine& line, int screenWidth, int screenHeight) {
    const Settings& s = settings;
    WindowRequest request;
    request.width = s.windowWidth;
    request.height = s.windowHeight;
    if (onScreen(s.windowX, s.windowY, screenWidth, screenHeight)) {
        request.x = s.windowX;
        request.y = s.windowY;
    }
    // The command line wins for every part it gives.
    if (!line.geometry.empty()) {
        readGeometry(line.geometry, request);
    }
    return request;
}

bool fullScreenRemembered(const CommandLine& line) {
    return settings.fullScreen == 1 && line.geometry.empty();
}

void noteWindowPlace() {
    const WindowState window = platform.windowState();
    if (!window.known || window.fullScreen) {
        return;
    }
    Settings& s = settings;
    if (window.width > 0 && window.height > 0) {
        s.windowWidth = window.width;
        s.windowHeight = window.height;
    }
    s.windowX = window.x;
    s.windowY = window.y;
}

void catchEndSignals() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on; the toolkit's wait for the next event comes back at the next
    // timer anyway.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void followEndSignals() {
    const int signal = endSignal;
    if (signal == 0) {
        return;
    }
    saveAtEnd();
    // The default action again, so that whoever sent it sees the program end by that signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

void saveAtEnd() {
    finishScreenshots();
    if (!live || saved) {
        return;
    }
    saved = true;
    Settings& s = settings;
    // In full screen the size and place are those the window had before, noted on the way in.
    const WindowState window = platform.windowState();
    if (window.known) {
        noteWindowPlace();
        s.fullScreen = window.fullScreen ? 1 : 0;
    }
    const std::string path = settingsPath();
    if (path.empty()) {
        std::fprintf(stderr, "%s: no home folder (HOME is not set): the settings are not saved\n",
                     programName.c_str());
        return;
    }
    const std::string warning = writeSettingsFile(path, s, programName);
    if (!warning.empty()) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
}

void endProgram(int status) {
    saveAtEnd();
    std::exit(status);
}
