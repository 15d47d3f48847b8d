// The command table and what each command does to the World. Adding a key is adding a row.
#include "app/commands.h"

#include "app/overlays.h"
#include "app/pause.h"
#include "app/platform.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "gen/world_build.h"
#include "render/free_camera.h"
#include "sim/shells.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Characters and special keys share one keyState array: special codes use the entries below 256,
// characters the 256 above. Without the offset, F1 (special code 1) and the character with code 1
// would share an entry.
constexpr int ordinaryKeyBase = 256;

// Commands take the key's code because KeyBinding::act passes it; those that serve a single key
// leave the parameter unnamed. The 1 is the exit status that the Esc row documents.
void quit(int) {
    platform.quit(1);
}

void fire(int) {
    fireSelectedBoatGun();
}

// Camera modes count from 0, so '1' gives 0 and '9' gives 8. The subtraction relies on the table
// binding this command to '1' through '9' and nothing else.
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

// Steps to the next kind and wraps: kind 0 becomes 1, and 1 goes back to Sailboat. A third kind
// would need the 2 raised. Like the two size commands, it relies on selectedBoat being a valid
// index into boats.
void switchKind(int) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    selected.kind = selected.kind + 1 >= 2 ? Sailboat : selected.kind + 1;
}

void growBoat(int) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    selected.scale += 0.05f;
    // The limit is applied after the step, so 1.48 goes to 1.53 and then back to 1.5. It also
    // absorbs the rounding that repeated additions of 0.05 build up.
    if (selected.scale > 1.5f) {
        selected.scale = 1.5f;
    }
}

void shrinkBoat(int) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    selected.scale -= 0.05f;
    // The lower end of the same range: a boat at 0.52 would step to 0.47 and is set to 0.5.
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

// The remembered settings follow the sound's own.
void muteSound(int) {
    // The toggle comes first because the next line copies the state it leaves behind; in the other
    // order the remembered setting would be one press old.
    toggleSoundMute();
    settings.soundMuted = soundSettings.muted;
}

void quieter(int) {
    // The resulting volume is copied afterwards rather than worked out here, so the remembered
    // value agrees with whatever the sound settled on.
    changeSoundVolume(-1);
    settings.soundVolume = soundSettings.volume;
}

void louder(int) {
    changeSoundVolume(1);
    settings.soundVolume = soundSettings.volume;
}

void pauseOrGoOn(int) {
    togglePause();
}

void showOrHideKeys(int) {
    toggleKeysPanel();
}

void showOrHideFrameRate(int) {
    toggleFrameRate();
}

void screenshot(int) {
    requestScreenshot();
}

// A held key: no command, only its flag, which the tick reads.
constexpr KeyBinding heldSpecial(int code) {
    return {true, code, code, nullptr, true};
}
// The letter must be given in upper case: findKeyBinding folds a typed letter before comparing, so
// a lower-case one here would match nothing.
constexpr KeyBinding heldLetter(char letter) {
    return {false, letter, letter, nullptr, true};
}
// Binds a range of characters to a command without a flag, so a press leaves keyState alone and
// pressKey returns -1.
constexpr KeyBinding character(int first, int last, void (*act)(int)) {
    return {false, first, last, act, false};
}

// Fills an unused binding slot. Leaving the slot out would zero it, and a range from 0 to 0 would
// match the character with code 0; the negative start is what bindsCode rejects.
constexpr KeyBinding none{false, -1, -1, nullptr, false};

// The range includes both ends, so '5' falls within '1' to '9'. The special flag must agree as
// well, because the same number can be both a character and a special key.
bool bindsCode(const KeyBinding& b, bool special, int code) {
    return b.first >= 0 && b.special == special && code >= b.first && code <= b.last;
}

