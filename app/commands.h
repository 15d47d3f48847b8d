// What each key does, as one table: the input model acts by it, and --help, the manual page and
// the README's key list are written from it. Plain code: no toolkit and no X here.
#pragma once

#include <string>
#include <vector>

// A key as the toolkit delivers it: a character, or a special key by the toolkit's code.
struct KeyInput {
    bool special; // an arrow, a function key or a modifier rather than a character
    int code;     // the character (0..255), or the special key's code (0..255 are recorded)
};

// The toolkit's codes of the special keys the table binds besides the arrows (world.h).
constexpr int keyF1 = 1;
constexpr int keyF11 = 11;
// The Pause key, which the toolkit does not report: the program's own code for it, above the
// toolkit's special codes (its last is 0x77).
constexpr int keyPause = 0x80;
constexpr int keyF12 = 12;

// The keys from first to last (characters or special codes) and what a new press of one does.
// A letter is bound in upper case and matches both cases.
struct KeyBinding {
    bool special;
    int first;
    int last;
    void (*act)(int code); // the command, given the key's code (a letter in upper case); or none
    bool flag;             // the press also sets the key's keyState entry, its release clears it
};

// One row: how the documents name the keys and what they do, and the keys it binds. A row with
// no binding documents the mouse, whose buttons app/mouse.cpp reads.
struct Command {
    const char* names[2]; // the keys as the documents name them; the second may be null
    const char* joiner;   // between the two names: ", " or " to "
    bool held;            // acts for as long as it is held (the tick reads its flag)
    const char* brief;    // --help: a few words
    const char* detail;   // the manual page and the README: the whole effect
    KeyBinding bindings[2];
    const char* panel; // the keys panel over the scene: a few words that fit a small window
    // Acts through time, like every held row: while time is paused a press does nothing and
    // leaves nothing to act later.
    bool timed;
};

extern const Command commands[];
extern const int commandCount;

// The binding of a key, or null for a key the table does not bind.
const KeyBinding* findKeyBinding(KeyInput key);

// The keyState entry of a key: the letters the table binds have one entry whichever case was
// typed (256 + the upper-case code), every other character 256 + its code, a special key its code.
int keyFlagEntry(KeyInput key);

// A new press: the key's command, and its flag when it keeps one (every key without a command
// does); nothing while time is paused for a row that acts through time. Returns the keyState
// entry it set, or -1. A repeat of a held key must not come here.
int pressKey(KeyInput key);

// A release: the key's flag is cleared.
void releaseKey(KeyInput key);

// The keys panel's rows, the table's order: each row's keys and its few words.
struct PanelRow {
    std::string keys;
    std::string what;
};
std::vector<PanelRow> keyPanelRows();

// The key list of --help: one line or more per row, every line shorter than 80 columns.
std::string keyHelpText();

// The key list as the manual page's KEYS section gives it (roff, from its first .TP on) and as
// the README's table gives it (the rows under the header); a test holds both files to these.
std::string keyManualText();
std::string keyReadmeText();
