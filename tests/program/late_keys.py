# Keys when the display's writes to the toolkit's connection come late: the program reaches its
# display through a link that holds back what the display sends its first connection (the
# toolkit's) DELAY ms, while its own connection hears the same events at once. A key held in from
# another window still does not act, however its repeats come; a key pressed in the window acts
# from its press to its release, and each tap of W toggles the overlay once. Arguments: the
# display's key auto-repeat (delay and interval in ms), the link's delay in ms.
import os
import sys
import time

import driver
from driver import fail, note

Z_ENTRY = 346


def body(t):
    delay, interval, late = (int(x) for x in t.args)
    d = t.display(repeat=(delay, interval))
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
    link = t.spawn([sys.executable, "-B", os.path.join(tools, "display_link.py"), "--to-older",
                    "/tmp/.X11-unix/X%s" % d.name.lstrip(":"), str(late)], log="link")

    def served():
        try:
            with open(link.out_path) as f:
                text = f.read().strip()
        except FileNotFoundError:
            return None
        return int(text) if text.isdigit() else None
    number = t.wait_for(served, "the late link did not start")
    p = t.start("selvane", t.folder("run"), env={"DISPLAY": "127.0.0.1:%d" % number},
                trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    t.spawn(["xlogo", "-geometry", "150x150+900+700"], log="xlogo", env=d.env)
    other = d.find_window("xlogo")
    z, w = d.physical("z"), d.physical("w")

    note("z held in from the other window, past the repeat delay, does not act (three times)")
    for attempt in range(3):
        d.focus(other)
        d.keydown(z)
        mark = p.mark()
        d.focus(win)
        # Held through the auto-repeat: its presses reach the window.
        time.sleep((delay + 20 * interval) / 1000)
        d.keyup(z)
        up = p.wait_event("up:122", since=mark)
        p.wait_ticks(up.tick + 10)
        held = sorted({r["held"] for r in p.since(mark) if Z_ENTRY in r.held})
        repeats = sum(1 for r in p.since(mark) if r.event == "down:122")
        note("  attempt %d: %d presses delivered, held while they came: %s" % (
            attempt + 1, repeats, held))
        if repeats == 0:
            fail("z held in from the other window: no press of it was delivered")
        if held:
            fail("z held in from the other window acted: held %s" % held)

    note("z pressed in the window acts until its release, through its repeats")
    mark = p.mark()
    d.keydown(z)
    p.wait(lambda: Z_ENTRY in p.last().held, "z pressed in the window sets no %d" % Z_ENTRY)
    time.sleep((delay + 10 * interval) / 1000)
    d.keyup(z)
    p.wait_event("up:122", since=mark)
    p.wait(lambda: Z_ENTRY not in p.last().held, "z let go is still held")
    records = p.since(mark)
    first = next(i for i, r in enumerate(records) if Z_ENTRY in r.held)
    last = max(i for i, r in enumerate(records) if Z_ENTRY in r.held)
    if not all(Z_ENTRY in r.held for r in records[first:last + 1]):
        fail("z held in the window let go before its release")

    note("each of five taps of W toggles the overlay once")
    mark = p.mark()
    was = p.last()["normals"]
    for _ in range(5):
        d.key(w)
    p.wait_event("up:119", since=mark, count=5)
    p.wait_ticks(p.tick() + 10)
    toggles = 0
    for r in p.since(mark):
        toggles += r["normals"] != was
        was = r["normals"]
    if toggles != 5:
        fail("five taps of W toggled the overlay %d times" % toggles)
    d.key(d.physical("Escape"))
    p.wait_exit(status=1)


driver.run(body, "REPEAT-DELAY-MS REPEAT-INTERVAL-MS LATE-MS", arguments=3)