// Folds the plain letters a to z and returns other codes unchanged: 'w' (119) becomes 'W' (87),
// '?' stays as it is. No locale is involved.
constexpr int upperCase(int code) {
    return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

// Words of `text` after `first`, wrapped to lines of at most `widest` columns, each further line
// starting with `next`; a '\n' in the text ends a line early.
std::string wrapped(const std::string& first, const std::string& next, const std::string& text,
                    size_t widest) {
    std::string out;
    std::string line = first;
    // Tells a line that holds just its prefix from one with words on it, so no space is added
    // after the prefix.
    bool lineHasWord = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" \n", at);
        // The word runs up to the next space or newline, or to the end of the text when neither is
        // left.
        const std::string word = text.substr(at, end == std::string::npos ? end : end - at);
        const bool breakAfter = end != std::string::npos && text[end] == '\n';
        at = end == std::string::npos ? text.size() : end + 1;
        // The 1 is the joining space. With a limit of 5 and empty prefixes, "aa bb cc" gives "aa
        // bb" (2 + 1 + 2 = 5 fits) and then "cc". A word too long for the limit still goes on a
        // line that has no word yet, so it overruns instead of leaving an empty line before it.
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
    // The last line is added even when it has no words, so an empty text yields `first` and a
    // newline.
    return out + line + "\n";
}

// Gives for example "Left, Right (held)", "1 to 9" or "Esc". The joiner is used only when there is
// a second name.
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
    // Only '-' is escaped. A text whose wrapped line began with a dot or an apostrophe would be
    // read by roff as a request, so the table's wording has to avoid words that start with one.
    for (char ch : text) {
        out += ch == '-' ? std::string("\\-") : std::string(1, ch);
    }
    return out;
}

} // namespace

