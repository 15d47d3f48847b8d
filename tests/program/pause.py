# Pause and photo mode, under a window manager: P and the Pause key stop time while the frames go
# on. While paused the world in the trace stands still over many frames while a drag turns the
# free camera and the picture follows it, the keys that act through time do nothing, and F1 and
# Q act and are drawn; going on gives one tick a period, never the ticks the pause held back;
# iconified and paused are independent of each other.
import time

import driver
from driver import fail, note

# The trace's fields that belong to the world rather than to the view.
WORLD = ("tick", "kind", "scale", "shells", "turn", "gunYaw", "gunPitch", "held", "ripples",
         "ripple", "normals")


def world_of(record):
    return tuple(record[f] for f in WORLD)


def body(t):
    d = t.display(window_manager=True)
    p = t.start("selvane", t.folder("run"), trace=True)

    def paused_cpu(seconds, what):
        """Waits until the program has used `seconds` more CPU time (drawing frames, time being
        paused); a program that ended meanwhile fails with what it printed."""
        cpu = p.cpu()
        t.wait_for(lambda: p.ended() or p.cpu() > cpu + seconds, what)
        if p.ended():
            p.check_no_crash()
            fail("selvane ended while paused, status %s: %s" % (p.status(), p.err()[-2000:]))

    def paused_event(event, since):
        """The first record of the event after the mark, waited for by the CPU time the test's
        processes use: the tick, which the program's own waits follow, stands still while time
        is paused."""
        t.wait_for(lambda: p.events(event, since), "no %s in the trace" % event)
        return p.events(event, since)[0]

    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.activate(win)
    p.wait_ticks(5)
    # How long a tick takes here now, to size the pause against.
    first, began = p.tick(), time.monotonic()
    p.wait_ticks(first + 50)
    period = (time.monotonic() - began) / (p.tick() - first)
    note("a tick every %.1f ms before the pause" % (period * 1000))

    note("P stops time; the trace says so")
    mark = p.mark()
    d.key("p")
    paused = paused_event("down:112", mark)
    paused_at = time.monotonic()
    if paused.fields.get("paused") != "1":
        fail("no paused=1 after P: %r" % paused)
    still = world_of(paused)

    note("held keys, Space and a click do nothing; a drag turns the free camera")
    before = d.shot(win)
    mark = p.mark()
    d.key("space")
    d.keydown(d.physical("Left"))
    d.keydown("c")
    d.xdotool("mousemove", "--window", win, 300, 200)
    d.xdotool("mousedown", 1)
    for step in range(1, 13):
        d.xdotool("mousemove", "--window", win, 300 + 10 * step, 200 + 3 * step)
    d.xdotool("mouseup", 1)
    d.keyup("c")
    d.keyup(d.physical("Left"))
    d.xdotool("mousemove", "--window", win, 300, 330, "click", 1)
    t.wait_for(lambda: len(p.events("mouse-up:0", since=mark)) >= 2, "the drag and the click")
    # The frames after the last motion, drawn with time still paused.
    paused_cpu(0.5, "frames after the drag")
    moved = d.shot(win)
    if moved.differing(before) < 5000:
        fail("the picture did not follow the drag (%d pixels changed)" % moved.differing(before))
    records = p.since(mark)
    for r in records:
        if world_of(r) != still or r.fields.get("paused") != "1" or r.event == "tick:0":
            fail("the world moved while paused:\n  %r\nthen\n  %r" % (paused, r))
    drags = [r for r in records if r.event == "drag:0"]
    if not drags or drags[-1]["eye"] == paused["eye"] or drags[-1]["free"] != "1":
        fail("the drag did not turn the free camera: %r" % (drags[-1:] or records[-1:]))

    note("many frames later the picture is the same to the pixel and no tick has run")
    paused_cpu(1.5, "frames drawn while paused")
    later = d.shot(win)
    if later.differing(moved) != 0:
        fail("%d pixels changed while paused with the camera still" % later.differing(moved))
    if p.tick() != paused.tick:
        fail("ticks ran while paused: %d then %d" % (paused.tick, p.tick()))
    note("F1 and Q act and are drawn while paused; time stays still")
    mark = p.mark()
    d.key(d.physical("F1"))
    d.key("q")
    d.wait_change(win, later, pixels=20000, what="F1 is not drawn while paused")
    built = paused_event("special-down:1", mark)
    switched = paused_event("down:113", mark)
    if switched["kind"] == built["kind"] or switched.tick != paused.tick:
        fail("Q while paused: %r after %r" % (switched, built))
    if switched.fields.get("paused") != "1":
        fail("F1 or Q let time go on: %r" % switched)
    # Long enough that ticks made up for would come as a burst of a hundred or more.
    t.wait_for(lambda: time.monotonic() - paused_at > 150 * period, "a long pause")
    held_back = (time.monotonic() - paused_at) / period

    note("the Pause key goes on: one tick a period, not the %d held back" % held_back)
    mark = p.mark()
    d.key(d.physical("Pause"))
    resumed = paused_event("special-down:128", mark)
    if resumed.fields.get("paused") is not None:
        fail("still paused after the Pause key: %r" % resumed)
    seen = time.monotonic()
    # A measurement, not a wait: ten periods' time, and the ticks that came in it.
    time.sleep(10 * period)
    came = p.tick() - resumed.tick
    note("%d ticks in the first ten periods after going on" % came)
    if came > held_back / 3:
        fail("%d ticks came at once after going on (%d held back)" % (came, held_back))
    p.wait_ticks(resumed.tick + 50)
    after = (time.monotonic() - seen) / (p.tick() - resumed.tick)
    note("a tick every %.1f ms after going on" % (after * 1000))

    def restore(win):
        d.activate(win)
        t.wait_for(lambda: b"IsViewable" in d.tool("xwininfo", "-id", str(win)),
                   "the window is not shown again")

    note("paused and iconified, then restored: still paused; iconified and going: ticking")
    mark = p.mark()
    d.key("p")
    paused = paused_event("down:112", mark)
    d.xdotool("windowminimize", win)
    t.wait_for(lambda: b"Iconic" in d.tool("xprop", "-id", str(win), "WM_STATE"),
               "the window is not iconified")
    restore(win)
    mark = p.mark()
    d.key("w")
    shown = paused_event("down:119", mark)
    if shown.fields.get("paused") != "1" or shown.tick != paused.tick:
        fail("restoring the window let time go on: %r" % shown)
    mark = p.mark()
    d.key("p")
    paused_event("down:112", mark)
    d.xdotool("windowminimize", win)
    t.wait_for(lambda: b"Iconic" in d.tool("xprop", "-id", str(win), "WM_STATE"),
               "the window is not iconified")
    p.wait_ticks(p.tick() + 25)
    restore(win)
    d.key("Escape")
    p.wait_exit(status=1)


driver.run(body)
