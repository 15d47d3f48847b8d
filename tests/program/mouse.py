# The mouse as a user moves it, under a desktop's key auto-repeat and slow frames: 0 takes over the
# view without a jump, a left-drag turns it by 0.4 degrees a pixel, the wheel moves the eye
# between its two stops, 1 gives the fixed camera back as it was, a click on open water raises
# the cell under the pointer and the next tick spreads it, and a click on the sky changes
# nothing. The program's trace (SELVANE_TRACE) shows the view and the ripples after every event.
import driver
from driver import fail, note


def angle_near(a, b):
    """Two angles in degrees agree to a hundredth, whole turns aside."""
    return abs((a - b + 180) % 360 - 180) <= 0.01


def body(t):
    d = t.display(repeat=(660, 40))
    # One world from run to run, and the rasterizer on one thread, so frames come slowly as on a
    # small machine while the pointer moves.
    p = t.start("selvane", t.folder("run"), env={"SELVANE_SEED": "42", "LP_NUM_THREADS": "1"},
                trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.focus(win)
    p.wait_ticks(5)

    def act(event, *command, count=1, keys=None):
        """Runs the xdotool command (or taps the keys) and waits until the trace shows the event
        `count` times; returns the line of the last."""
        mark = p.mark()
        if keys:
            d.key(*keys)
        else:
            d.xdotool(*command)
        return p.wait_event(event, since=mark, count=count)

    def shot(name):
        d.wait_frames(win, 2)
        return d.shot(win, t.path(name + ".png"))

    note("camera 1, then 0: the free camera starts from camera 1's eye and target")
    r = act("down:49", keys=["1"])
    fixed_eye, fixed_target = r["eye"], r["target"]
    if (fixed_eye, fixed_target) != ("10.0000,-3.0000,17.0000", "0.0000,0.0000,0.0000"):
        fail("camera 1 shows eye %s, target %s" % (fixed_eye, fixed_target))
    shot("fixed-before")
    shot("fixed-before2")
    noise = driver.view_change(t, t.path("fixed-before.png"), t.path("fixed-before2.png"))
    r = act("up:48", keys=["0"])
    if (r["free"], r["eye"], r["target"]) != ("1", fixed_eye, fixed_target):
        fail("0 moved the view: %s" % r)
    yaw0, pitch0, distance0 = r.numbers("orbit")
    note("orbit yaw %s, pitch %s, distance %s" % (yaw0, pitch0, distance0))

    note("a left-drag of 100 pixels right and 50 down turns the view 40 degrees and raises it 20")
    r = act("mouse-up:0", "mousemove", "--window", win, 250, 200, "mousedown", 1,
            "mousemove", "--window", win, 300, 220, "mousemove", "--window", win, 350, 250,
            "mouseup", 1)
    yaw, pitch, _ = r.numbers("orbit")
    if not angle_near(yaw, yaw0 - 40):
        fail("yaw %s after the drag, from %s" % (yaw, yaw0))
    if abs(pitch - (pitch0 + 20)) > 0.01:
        fail("pitch %s after the drag, from %s" % (pitch, pitch0))
    if r["ripples"] != "0":
        fail("the drag counted as a click")
    shot("turned")
    turned = driver.view_change(t, t.path("fixed-before.png"), t.path("turned.png"))
    note("the picture changed by %d" % turned)
    if turned < 60:
        fail("the drag did not turn the picture (change %d)" % turned)

    note("the wheel: one step closer, then stops at 2 and at the farthest distance")
    distance = act("mouse-up:3", "click", 4).numbers("orbit")[2]
    if abs(distance - distance0 / 1.2) > 0.001:
        fail("one step toward the screen gives distance %s from %s" % (distance, distance0))
    r = act("mouse-up:3", "click", "--repeat", 20, "--delay", 20, 4, count=20)
    if p.last()["orbit"].split(",")[2] != "2.0000":
        fail("the nearest stop is %s" % p.last()["orbit"])
    distance = act("mouse-up:4", "click", 5).numbers("orbit")[2]
    if abs(distance - 2.4) > 0.001:
        fail("one step back from the stop gives %s" % distance)
    act("mouse-up:4", "click", "--repeat", 30, "--delay", 20, 5, count=30)
    farthest = p.last().numbers("orbit")[2]
    if abs(farthest - 87.84) > 0.01:
        fail("the farthest stop is %s" % farthest)
    if act("mouse-up:4", "click", 5).numbers("orbit")[2] != farthest:
        fail("the wheel went past the farthest stop")

    note("1 gives camera 1 back exactly")
    r = act("down:49", keys=["1"])
    if (r["free"], r["camera"], r["eye"], r["target"]) != ("0", "0", fixed_eye, fixed_target):
        fail("1 after the free camera: %s" % r)
    shot("fixed-after")
    back = driver.view_change(t, t.path("fixed-before.png"), t.path("fixed-after.png"))
    note("camera 1 before and after differ by %d, its own frames by %d; the drag made %d" % (
        back, noise, turned))
    if back * 4 >= turned:
        fail("camera 1 came back changed (change %d against %d)" % (back, turned))

    note("a right-drag slides the target; a click on open water raises the cell under the pointer")
    # Camera 9 looks down on boat 0 on the water; the target slides off it a few cells.
    act("down:57", keys=["9"])
    target0 = act("up:48", keys=["0"])["target"]
    r = act("mouse-up:2", "mousemove", "--window", win, 300, 200, "mousedown", 3,
            "mousemove", "--window", win, 340, 210, "mouseup", 3)
    if r["target"] == target0:
        fail("the right-drag left the target at %s" % target0)
    tx, _, tz = r.numbers("target")
    want_row, want_column = int((tx + 26.25) / 0.35), int((tz + 26.25) / 0.35)
    ripples = int(r["ripples"])
    r = act("mouse-up:0", "mousemove", "--window", win, 300, 200, "click", 1)
    if int(r["ripples"]) != ripples + 1:
        fail("the click on the water raised nothing")
    row, column, height = r["ripple"].split(",")
    row, column, height = int(row), int(column), float(height)
    note("target cell %d,%d; the click raised %d,%d to %s" % (want_row, want_column, row, column,
                                                             height))
    if abs(row - want_row) > 1 or abs(column - want_column) > 1:
        fail("the ripple is at %d,%d, not under the pointer" % (row, column))
    if height <= 3:
        fail("the cell rose only to %s" % height)
    p.wait_ticks(r.tick + 1)
    spread = [x["ripple"] for x in p.records if x.event == "tick:0" and x.tick == r.tick + 1]
    if not spread or float(spread[0].split(",")[2]) == height:
        fail("the next tick left the raised cell at %s" % height)
    note("the next tick brought it to %s" % spread[0].split(",")[2])

    note("a click on the sky changes nothing")
    ripples = act("down:50", keys=["2"])["ripples"]
    r = act("mouse-up:0", "mousemove", "--window", win, 300, 4, "click", 1)
    if (r["ripples"], r["free"], r["camera"]) != (ripples, "0", "1"):
        fail("the click on the sky: %s" % r)

    note("the mouse set no key flag")
    bad = [x for x in p.records if x.event.startswith(("mouse", "drag")) and x.held]
    if bad:
        fail("%d mouse events show held keys: %s" % (len(bad), bad[0]))

    d.key(d.physical("Escape"))
    p.wait_exit(status=1)
    note("passed")


driver.run(body)
