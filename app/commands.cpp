// The command table and what each command does to the World. Adding a key is adding a row.
#include "app/commands.h"

#include "app/platform.h"
#include "app/screenshot.h"
#include "gen/world_build.h"
#include "render/free_camera.h"
#include "sim/shells.h"
#include "world/world.h"

namespace {

constexpr int ordinaryKeyBase = 256;

void quit(int) {
    platform.quit(1);
}

void fire(int) {
    fireSelectedBoatGun();
}

void chooseCamera(int code) {
    World& w = world;
    w.cameraMode = code - '1';
    leaveFreeCamera();
}

void takeFreeCamera(int) {
    enterFreeCamera(world);
}

void toggleNormals(int) {
    World& w = world;
    w.showNormals = w.showNormals == 0 ? 1 : 0;
}

void switchKind(int) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    selected.kind = selected.kind + 1 >= 2 ? Sailboat : selected.kind + 1;
}

void growBoat(int) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    selected.scale += 0.05f;
    if (selected.scale > 1.5f) {
        selected.scale = 1.5f;
    }
}

void shrinkBoat(int) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    selected.scale -= 0.05f;
    if (selected.scale < 0.5f) {
        selected.scale = 0.5f;
    }
}

void newWorld(int) {
    buildWorld();
}

void fullScreen(int) {
    platform.toggleFullScreen();
}

void screenshot(int) {
    requestScreenshot();
}

// A held key: no command, only its flag, which the tick reads.
constexpr KeyBinding heldSpecial(int code) {
    return {true, code, code, nullptr, true};
}
constexpr KeyBinding heldLetter(char letter) {
    return {false, letter, letter, nullptr, true};
}
constexpr KeyBinding character(int first, int last, void (*act)(int)) {
    return {false, first, last, act, false};
}

constexpr KeyBinding none{false, -1, -1, nullptr, false};

bool bindsCode(const KeyBinding& b, bool special, int code) {
    return b.first >= 0 && b.special == special && code >= b.first && code <= b.last;
}

constexpr int upperCase(int code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

// Words of `text` after `first`, wrapped to lines of at most `widest` columns, each further line
// starting with `next`; a '\n' in the text ends a line early.
std::string wrapped(const std::string& first, const std::string& next, const std::string& text,
                    size_t widest) {
    std::string out;
    std::string line = first;
    bool lineHasWord = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" \n", at);
        const std::string word = text.substr(at, end == std::string::npos ? end : end - at);
        const bool breakAfter = end != std::string::npos && text[end] == '\n';
        at = end == std::string::npos ? text.size() : end + 1;
        if (lineHasWord && line.size() + 1 + word.size() > widest) {
            out += line + "\n";
            line = next;
            lineHasWord = false;
        }
        line += (lineHasWord ? " " : "") + word;
        lineHasWord = true;
        if (breakAfter) {
            out += line + "\n";
            line = next;
            lineHasWord = false;
        }
    }
    return out + line + "\n";
}

std::string label(const Command& c) {
    std::string text = c.names[0];
    if (c.names[1] != nullptr) {
        text += std::string(c.joiner) + c.names[1];
    }
    return text + (c.held ? " (held)" : "");
}

// Roff prints a plain '-' as a hyphen; a key's name and the texts want the minus sign.
std::string roff(const std::string& text) {
    std::string out;
    for (char ch : text) {
        out += ch == '-' ? std::string("\\-") : std::string(1, ch);
    }
    return out;
}

} // namespace