// Row order is the order of the panel, the help, the manual and the README rows. The lookup takes
// the first match, so a key bound in two rows would reach just the earlier one. A held row needs
// bindings that keep a flag, since it has no command and acts through keyState.
const Command commands[] = {
    {{"Left", "Right"},
     ", ",
     true,
     "turn boat 0",
     "turn boat 0",
     {heldSpecial(keyLeft), heldSpecial(keyRight)},
     "turn boat 0",
     false},
    {{"Up", "Down"},
     ", ",
     true,
     "speed up, slow down",
     "speed up, slow down (while the boat is on the water)",
     {heldSpecial(keyUp), heldSpecial(keyDown)},
     "faster, slower",
     false},
    {{"C", "Z"},
     ", ",
     true,
     "turn the gun one way, the other",
     "turn the gun one way, the other",
     {heldLetter('C'), heldLetter('Z')},
     "turn the gun",
     false},
    {{"S", "X"},
     ", ",
     true,
     "raise, lower the gun",
     "raise, lower the gun (0 fires straight up, 90 level)",
     {heldLetter('S'), heldLetter('X')},
     "gun up, down",
     false},
    {{"Space", nullptr},
     "",
     false,
     "fire a shell",
     "fire one shell (each shot needs a new press; 20 shells at most in flight)",
     {character(' ', ' ', fire), none},
     "fire a shell",
     true},
    {{"1", "9"},
     " to ",
     false,
     "camera: 1 under water, 2 chase low, 3 bow, 4 ahead looking back, 5 orbit, 6 chase high, "
     "7 beside, 8 from\nthe centre, 9 from above",
     "camera: 1 fixed under water, 2 chase camera low, 3 from the bow, 4 ahead of the boat "
     "looking back, 5 orbit round the centre, 6 chase camera high, 7 beside the boat, 8 from the "
     "centre of the sea looking at the boat, 9 from above",
     {character('1', '9', chooseCamera), none},
     "cameras: 1 under water, 2 low chase, 3 bow, 4 ahead, 5 orbit, 6 high chase, 7 beside, 8 "
     "centre, 9 above",
     false},
    {{"0", nullptr},
     "",
     false,
     "free camera, steered by the mouse (a drag or the wheel in another camera takes that view "
     "over as the free camera):",
     "free camera: it starts where the camera on screen is, and the mouse steers it; a drag or a "
     "wheel step in any of the nine cameras takes over its view the same way",
     {{false, '0', '0', takeFreeCamera, true}, none},
     "free camera (mouse)",
     false},
    {{"left-drag", nullptr},
     "",
     false,
     "turn round the point looked at",
     "turn the free camera round the point it looks at, 0.4 degrees a pixel (dragging down looks "
     "more from above, never quite straight down or up)",
     {none, none},
     "turn the free camera",
     false},
    {{"wheel", nullptr},
     "",
     false,
     "come closer, move away",
     "bring the free camera closer to the point it looks at, or move it away, from 2 units up to "
     "a distance that shows the whole sea",
     {none, none},
     "closer, farther",
     false},
    {{"right-drag", nullptr},
     "",
     false,
     "slide the point looked at across the sea",
     "slide the point the free camera looks at across the sea (it stays over the sea)",
     {none, none},
     "slide the view",
     false},
    {{"left click", nullptr},
     "",
     false,
     "raise a ripple on the water under the pointer",
     "in any camera, raise a ripple on the water under the pointer, as a shell's splash does; a "
     "click on the sky, the island or beyond the sea does nothing",
     {none, none},
     "ripple on the water",
     false},
    {{"W", nullptr},
     "",
     false,
     "show or hide the water normals",
     "show or hide the water normals",
     {character('W', 'W', toggleNormals), none},
     "water normals on, off",
     false},
    {{"Q", nullptr},
     "",
     false,
     "switch boat 0 between sailboat and motorboat",
     "switch boat 0 between sailboat and motorboat",
     {character('Q', 'Q', switchKind), none},
     "sailboat or motorboat",
     false},
    {{"E", "R"},
     ", ",
     false,
     "make boat 0 bigger, smaller",
     "make boat 0 bigger, smaller (0.5 to 1.5)",
     {character('E', 'E', growBoat), character('R', 'R', shrinkBoat)},
     "boat 0 bigger, smaller",
     false},
    {{"P", "Pause"},
     ", ",
     false,
     "pause or go on; the cameras still move",
     "pause time or let it go on, a label saying so: while it stands still the sea, the boats, "
     "the shells and the sky stop and the held keys, Space and a click do nothing, while the "
     "cameras, the mouse and the other keys still act; the next tick comes one tick after going "
     "on",
     {character('P', 'P', pauseOrGoOn), {true, keyPause, keyPause, pauseOrGoOn, false}},
     "pause, go on",
     false},
    {{"H", "?"},
     ", ",
     false,
     "show or hide the keys over the scene",
     "show or hide the list of keys and mouse actions over the scene (on the very first start a "
     "line in the corner says so for a few seconds)",
     {character('H', 'H', showOrHideKeys), character('?', '?', showOrHideKeys)},
     "this list on, off",
     false},
    {{"F", nullptr},
     "",
     false,
     "show or hide the frame rate and the sea's speed",
     "show or hide a corner line with the frames a second, the milliseconds a frame takes to "
     "draw, the ticks a second and the sea's speed as a share of real time (50 ticks a second is "
     "100 %), renewed twice a second",
     {character('F', 'F', showOrHideFrameRate), none},
     "frame rate on, off",
     false},
    {{"F1", nullptr},
     "",
     false,
     "build a new world",
     "build a new world (keeps the camera and the held keys)",
     {{true, keyF1, keyF1, newWorld, false}, none},
     "a new world",
     false},
    {{"F11", nullptr},
     "",
     false,
     "full screen on or off",
     "full screen on or off; leaving it gives the window back its size and place",
     {{true, keyF11, keyF11, fullScreen, true}, none},
     "full screen on, off",
     false},
    {{"F12", nullptr},
     "",
     false,
     "save a screenshot in the pictures folder",
     "save the picture on screen, without the lines drawn over it, as a PNG file in the "
     "pictures folder (see FILES), named by the date and time; it records the program, the "
     "world's seed, the camera and the tick, and a line on screen says where it went",
     {{true, keyF12, keyF12, screenshot, true}, none},
     "screenshot",
     false},
    {{"M", nullptr},
     "",
     false,
     "sound off (muted) or on again",
     "mute the sound, or bring it back; a line at the lower left of the view says which, with the "
     "volume",
     {character('M', 'M', muteSound), none},
     "sound",
     false},
    {{"-", "+"},
     ", ",
     false,
     "sound quieter, louder",
     "sound quieter, louder, in ten steps from silent to full; a line at the lower left of the "
     "view shows the volume",
     {character('-', '-', quieter), character('+', '+', louder)},
     "quieter, louder",
     false},
    {{"Esc", nullptr},
     "",
     false,
     "quit",
     "quit (exit status 1)",
     {character(27, 27, quit), none},
     "quit",
     false},
};
// Counted here because the header declares the array without a size, so code that includes it
// cannot use sizeof on it.
const int commandCount = int(sizeof commands / sizeof commands[0]);

