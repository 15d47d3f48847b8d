// Held keys following the focus: recorded sequences of what the display sent (key, focus and
// key-vector events) interleaved with what the toolkit delivered to the keyboard callbacks, in
// the orders the two connections can be read in, and what stays held after each.
#include <gtest/gtest.h>

#include <GL/glut.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/keyboard.h"
#include "world/world.h"

namespace {

// Key codes of a common PC keyboard.
constexpr int leftCode = 113;
constexpr int cCode = 54;
constexpr int wCode = 25;
constexpr int menuCode = 135; // a key that gives no entry here

// One step: the follower reads an event, the toolkit delivers a press or release, a tick
// starts, the tick has read the display, or the follower has an event that it reads only when
// a callback asks for it. A tick comes only once the toolkit has delivered every key event the
// follower had read before the previous tick (its main loop empties its queue first).
struct Step {
    enum Kind { Seen, Late, Down, Up, Tick, Read } kind;
    KeyFocusEvent event;
    int key; // Down, Up: 'c', 'w', or -GLUT_KEY_LEFT for the arrow
};

KeyFocusEvent keyEvent(KeyFocusEvent::Kind kind, int code) {
    KeyFocusEvent e{};
    e.kind = kind;
    e.keyCode = code;
    return e;
}
Step seenDown(int code) {
    return {Step::Seen, keyEvent(KeyFocusEvent::KeyDown, code), 0};
}
Step seenUp(int code) {
    return {Step::Seen, keyEvent(KeyFocusEvent::KeyUp, code), 0};
}
Step lateDown(int code) {
    return {Step::Late, keyEvent(KeyFocusEvent::KeyDown, code), 0};
}
Step focusOut(FocusMode mode = FocusMode::Normal, FocusDetail detail = FocusDetail::Elsewhere) {
    KeyFocusEvent e{};
    e.kind = KeyFocusEvent::FocusAway;
    e.mode = mode;
    e.detail = detail;
    return {Step::Seen, e, 0};
}
Step focusIn(FocusMode mode = FocusMode::Normal) {
    KeyFocusEvent e{};
    e.kind = KeyFocusEvent::FocusBack;
    e.mode = mode;
    return {Step::Seen, e, 0};
}
// The key vector after a FocusIn, with these key codes down.
Step keysDown(std::initializer_list<int> codes) {
    KeyFocusEvent e{};
    e.kind = KeyFocusEvent::KeyVector;
    for (int code : codes) {
        e.keys[code / 8] |= uint8_t(1u << (code % 8));
    }
    return {Step::Seen, e, 0};
}
Step down(int key) {
    return {Step::Down, {}, key};
}
Step up(int key) {
    return {Step::Up, {}, key};
}
const Step tick{Step::Tick, {}, 0};
const Step read{Step::Read, {}, 0};

std::vector<KeyFocusEvent> lateEvents;
void readLate(bool) {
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
        readKeyFocusEvents = readLate;
        lateEvents.clear();
        // As learnt from the display: the arrow, c, w.
        noteKeyGives(leftCode, GLUT_KEY_LEFT);
        noteKeyGives(cCode, keyPressEntry('c'));
        noteKeyGives(cCode, keyPressEntry('c' & 0x1f));
        noteSameKey(keyPressEntry('c'), keyPressEntry('c' & 0x1f));
        noteKeyGives(wCode, keyPressEntry('w'));
    }
    void TearDown() override {
        keyFocus = KeyFocus{};
        keyPresses = KeyPresses{};
        readKeyFocusEvents = nullptr;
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
                s.key < 0 ? onSpecialDown(-s.key, 0, 0)
                          : onKeyDown(static_cast<unsigned char>(s.key), 0, 0);
                break;
            case Step::Up:
                s.key < 0 ? onSpecialUp(-s.key, 0, 0)
                          : onKeyUp(static_cast<unsigned char>(s.key), 0, 0);
                break;
            case Step::Tick:
                // As each tick does before it reads the display again.
                settleKeyFocus();
                applyDueReleases();
                break;
            case Step::Read:
                applyDueReleases();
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

} // namespace
