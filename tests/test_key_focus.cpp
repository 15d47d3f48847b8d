// Held keys following the focus and the physical keys: recorded sequences of what the display
// sent (key, focus and key-vector events) interleaved with the keys the toolkit delivered, in
// the orders the two connections can be read in, and what stays held after each.
#include <cstdint>
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/input.h"
#include "world/world.h"

namespace {

// Key codes of a common PC keyboard.
constexpr int leftCode = 113;
constexpr int cCode = 54;
constexpr int wCode = 25;
constexpr int menuCode = 135; // a key that gives no entry here
constexpr int zCode = 52;
constexpr int sCode = 39;
constexpr int xCode = 53;
constexpr int controlCode = 37;
constexpr int shiftCode = 50;
constexpr int numLockCode = 77;
constexpr int keypad4Code = 83;

// One step: the follower reads an event, the toolkit delivers a press or release, a tick
// starts, the tick has read the display, the follower has an event that it reads only before
// the next delivered key or at the next tick, or a key code is mapped anew. A tick comes only once
// the toolkit has delivered every key event the follower had read before the previous tick (its
// main loop empties its queue first).
struct Step {
    enum Kind { Seen, Late, Down, Up, Tick, Read, Remap } kind;
    KeyFocusEvent event;    // Seen, Late; Remap: the key code in keyCode
    int key;                // Down, Up: 'c', 'w', or minus a special code (-GLUT_KEY_LEFT)
    std::vector<int> gives; // Remap: the press entries the key code gives from now on
};

KeyFocusEvent keyEvent(KeyFocusEvent::Kind kind, int code) {
    KeyFocusEvent e{};
    e.kind = kind;
    e.keyCode = code;
    return e;
}
Step seenDown(int code) {
    return {Step::Seen, keyEvent(KeyFocusEvent::KeyDown, code), 0, {}};
}
Step seenUp(int code) {
    return {Step::Seen, keyEvent(KeyFocusEvent::KeyUp, code), 0, {}};
}
Step lateDown(int code) {
    return {Step::Late, keyEvent(KeyFocusEvent::KeyDown, code), 0, {}};
}
Step focusOut(FocusMode mode = FocusMode::Normal, FocusDetail detail = FocusDetail::Elsewhere) {
    KeyFocusEvent e{};
    e.kind = KeyFocusEvent::FocusAway;
    e.mode = mode;
    e.detail = detail;
    return {Step::Seen, e, 0, {}};
}
Step focusIn(FocusMode mode = FocusMode::Normal) {
    KeyFocusEvent e{};
    e.kind = KeyFocusEvent::FocusBack;
    e.mode = mode;
    return {Step::Seen, e, 0, {}};
}
// The key vector after a FocusIn, with these key codes down.
Step keysDown(std::initializer_list<int> codes) {
    KeyFocusEvent e{};
    e.kind = KeyFocusEvent::KeyVector;
    for (int code : codes) {
        e.keys[code / 8] |= uint8_t(1u << (code % 8));
    }
    return {Step::Seen, e, 0, {}};
}
Step down(int key) {
    return {Step::Down, {}, key, {}};
}
Step up(int key) {
    return {Step::Up, {}, key, {}};
}
// A new keyboard mapping (a layout, a group, an xmodmap line) for one key code, as learnt again.
Step remap(int code, std::vector<int> gives) {
    KeyFocusEvent e{};
    e.keyCode = code;
    return {Step::Remap, e, 0, std::move(gives)};
}
const Step tick{Step::Tick, {}, 0, {}};
const Step read{Step::Read, {}, 0, {}};

// As the platform reads the display before it hands on a delivered key.
std::vector<KeyFocusEvent> lateEvents;
void readLate() {
    for (const KeyFocusEvent& e : lateEvents) {
        followKeyFocusEvent(e);
    }
    lateEvents.clear();
}

class KeyFocusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        keyPresses = KeyPresses{};
        keyPresses.ignoreRepeats = 1;
        keyFocus = KeyFocus{};
        keyFocus.watching = 1;
        lateEvents.clear();
        // As learnt from the display: the arrow, c, w.
        noteKeyGives(leftCode, GLUT_KEY_LEFT);
        noteKeyGives(cCode, keyPressEntry('c'));
        noteKeyGives(cCode, keyPressEntry('c' & 0x1f));
        noteKeyGives(wCode, keyPressEntry('w'));
        for (int code : {zCode, sCode, xCode}) {
            const char letter = code == zCode ? 'z' : code == sCode ? 's' : 'x';
            noteKeyGives(code, keyPressEntry(letter));
            noteKeyGives(code, keyPressEntry(letter & 0x1f));
        }
        noteKeyGives(controlCode, GLUT_KEY_CTRL_L);
        noteKeyGives(shiftCode, GLUT_KEY_SHIFT_L);
        noteKeyGives(numLockCode, GLUT_KEY_NUM_LOCK);
        noteKeyGives(keypad4Code, GLUT_KEY_LEFT);
        noteKeyGives(keypad4Code, keyPressEntry('4'));
    }
    void TearDown() override {
        keyFocus = KeyFocus{};
        keyPresses = KeyPresses{};
    }

    static void run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Seen:
                followKeyFocusEvent(s.event);
                break;
            case Step::Late:
                lateEvents.push_back(s.event);
                break;
            case Step::Down:
                readLate();
                s.key < 0 ? keyPressed({true, -s.key})
                          : keyPressed({false, static_cast<unsigned char>(s.key)});
                break;
            case Step::Up:
                readLate();
                s.key < 0 ? keyReleased({true, -s.key})
                          : keyReleased({false, static_cast<unsigned char>(s.key)});
                break;
            case Step::Tick:
                // As each tick does around its read of the display.
                settleKeyFocus();
                readLate();
                finishKeyFocusRead();
                break;
            case Step::Read:
                finishKeyFocusRead();
                break;
            case Step::Remap:
                for (uint8_t& bits : keyFocus.gives[s.event.keyCode]) {
                    bits = 0;
                }
                for (int entry : s.gives) {
                    noteKeyGives(s.event.keyCode, entry);
                }
                break;
            }
        }
    }

    // The held entries, as the trace lists them.
    static std::string held() {
        std::string list;
        for (int k = 0; k < keyStateSize; ++k) {
            if (world.keyState[k] != 0) {
                list += (list.empty() ? "" : ",") + std::to_string(k);
            }
        }
        return list.empty() ? "-" : list;
    }
};