// The pointer returned points into the table itself, which is what lets rowOf find the row again.
const KeyBinding* findKeyBinding(KeyInput key) {
    // Special codes must not be folded: some lie in the range of the lower-case letters, such as
    // the toolkit's left arrow at 100, which would turn into 68.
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

// 'w' and 'W' both give 256 + 87 = 343, so a held letter stays the same key if Shift changes
// before its release. A letter without a binding keeps its case: 'b' gives 354 and 'B' 322.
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

namespace {

// The row a binding belongs to.
const Command& rowOf(const KeyBinding* b) {
    for (const Command& c : commands) {
        // Matches by address, not by content, so the argument must be a pointer into the table and
        // not to a copy of a binding.
        if (b >= c.bindings && b < c.bindings + 2) {
            return c;
        }
    }
    // Reached only for a pointer from outside the table; pressKey passes what findKeyBinding
    // returned, after checking it for null.
    return commands[0];
}

} // namespace

// A press of 'c' sets entry 323 and runs no command; 'w' runs its command and returns -1; '0' does
// both.
int pressKey(KeyInput key) {
    World& w = world;
    const KeyBinding* b = findKeyBinding(key);
    // This comes before the flag is set, so a held key pressed during a pause is not found down
    // when time goes on. The null test must stay first, as rowOf needs a row to find. Keys without
    // a binding pass through and still record their flag.
    if (b != nullptr && pauseState.paused != 0 && (rowOf(b).held || rowOf(b).timed)) {
        return -1;
    }
    // The flag is kept for a key without a binding or one whose binding asks for it.
    const int flag = b == nullptr || b->flag ? keyFlagEntry(key) : -1;
    if (flag >= 0) {
        w.keyState[flag] = 1;
    }
    if (b != nullptr && b->act != nullptr) {
        // The command gets the same folded code that the lookup matched, so it need not handle
        // lower case.
        b->act(key.special ? key.code : upperCase(key.code));
    }
    return flag;
}

// Clears the entry without looking at the binding or the pause. A key held down when the pause
// began and let go during it is therefore up when time goes on.
void releaseKey(KeyInput key) {
    World& w = world;
    w.keyState[keyFlagEntry(key)] = 0;
}

std::vector<PanelRow> keyPanelRows() {
    std::vector<PanelRow> rows;
    for (const Command& c : commands) {
        std::string keys = c.names[0];
        if (c.names[1] != nullptr) {
            keys += std::string(c.joiner) + c.names[1];
        }
        // label is not used here because it puts "(held)" beside the keys; the panel shows it
        // after the description, which keeps the key column narrow.
        rows.push_back({keys, std::string(c.panel) + (c.held ? " (held)" : "")});
    }
    return rows;
}

std::string keyHelpText() {
    std::string text;
    for (const Command& c : commands) {
        std::string first = "  " + label(c);
        // Pads the label to a column of 22 so that the descriptions line up: "  Left, Right
        // (held)" is 20 long and gets two more spaces. resize also cuts, so with the two-space
        // indent a label longer than 20 would lose its end.
        first.resize(22, ' ');
        text += wrapped(first, std::string(22, ' '), c.brief, 79);
    }
    return text;
}

std::string keyManualText() {
    std::string text;
    for (int i = 0; i < commandCount; ++i) {
        const Command& c = commands[i];
        // The first .TP sets the indent to 18; the later ones carry no number and keep it.
        text += i == 0 ? ".TP 18\n" : ".TP\n";
        if (c.names[1] == nullptr && !c.held) {
            text += ".B " + roff(c.names[0]) + "\n";
        } else {
            // .BR alternates bold and roman by argument, so the names come out bold and the joiner
            // and "(held)" roman. A name in this branch must be one word, as a space would split
            // it into two arguments.
            text += ".BR " + roff(c.names[0]);
            if (c.names[1] != nullptr) {
                // The quotes keep the joiner's own spaces, giving for example .BR Left ", " Right.
                text += " \"" + std::string(c.joiner) + "\" " + roff(c.names[1]);
            }
            text += c.held ? " \" (held)\"\n" : "\n";
        }
        // Escaping comes before wrapping, so each backslash counts towards the 80 columns.
        text += wrapped("", "", roff(c.detail), 80);
    }
    return text;
}

std::string keyReadmeText() {
    std::string text;
    for (const Command& c : commands) {
        // Each row must stay on one line with three cells' borders intact, so a detail text must
        // hold no newline and no '|'.
        text += "| " + label(c) + " | " + c.detail + " |\n";
    }
    return text;
}
