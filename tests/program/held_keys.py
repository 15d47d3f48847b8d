# A held key lets go at its release whatever its release gives: a modifier pressed during the
# hold, Num Lock tapped, a new layout or a key mapped anew while it is down. Then, key presses
# sent to the window from outside (XSendEvent with no event mask, which only the toolkit's own
# connection hears) never hold the tick up. The display's key auto-repeat (delay and interval in
# ms) follows the build folder.
import ctypes
import time

import driver
from driver import fail, note

C_ENTRY, Z_ENTRY, LEFT_ENTRY = 323, 346, 100


def body(t):
    delay, interval = (int(x) for x in t.args)
    d = t.display(repeat=(delay, interval))
    p = t.start("selvane", t.folder("run"), trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.focus(win)
    p.wait_ticks(5)
    c, z, control = d.physical("c"), d.physical("z"), d.physical("Control_L")
    keypad4, num_lock = d.physical("KP_Left"), d.physical("Num_Lock")

    def still_held(mark, up_event, entry):
        """After the release event and ten more ticks, the entry the press set is clear."""
        release = p.wait_event(up_event, since=mark)
        p.wait_ticks(release.tick + 10)
        last = p.last()
        note("after %s: held=%s" % (up_event, last["held"]))
        return entry in last.held

    # Each case: what it is, what the keys do, the event of the release that must let go, and
    # the entry the press set.
    def with_control(key):
        d.keydown(key)
        p.wait_ticks(p.tick() + 5)
        d.keydown(control)
        p.wait_ticks(p.tick() + 5)
        d.keyup(key)
        d.keyup(control)

    cases = [
        ("c held, Control pressed, c let go first", lambda: with_control(c), "special-up:114",
         C_ENTRY),
        ("z held, Control pressed, z let go first", lambda: with_control(z), "special-up:114",
         Z_ENTRY),
    ]

    def keypad_num_lock():
        d.keydown(keypad4)
        p.wait_ticks(p.tick() + 5)
        d.key(num_lock)
        p.wait_ticks(p.tick() + 5)
        d.keyup(keypad4)
        d.key(num_lock)
    cases.append(("keypad 4 held as the left arrow, Num Lock tapped (let go as 4)",
                  keypad_num_lock, "up:52", LEFT_ENTRY))

    def remapped():
        d.keydown(c)
        p.wait_ticks(p.tick() + 5)
        d.tool("xmodmap", "-e", "keycode %d = q Q" % c)
        # The program hears of the new mapping on its next read; a few ticks give it one.
        p.wait_ticks(p.tick() + 10)
        d.keyup(c)
    cases.append(("c held while its key is mapped to q", remapped, "up:113", C_ENTRY))

    def new_layout():
        d.keydown(z)
        p.wait_ticks(p.tick() + 5)
        d.tool("setxkbmap", "-layout", "de")
        p.wait_ticks(p.tick() + 10)
        d.keyup(z)
    cases.append(("z held while the layout becomes German (the key gives y)", new_layout,
                  "up:121", Z_ENTRY))

    for what, act, up_event, entry in cases:
        note(what)
        d.tool("setxkbmap", "-layout", "us")
        p.wait_ticks(p.tick() + 10)
        mark = p.mark()
        act()
        if still_held(mark, up_event, entry):
            fail("%s: entry %d stays held after the release" % (what, entry))
    d.tool("setxkbmap", "-layout", "us")

    note("key presses sent from outside, which the program's own connection never hears")
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class KeyEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                    ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong),
                    ("x", ctypes.c_int), ("y", ctypes.c_int), ("x_root", ctypes.c_int),
                    ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                    ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]

    class Event(ctypes.Union):
        _fields_ = [("key", KeyEvent), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(d.name.encode())
    if not connection:
        fail("cannot open display %s" % d.name)
    event = Event()
    event.key.type = 2  # KeyPress
    event.key.window = win
    event.key.keycode = d.physical("a")
    event.key.same_screen = 1

    def press():
        x11.XSendEvent(connection, win, 0, 0, ctypes.byref(event))
        x11.XFlush(connection)

    # One at a time: each is handled and the tick goes on after it; a program that waited on its
    # own connection for the press stops ticking there, and the wait says so. Judged by the
    # ticks, not the clock: on a busy machine a tick may take longer than the presses' spacing.
    presses = 10
    for _ in range(presses):
        mark = p.mark()
        press()
        handled = p.wait_event("down:97", since=mark)
        p.wait_ticks(handled.tick + 1)
    # A burst, faster than the ticks: every press is handled and the program ticks on after.
    presses = 100
    mark = p.mark()
    for _ in range(presses):
        press()
        time.sleep(0.01)
    x11.XCloseDisplay(connection)
    last = p.wait_event("down:97", since=mark, count=presses)
    first = p.events("down:97", since=mark)[0]
    note("%d presses at once handled between ticks %d and %d" % (presses, first.tick, last.tick))
    p.wait_ticks(last.tick + 5)
    d.key("Escape")
    p.wait_exit(status=1)


driver.run(body, "REPEAT-DELAY-MS REPEAT-INTERVAL-MS", arguments=2)