TEST_F(KeyFocusTest, WhatStaysHeldAfterTheFocusMoves) {
    const int L = -GLUT_KEY_LEFT;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* held;
    };
    const Case cases[] = {
        {"held, focus away, let go elsewhere",
         {seenDown(leftCode), down(L), focusOut(), tick},
         "-"},
        {"the press delivered after the tick that read both",
         {seenDown(leftCode), seenDown(cCode), focusOut(), down(L), down('c'), tick},
         "-"},
        {"away and back, still held: not pressed anew",
         {seenDown(leftCode), down(L), focusOut(), tick, focusIn(), keysDown({leftCode}), tick},
         "-"},
        {"away and back, its repeats come here: still not acting",
         {seenDown(leftCode), down(L), focusOut(), focusIn(), keysDown({leftCode}),
          seenDown(leftCode), down(L), seenDown(leftCode), down(L), tick},
         "-"},
        {"pressed elsewhere, let go and pressed here: acts",
         {focusIn(), keysDown({leftCode}), seenDown(leftCode), down(L), seenUp(leftCode), up(L),
          seenDown(leftCode), down(L), tick},
         "100"},
        {"away and back and pressed again, all before the toolkit delivered anything",
         {seenDown(leftCode), focusOut(), focusIn(), keysDown({}), seenDown(leftCode), down(L),
          down(L), tick},
         "100"},
        {"pressed again after coming back, delivered before the follower read it",
         {seenDown(leftCode), down(L), focusOut(), tick, focusIn(), keysDown({}), tick,
          lateDown(leftCode), down(L), tick},
         "100"},
        {"a window manager's grab (switcher shown) keeps the key held",
         {seenDown(leftCode), down(L), focusOut(FocusMode::Grab), tick},
         "100"},
        {"the grab ends with the focus back here and the key still down",
         {seenDown(leftCode), down(L), focusOut(FocusMode::Grab), tick, focusIn(FocusMode::Ungrab),
          keysDown({leftCode}), tick},
         "100"},
        {"the key let go during the grab",
         {seenDown(leftCode), down(L), focusOut(FocusMode::Grab), tick, focusIn(FocusMode::Ungrab),
          keysDown({}), tick},
         "-"},
        {"the window manager moved the focus during the grab",
         {seenDown(leftCode), down(L), focusOut(FocusMode::Grab), focusOut(FocusMode::WhileGrabbed),
          tick},
         "-"},
        {"the focus moved to a window inside this one",
         {seenDown(leftCode), down(L), focusOut(FocusMode::Normal, FocusDetail::Inferior), tick},
         "100"},
        {"a key that gives no entry, pressed before the focus left, delays nothing",
         {seenDown(leftCode), down(L), seenDown(menuCode), focusOut(), read},
         "-"},
        {"two keys held, focus away: both released, before the tick",
         {seenDown(leftCode), down(L), seenDown(cCode), down('c'), focusOut(), seenDown(wCode),
          down('w')},
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.steps);
        EXPECT_EQ(held(), c.held);
    }
}

