# F11 as a user presses it, under a desktop's key auto-repeat: a held F11 puts the window in full
# screen once, the picture fills the screen, and the next press gives back the window's size and
# place; presses in quick runs toggle once each, whatever their rhythm. First with no window
# manager, then on one, then after it was killed.
import os
import signal
import time

import driver
from driver import Picture, fail, note


def fills(picture, width, height):
    """The picture has the size, and each of its quarters shows the scene (many colours), not the
    plain clear colour a viewport left at the old size leaves round it."""
    if (picture.width, picture.height) != (width, height):
        fail("the picture is %dx%d, not %dx%d" % (picture.width, picture.height, width, height))
    w, h = width // 2, height // 2
    for x0, y0 in ((0, 0), (w, 0), (0, h), (w, h)):
        rows = b"".join(picture.rgb[((y0 + y) * width + x0) * 3:((y0 + y) * width + x0 + w) * 3]
                        for y in range(h))
        if Picture(w, h, rows).colours() <= 50:
            fail("the quarter at +%d+%d of the picture is blank" % (x0, y0))


def quick_presses(t, d, folder, mode, f11):
    """Runs of quick F11 presses toggle once per press: the window ends in full screen after an
    odd total and back at its own place after an even one."""
    note("%s: runs of quick F11 presses toggle once per press" % mode)
    p = t.start("selvane", folder, "-geometry", "500x300+40+50", trace=True, tag="quick")
    win = d.find_window("selvane")
    d.wait_drawn(win)
    if mode == "openbox":
        d.activate(win)
    else:
        d.focus(win)
    before = d.geometry(win)
    full = (0, 0, 1280, 1024)
    pressed = 0
    # Each run: the number of presses and the time between them in ms.
    for count, delay in ((6, 50), (1, 0), (10, 30), (2, 0), (7, 0), (50, 5)):
        mark = p.mark()
        d.key(*([f11] * count), delay=delay)
        pressed += count
        # Judged by progress: every press handled, then ticks on for the moves to be made.
        p.wait_event("special-down:11", since=mark, count=count)
        p.wait_ticks(p.tick() + 5)
        want = before if pressed % 2 == 0 else full
        p.wait(lambda: d.geometry(win) == want,
               lambda: "%s: after %d presses (the last %d, %d ms apart) the window is at %s, "
               "not %s" % (mode, pressed, count, delay, d.geometry(win), want))
    fills(d.wait_frames(win, 3), 500, 300)
    if mode == "openbox":
        d.activate(win)
    else:
        d.focus(win)
    d.key(d.physical("Escape"))
    p.wait_exit(status=1)


def body(t):
    d = t.display(repeat=(660, 40))
    folder = t.folder("run")
    f11 = d.physical("F11")
    for mode in ("no window manager", "openbox", "openbox killed"):
        if mode == "openbox":
            d.start_window_manager()
        if mode == "openbox killed":
            # What it leaves on the root window names its check window, which is gone: the
            # program starts all the same and goes full screen by itself.
            os.kill(d.window_manager.pid, signal.SIGKILL)
            t.wait_for(d.window_manager.ended, "openbox did not end on SIGKILL")
            if b"window id" not in d.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                fail("openbox killed left no name of its check window on the root window")
        note("%s: a held F11 goes full screen once, a second press comes back" % mode)
        p = t.start("selvane", folder, "-geometry", "500x300+40+50")
        win = d.find_window("selvane")
        d.wait_drawn(win)
        if mode == "openbox":
            d.activate(win)
        else:
            d.focus(win)
        before = d.geometry(win)
        # Held past the desktop's repeat delay: repeats must not toggle it back.
        d.keydown(f11)
        time.sleep(1.5)
        d.keyup(f11)
        full = (0, 0, 1280, 1024)
        t.wait_for(lambda: d.geometry(win) == full,
                   lambda: "%s: after F11 the window is at %s" % (mode, d.geometry(win)))
        d.wait_frames(win, 10)
        if d.geometry(win) != full:
            fail("%s: the held F11 acted again: the window is at %s" % (mode, d.geometry(win)))
        fills(d.shot(win), 1280, 1024)
        d.key(f11)
        t.wait_for(lambda: d.geometry(win) == before,
                   lambda: "%s: after a second F11 the window is at %s, not %s" % (
                       mode, d.geometry(win), before))
        fills(d.wait_frames(win, 3), 500, 300)
        d.key(d.physical("Escape"))
        p.wait_exit(status=1)
        if mode != "openbox killed":
            quick_presses(t, d, folder, mode, f11)
    print("full_screen: all checks passed")


driver.run(body)