const Command commands[] = {
    {{"Left", "Right"},
     ", ",
     true,
     "turn boat 0",
     "turn boat 0",
     {heldSpecial(keyLeft), heldSpecial(keyRight)}},
    {{"Up", "Down"},
     ", ",
     true,
     "speed up, slow down",
     "speed up, slow down (while the boat is on the water)",
     {heldSpecial(keyUp), heldSpecial(keyDown)}},
    {{"C", "Z"},
     ", ",
     true,
     "turn the gun one way, the other",
     "turn the gun one way, the other",
     {heldLetter('C'), heldLetter('Z')}},
    {{"S", "X"},
     ", ",
     true,
     "raise, lower the gun",
     "raise, lower the gun (0 fires straight up, 90 level)",
     {heldLetter('S'), heldLetter('X')}},
    {{"Space", nullptr},
     "",
     false,
     "fire a shell",
     "fire one shell (each shot needs a new press; 20 shells at most in flight)",
     {character(' ', ' ', fire), none}},
    {{"1", "9"},
     " to ",
     false,
     "camera: 1 under water, 2 chase low, 3 bow, 4 ahead looking back, 5 orbit, 6 chase high, "
     "7 beside, 8 from\nthe centre, 9 from above",
     "camera: 1 fixed under water, 2 chase camera low, 3 from the bow, 4 ahead of the boat "
     "looking back, 5 orbit round the centre, 6 chase camera high, 7 beside the boat, 8 from the "
     "centre of the sea looking at the boat, 9 from above",
     {character('1', '9', chooseCamera), none}},
    {{"0", nullptr},
     "",
     false,
     "free camera, steered by the mouse (a drag or the wheel in another camera takes that view "
     "over as the free camera):",
     "free camera: it starts where the camera on screen is, and the mouse steers it; a drag or a "
     "wheel step in any of the nine cameras takes over its view the same way",
     {{false, '0', '0', takeFreeCamera, true}, none}},
    {{"left-drag", nullptr},
     "",
     false,
     "turn round the point looked at",
     "turn the free camera round the point it looks at, 0.4 degrees a pixel (dragging down looks "
     "more from above, never quite straight down or up)",
     {none, none}},
    {{"wheel", nullptr},
     "",
     false,
     "come closer, move away",
     "bring the free camera closer to the point it looks at, or move it away, from 2 units up to "
     "a distance that shows the whole sea",
     {none, none}},
    {{"right-drag", nullptr},
     "",
     false,
     "slide the point looked at across the sea",
     "slide the point the free camera looks at across the sea (it stays over the sea)",
     {none, none}},
    {{"left click", nullptr},
     "",
     false,
     "raise a ripple on the water under the pointer",
     "in any camera, raise a ripple on the water under the pointer, as a shell's splash does; a "
     "click on the sky, the island or beyond the sea does nothing",
     {none, none}},
    {{"W", nullptr},
     "",
     false,
     "show or hide the water normals",
     "show or hide the water normals",
     {character('W', 'W', toggleNormals), none}},
    {{"Q", nullptr},
     "",
     false,
     "switch boat 0 between sailboat and motorboat",
     "switch boat 0 between sailboat and motorboat",
     {character('Q', 'Q', switchKind), none}},
    {{"E", "R"},
     ", ",
     false,
     "make boat 0 bigger, smaller",
     "make boat 0 bigger, smaller (0.5 to 1.5)",
     {character('E', 'E', growBoat), character('R', 'R', shrinkBoat)}},
    {{"F1", nullptr},
     "",
     false,
     "build a new world",
     "build a new world (keeps the camera and the held keys)",
     {{true, keyF1, keyF1, newWorld, false}, none}},
    {{"F11", nullptr},
     "",
     false,
     "full screen on or off",
     "full screen on or off; leaving it gives the window back its size and place",
     {{true, keyF11, keyF11, fullScreen, true}, none}},
    {{"F12", nullptr},
     "",
     false,
     "save a screenshot in the pictures folder",
     "save the picture on screen, without the lines drawn over it, as a PNG file in the "
     "pictures folder (see FILES), named by the date and time; it records the program, the "
     "world's seed, the camera and the tick, and a line on screen says where it went",
     {{true, keyF12, keyF12, screenshot, true}, none}},
    {{"Esc", nullptr}, "", false, "quit", "quit (exit status 1)", {character(27, 27, quit), none}},
};
const int commandCount = int(sizeof commands / sizeof commands[0]);

const KeyBinding* findKeyBinding(KeyInput key) {
    const int code = key.special ? key.code : upperCase(key.code);
    for (const Command& c : commands) {
        for (const KeyBinding& b : c.bindings) {
            if (bindsCode(b, key.special, code)) {
                return &b;
            }
        }
    }
    return nullptr;
}

int keyFlagEntry(KeyInput key) {
    if (key.special) {
        return key.code;
    }
    const int upper = upperCase(key.code);
    if (upper >= 'A' && upper <= 'Z' && findKeyBinding(key) != nullptr) {
        return ordinaryKeyBase + upper;
    }
    return ordinaryKeyBase + key.code;
}

int pressKey(KeyInput key) {
    World& w = world;
    const KeyBinding* b = findKeyBinding(key);
    const int flag = b == nullptr || b->flag ? keyFlagEntry(key) : -1;
    if (flag >= 0) {
        w.keyState[flag] = 1;
    }
    if (b != nullptr && b->act != nullptr) {
        b->act(key.special ? key.code : upperCase(key.code));
    }
    return flag;
}

void releaseKey(KeyInput key) {
    World& w = world;
    w.keyState[keyFlagEntry(key)] = 0;
}

std::string keyHelpText() {
    std::string text;
    for (const Command& c : commands) {
        std::string first = "  " + label(c);
        first.resize(22, ' ');
        text += wrapped(first, std::string(22, ' '), c.brief, 79);
    }
    return text;
}

std::string keyManualText() {
    std::string text;
    for (int i = 0; i < commandCount; ++i) {
        const Command& c = commands[i];
        text += i == 0 ? ".TP 18\n" : ".TP\n";
        if (c.names[1] == nullptr && !c.held) {
            text += ".B " + roff(c.names[0]) + "\n";
        } else {
            text += ".BR " + roff(c.names[0]);
            if (c.names[1] != nullptr) {
                text += " \"" + std::string(c.joiner) + "\" " + roff(c.names[1]);
            }
            text += c.held ? " \" (held)\"\n" : "\n";
        }
        text += wrapped("", "", roff(c.detail), 80);
    }
    return text;
}

std::string keyReadmeText() {
    std::string text;
    for (const Command& c : commands) {
        text += "| " + label(c) + " | " + c.detail + " |\n";
    }
    return text;
}