TEST_F(KeyFocusTest, EveryPressInTheWindowActsOnceWhereverTheFocusWentBetween) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int normals;
    };
    // Each press of W while the window has the focus toggles the overlay once.
    const Case cases[] = {
        {"pressed, away (let go elsewhere), back, pressed: within one frame",
         {seenDown(wCode), focusOut(), focusIn(), keysDown({}), seenDown(wCode), down('w'),
          down('w'), tick},
         0},
        {"the same, the follower read only when the toolkit asks",
         {lateDown(wCode), down('w'), tick},
         1},
        {"held across away and back: the repeats do not act",
         {seenDown(wCode), down('w'), focusOut(), focusIn(), keysDown({wCode}), seenDown(wCode),
          down('w'), tick, seenDown(wCode), down('w')},
         1},
        {"a press delivered that the follower never hears acts as before",
         {down('w'), tick, down('w')},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.steps);
        EXPECT_EQ(world.showNormals, c.normals);
    }
}

TEST_F(KeyFocusTest, AReleaseLetsGoOfAllItsKeysPressSetWhateverTheReleaseGives) {
    const int control = -GLUT_KEY_CTRL_L;
    const int shift = -GLUT_KEY_SHIFT_L;
    const int numLock = -GLUT_KEY_NUM_LOCK;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The same holds where the display's own events are not heard (the delivered keys
        // alone, and what each key code gives).
        bool withoutEvents;
    };
    const auto controlDuring = [control](int code, char letter) {
        return std::vector<Step>{seenDown(code),      down(letter), seenDown(controlCode),
                                 down(control),       seenUp(code), up(letter & 0x1f),
                                 seenUp(controlCode), up(control),  tick};
    };
    const Case cases[] = {
        {"c, then Control, c let go as Control-C, then Control", controlDuring(cCode, 'c'), true},
        {"the same with z", controlDuring(zCode, 'z'), true},
        {"the same with s", controlDuring(sCode, 's'), true},
        {"the same with x", controlDuring(xCode, 'x'), true},
        {"c held, Control let go first",
         {seenDown(cCode), down('c'), seenDown(controlCode), down(control), seenUp(controlCode),
          up(control), seenUp(cCode), up('c'), tick},
         true},
        {"c, then Shift, let go as C",
         {seenDown(cCode), down('c'), seenDown(shiftCode), down(shift), seenUp(cCode), up('C'),
          seenUp(shiftCode), up(shift), tick},
         true},
        {"keypad 4 as the left arrow, Num Lock tapped, let go as 4",
         {seenDown(keypad4Code), down(-GLUT_KEY_LEFT), seenDown(numLockCode), down(numLock),
          seenUp(numLockCode), up(numLock), seenUp(keypad4Code), up('4'), tick},
         true},
        {"z held while the layout changes: the key now gives y",
         {seenDown(zCode), down('z'), remap(zCode, {keyPressEntry('y'), keyPressEntry(25)}),
          seenUp(zCode), up('y'), tick},
         false},
        {"c held while its key code is mapped to q",
         {seenDown(cCode), down('c'), remap(cCode, {keyPressEntry('q'), keyPressEntry(17)}),
          seenUp(cCode), up('q'), tick},
         false},
        {"the left arrow held while its key code is mapped to a",
         {seenDown(leftCode), down(-GLUT_KEY_LEFT), remap(leftCode, {keyPressEntry('a')}),
          seenUp(leftCode), up('a'), tick},
         false},
        {"the release's event heard only at the tick",
         {seenDown(zCode), down('z'), remap(zCode, {keyPressEntry('y')}), up('y'), seenUp(zCode),
          tick},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.steps);
        EXPECT_EQ(held(), "-");
        EXPECT_FALSE(anyKeyDown());
        if (c.withoutEvents) {
            SCOPED_TRACE("without the display's events");
            SetUp();
            keyFocus.watching = 0;
            std::vector<Step> delivered;
            for (const Step& s : c.steps) {
                if (s.kind != Step::Seen) {
                    delivered.push_back(s);
                }
            }
            run(delivered);
            EXPECT_EQ(held(), "-");
            EXPECT_FALSE(anyKeyDown());
        }
    }
}

TEST_F(KeyFocusTest, APressWhoseEventIsNotHeardYetIsJudgedAtOnceAndActsOnce) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int normals;
    };
    // Each new press of W toggles the overlay once; nothing waits for the display's events.
    const Case cases[] = {
        {"the event heard just after the press, then a repeat",
         {down('w'), seenDown(wCode), seenDown(wCode), down('w'), tick},
         1},
        {"the event heard at the tick, then repeats",
         {down('w'), lateDown(wCode), tick, seenDown(wCode), seenDown(wCode), down('w'), tick},
         1},
        {"presses sent to the window from outside are never heard: one acts",
         {down('w'), down('w'), down('w'), tick, down('w'), tick},
         1},
        {"a press from outside, then a real press after the tick acts too",
         {down('w'), tick, seenDown(wCode), down('w'), tick},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.steps);
        EXPECT_EQ(world.showNormals, c.normals);
    }
}

} // namespace
