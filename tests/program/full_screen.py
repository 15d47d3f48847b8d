# F11 as a user presses it, under a desktop's key auto-repeat: a held F11 puts the window in full
# screen once, the picture fills the screen, and the next press gives back the window's size and
# place. First with no window manager, then on one.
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


def body(t):
    d = t.display(repeat=(660, 40))
    folder = t.folder("run")
    f11 = d.physical("F11")
    for mode in ("no window manager", "openbox"):
        if mode == "openbox":
            d.start_window_manager()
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
    print("full_screen: all checks passed")


driver.run(body)
