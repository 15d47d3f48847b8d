# Held keys while the focus moves, on a desktop: a window manager, the desktop's key auto-repeat,
# slow frames. Random sequences (seeded; the seed is printed, SELVANE_FOCUS_SEED repeats one) of
# key presses and releases, the focus given to a second window and back (directly, through the
# window manager, by Alt+Tab), fast and slow. A key acts from a press in the window until its
# release or until the focus leaves; a key pressed elsewhere does not act until it is pressed
# again in the window; every tap of W in the window toggles the overlay once.
import os
import random
import time

import driver
from driver import fail, note


def body(t):
    d = t.display(screen="3200x2200x24", repeat=(660, 40), window_manager=True)
    seed = int(os.environ.get("SELVANE_FOCUS_SEED") or random.randrange(1 << 30))
    note("seed %d (SELVANE_FOCUS_SEED=%d repeats this run)" % (seed, seed))
    rng = random.Random(seed)
    steps = int(os.environ.get("SELVANE_FOCUS_STEPS", "200"))

    # The rasterizer on one thread in a big window: slow frames.
    p = t.start("selvane", t.folder("run"), env={"LP_NUM_THREADS": "1"}, trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    t.spawn(["xlogo", "-geometry", "150x150+3000+1900"], log="xlogo", env=d.env)
    other = d.find_window("xlogo")
    d.xdotool("windowsize", win, 2800, 1900)
    t.wait_for(lambda: d.geometry(win)[2:] == (2800, 1900), "the window did not grow")

    # The held keys (the arrows by keycode, the letters by the character they give), their
    # keyState entries, and what the test knows of each: down on the keyboard, and whether it
    # acts (pressed in the window, the focus not gone since).
    keys = [d.physical("Left"), d.physical("Right"), "c", "z"]
    entries = [100, 102, 323, 346]
    ours = frozenset(entries)
    down = [False] * 4
    acting = [False] * 4
    state = {"here": False, "taps": 0}

    # The number of times the overlay was switched, over the whole trace.
    toggles = {"n": 0, "seen": 0, "was": None}

    def count_toggles():
        records = p.update()
        for r in records[toggles["seen"]:]:
            if toggles["was"] is not None and r["normals"] != toggles["was"]:
                toggles["n"] += 1
            toggles["was"] = r["normals"]
        toggles["seen"] = len(records)
        return toggles["n"]

    def now_here(here):
        if state["here"] and not here:
            acting[:] = [False] * 4
        state["here"] = here

    def expected():
        return frozenset(e for e, a in zip(entries, acting) if a)

    def checkpoint(step):
        """The program shows what the steps so far must give: the keys the test holds in the
        window, and one switch of the overlay per tap."""
        def matches():
            return p.last().held & ours == expected() and count_toggles() == state["taps"]
        p.wait(matches, lambda: "after step %s (seed %d): held %s, not %s; overlay switched %d "
               "times for %d taps" % (step, seed, sorted(p.last().held), sorted(expected()),
                                      count_toggles(), state["taps"]), ticks=1000)

    d.focus(win)
    now_here(True)
    checkpoint(0)

    def pause():
        # Mostly fast (no pause), sometimes within a frame, sometimes past the repeat delay.
        kind = rng.randrange(6)
        if kind == 3:
            time.sleep(rng.randrange(1, 10) / 100)
        elif kind == 4:
            time.sleep(rng.randrange(1, 5) / 10)
        elif kind == 5:
            time.sleep(rng.randrange(6, 10) / 10)

    for step in range(1, steps + 1):
        i = rng.randrange(4)
        action = rng.randrange(10)
        if action in (0, 1, 2):
            # A held key goes down or comes up, wherever the focus is.
            if down[i]:
                d.keyup(keys[i])
                down[i] = acting[i] = False
            else:
                d.keydown(keys[i])
                down[i] = True
                acting[i] = state["here"]
        elif action == 3:
            # A tap of W.
            d.key("w")
            if state["here"]:
                state["taps"] += 1
        elif action in (4, 5):
            # The focus given directly to the other window or back, in the same stream as the
            # keys that follow.
            d.xdotool("windowfocus", other if state["here"] else win)
            now_here(not state["here"])
        elif action == 6:
            # Away, a key let go there, back, all at once.
            if state["here"] and down[i]:
                key = keys[i] if isinstance(keys[i], str) else str(keys[i])
                d.xdotool("windowfocus", other, "keyup", key, "windowfocus", win)
                down[i] = False
                acting[:] = [False] * 4
        elif action == 7:
            # Through the window manager, as a click on a window asks for it.
            target = other if state["here"] else win
            d.xdotool("windowactivate", target, check=False)
            d.wait_focus(target, "step %d: the window manager gave no focus to %d" % (step, target))
            now_here(target == win)
        elif action == 8:
            # Alt+Tab: the window manager grabs the keyboard and moves the focus to the other
            # window. It is first told where the focus is (it was moved behind its back), and
            # Alt is let go only once its switcher is up: a release before it has the keyboard
            # would go to the window, and the switcher would wait for one for ever.
            source = d.focused()
            d.xdotool("windowactivate", source, check=False)
            t.wait_for(lambda: d.active() == source,
                       "step %d: the window manager did not take %s as active" % (step, source))
            alt = d.physical("Alt_L")
            d.keydown(alt)
            d.key(d.physical("Tab"))
            # Without a switcher in sight after a while, Alt is let go all the same: the focus
            # moving, checked next, is what the step is about. The while is the window
            # manager's and the display's work, not the program's: the program draws all the
            # time, and on a busy machine its frames would use up a budget of everyone's CPU
            # before the window manager had its turn.
            try:
                driver.wait_for(lambda: d.windows("--onlyvisible", "--classname",
                                                  "OPENBOX_FOCUS_CYCLE_POPUP"),
                                "step %d: Alt+Tab showed no window switcher" % step,
                                lambda: d.window_manager.cpu() + d.xvfb.cpu(), budget=30.0,
                                poll=driver.TOOL_POLL)
            except driver.Failure as missing:
                note(str(missing))
            d.keyup(alt)
            d.wait_focus_change(source, "step %d: Alt+Tab did not move the focus" % step)
            now_here(d.focused() == win)
        else:
            pause()
            pause()
        pause()
        if step % 25 == 0:
            checkpoint(step)
    checkpoint(steps)
    note("%d steps: held keys %s, %d taps of W each acted once" % (
        steps, sorted(p.last().held & ours), state["taps"]))

    # Everything let go and the focus back: nothing is held.
    for i in range(4):
        if down[i]:
            d.keyup(keys[i])
        down[i] = acting[i] = False
    d.focus(win, "the window did not get the focus back")
    now_here(True)
    checkpoint("end")

    def held_elsewhere(key, entry):
        """The key pressed in the other window and held on into this one, past the display's
        repeat delay, then let go; returns the held entries the trace showed meanwhile that
        hold the key's own entry."""
        d.focus(other)
        d.keydown(key)
        mark = p.mark()
        d.focus(win)
        # Repeats come from 660 ms on, 25 a second.
        time.sleep(1.5)
        d.keyup(key)
        p.wait_ticks(p.tick() + 10)
        return sorted({r["held"] for r in p.since(mark) if entry in r.held})

    def pressed_here(key, entry):
        """A press in the window sets the entry, its release clears it."""
        d.keydown(key)
        p.wait(lambda: entry in p.last().held, "%s pressed in the window sets no %d" % (key, entry))
        d.keyup(key)
        p.wait(lambda: not p.last().held & ours, lambda: "%s let go leaves %s held" % (
            key, sorted(p.last().held)))

    note("a key held in from another window does not act, in the layout the program started "
         "with and after a change")
    for layout in ("us", "de"):
        d.tool("setxkbmap", "-layout", layout)
        # In the German layout z and y swap places: z is on another key than before.
        for label, key, entry in (("z", "z", 346), ("Left", d.physical("Left"), 100)):
            shown = held_elsewhere(key, entry)
            if shown:
                fail("%s held in from the other window (%s layout) acted: held %s" % (
                    label, layout, " ".join(shown)))
        pressed_here("z", 346)
        note("%s layout: z and Left held in from elsewhere do nothing; z pressed here acts" %
             layout)
    d.key(d.physical("Escape"))
    p.wait_exit(status=1)
    print("focus: all checks passed")


driver.run(body)
