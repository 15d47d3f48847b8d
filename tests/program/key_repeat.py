# Keys held and tapped as on a desktop, with the display's key auto-repeat on (its delay and
# interval in ms follow the build folder): a command key acts once per press however long it is
# held, a held key's flag stays set from its press to its release and no longer and it acts while
# held, and quick taps all count even when frames are slow. The program's trace (SELVANE_TRACE)
# shows the World after every key event and every tick.
import time

import driver
from driver import fail, note


# How long each key is held: a tap, and a hold long past the auto-repeat's delay, through many
# repeats (21 at the desktop's 660 and 40 ms, 65 at the fast 200 and 20).
HOLDS = (0.1, 1.5)


def angle_step(a, b):
    """b - a in degrees, whole turns aside, in (-180, 180]."""
    d = (b - a) % 360
    return d - 360 if d > 180 else d


def body(t):
    delay, interval = (int(x) for x in t.args)
    # Room for the slow window at the end.
    d = t.display(screen="3200x2200x24", repeat=(delay, interval))
    note("auto-repeat after %d ms, every %d ms" % (delay, interval))
    run = t.folder("run")
    # The rasterizer on one thread, as on a small machine: the big window's frames then come
    # slowly whatever else the machine is doing.
    p = t.start("selvane", run, env={"LP_NUM_THREADS": "1"}, trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.focus(win)
    p.wait_ticks(5)
    left, f1 = d.physical("Left"), d.physical("F1")

    def hold(key, seconds, up, settle=5):
        """The key down, the hold, the key up; returns the trace from the last line before the
        press until the program has handled the release and ticked on `settle` times."""
        mark = p.mark()
        d.keydown(key)
        time.sleep(seconds)
        d.keyup(key)
        release = p.wait_event(up, since=mark)
        p.wait_ticks(release.tick + settle)
        return p.since(mark - 1)

    def acts(records, field):
        """How many key events in the records changed the field (for shells: added a shell)."""
        n = 0
        for before, r in zip(records, records[1:]):
            if r.event.startswith("tick:"):
                continue
            if field == "shells":
                n += r.number(field) > before.number(field)
            else:
                n += r[field] != before[field]
        return n

    note("each command key acts once per hold, however long")
    # Boat 0's size away from its limits, so that a second act would show.
    mark = p.mark()
    d.key(*["r"] * 22 + ["e"] * 4, delay=40)
    p.wait_event("up:101", since=mark, count=4)
    p.wait_ticks(p.tick() + 5)
    scale = p.last()["scale"]
    if scale != "0.70":
        fail("the taps of R and E gave a scale of %s, not 0.70" % scale)
    # Key, trace event of its release, the field it changes.
    for key, up, field in (("space", "up:32", "shells"), ("e", "up:101", "scale"),
                           ("r", "up:114", "scale"), ("w", "up:119", "normals"),
                           ("q", "up:113", "kind")):
        for seconds in HOLDS:
            records = hold(key, seconds, up)
            n = acts(records, field)
            note("%s held %s s: %d acts on %s, now %s" % (key, seconds, n, field,
                                                         records[-1][field]))
            if n != 1:
                fail("%s held %s s acted %d times" % (key, seconds, n))

    def flag_wrong(records, entry, down, up):
        """What is wrong with the entry's flag: it must be clear before the press, set on every
        line from the press until the release, clear from the release on."""
        phase = 0
        for r in records:
            held = entry in r.held
            if phase == 0 and r.event == down:
                phase = 1
                if not held:
                    return "the press set no flag"
            elif phase == 1 and r.event == up:
                phase = 2
                if held:
                    return "the release left the flag set"
            elif phase == 1 and not held:
                return "the flag dropped at tick %d (%s)" % (r.tick, r.event)
            elif phase == 2 and held:
                return "the flag came back at tick %d (%s)" % (r.tick, r.event)
        return None if phase == 2 or up is None else "no press and release in the trace"

    def held_part(records, down, up):
        """The ticks while the key was held, and those after its release."""
        phase, during, after = 0, [], []
        for r in records:
            if r.event == down and phase == 0:
                phase = 1
            elif r.event == up and phase == 1:
                phase = 2
            elif r.event == "tick:0":
                (during if phase == 1 else after if phase == 2 else []).append(r)
        return during, after

    def gun_wrong(records, down, up, direction):
        """While the key is held the gun's yaw moves the key's way every tick; after the release
        it stands still."""
        start = next(r for r in records if r.event == down).number("gunYaw")
        during, after = held_part(records, down, up)
        yaw = start
        for r in during:
            step = angle_step(yaw, r.number("gunYaw"))
            if step * direction <= 0:
                return "gun yaw %s at tick %d, from %s: not turning the key's way" % (
                    r["gunYaw"], r.tick, yaw)
            yaw = r.number("gunYaw")
        for r in after:
            if r.number("gunYaw") != yaw:
                return "gun yaw %s at tick %d after the release, was %s" % (r["gunYaw"], r.tick,
                                                                             yaw)
        return None

    def turn_wrong(records, down, up):
        """The boat's turn rate, at rest before the press, leaves 0 on the first tick the key is
        held; after the release it only ever comes nearer to 0 (a bounce off the border of the
        sea may flip its sign) and is back at 0 at the end."""
        during, after = held_part(records, down, up)
        if during and during[0].number("turn") == 0:
            return "the first tick while held left the turn rate at 0"
        rate = abs(during[-1].number("turn")) if during else 0
        for r in after:
            if abs(r.number("turn")) > rate:
                return "the turn rate grew to %s at tick %d after the release" % (r["turn"], r.tick)
            rate = abs(r.number("turn"))
        if rate != 0:
            return "still turning at %s after the release" % after[-1]["turn"]
        return None

    note("each held key's flag is set from its press to its release, and it acts while held")
    # Key, trace events of its press and release, keyState entry, the gun's way or None (turn).
    for label, down, up, entry, gun in (("Left", "special-down:100", "special-up:100", 100, None),
                                        ("Right", "special-down:102", "special-up:102", 102, None),
                                        ("c", "down:99", "up:99", 323, -1),
                                        ("z", "down:122", "up:122", 346, 1)):
        key = d.physical(label) if len(label) > 1 else label
        for seconds in HOLDS:
            # The turn rate takes some ticks to come back to 0.
            records = hold(key, seconds, up, 5 if gun else 25)
            wrong = flag_wrong(records, entry, down, up)
            if not wrong:
                wrong = gun_wrong(records, down, up, gun) if gun else turn_wrong(records, down, up)
            if wrong:
                fail("%s held %s s: %s" % (label, seconds, wrong))
            during = len(held_part(records, down, up)[0])
            note("%s held %s s: flag %d set from press to release, acting on its %d ticks" % (
                label, seconds, entry, during))

    note("F1 builds one new world per hold, and C held across it goes on turning the gun")
    for seconds in HOLDS:
        mark = p.mark()
        d.keydown("c")
        time.sleep(0.2)
        # The trace from F1's press on, C still held.
        records = hold(f1, seconds, "special-up:1")
        d.keyup("c")
        wrong = gun_wrong(records, "special-down:1", None, -1)
        if wrong:
            fail("F1 held %s s with C: %s" % (seconds, wrong))
        # The press builds a new world, whose gun looks straight ahead, C still held; the
        # repeats of F1 (they show in the trace too) build none: the gun, turning on, does not
        # jump back to straight ahead at one of them.
        presses = [(before, r) for before, r in zip(records, records[1:])
                   if r.event == "special-down:1"]
        first = presses[0][1] if presses else None
        if not first or first.number("gunYaw") != 180 or 323 not in first.held:
            fail("F1 held %s s: no new world with C still held: %s" % (seconds, first))
        again = [r for before, r in presses[1:]
                 if r.number("gunYaw") == 180 and before.number("gunYaw") != 180]
        if again:
            fail("F1 held %s s with C: a repeat built a new world too: %s" % (seconds, again[0]))
        wrong = flag_wrong(records, 323, "special-down:1", None)
        if wrong:
            fail("F1 held %s s: C's %s" % (seconds, wrong))
        p.wait_event("up:99", since=mark)
        note("F1 held %s s with C: one new world, the gun turning throughout" % seconds)
    p.wait_ticks(p.tick() + 5)

    note("a release that comes as another character still ends the press")
    # Shift pressed during the hold: '2' goes down and '@' comes up, 'c' down and 'C' up.
    mark = p.mark()
    d.xdotool("keydown", "2", "keydown", "shift", "keyup", "2", "keyup", "shift")
    d.key("3")
    d.key("2")
    p.wait_event("down:50", since=mark, count=2)
    p.wait_ticks(p.tick() + 5)
    if p.last()["camera"] != "1":
        fail("2 after a release as '@' gave camera %s, not 1" % p.last()["camera"])
    mark = p.mark()
    d.xdotool("keydown", "c", "keydown", "shift", "keyup", "c", "keyup", "shift")
    p.wait_event("down:99", since=mark)
    p.wait_ticks(p.tick() + 5)
    if 323 in p.last().held:
        fail("c released as 'C' left it held: %s" % p.last())

    note("a key let go after the focus moved to another window stops acting")
    # Its release goes to the window that has the focus then; the program sees the focus leave.
    other = t.start("selvane", run, "-geometry", "120x80+700+0", name="other")
    other_win = d.find_window("other")
    d.focus(win)
    d.keydown(left)
    p.wait(lambda: 100 in p.last().held, "Left held gives no flag")
    d.focus(other_win)
    d.keyup(left)
    p.wait(lambda: 100 not in p.last().held, "Left let go in another window stays held")
    d.focus(win)
    mark = p.mark()
    d.key("space")
    p.wait_event("up:32", since=mark)
    p.wait_ticks(p.tick() + 5)
    n = acts(p.since(mark - 1), "shells")
    if n != 1:
        fail("space after the focus came back fired %d shells" % n)
    other.stop()

    note("taps in slow frames all count")
    d.xdotool("windowsize", win, 3000, 2000)
    t.wait_for(lambda: d.geometry(win)[2:] == (3000, 2000), "the window did not grow")
    p.wait_ticks(p.tick() + 10)
    mark = p.mark()
    began, first = time.monotonic(), p.tick()
    d.key(*["space"] * 8, delay=150)
    p.wait_event("up:32", since=mark, count=8)
    p.wait_ticks(p.tick() + 10)
    n = acts(p.since(mark - 1), "shells")
    per_tick = (time.monotonic() - began) * 1000 / max(1, p.tick() - first)
    note("8 taps of space 150 ms apart in a 3000 x 2000 window (about %.0f ms a tick): %d shots"
         % (per_tick, n))
    if n != 8:
        fail("8 taps of space gave %d shots" % n)

    d.key(d.physical("Escape"))
    p.wait_exit(status=1)
    print("key repeat: all checks passed")


driver.run(body, "REPEAT-DELAY-MS REPEAT-INTERVAL-MS", arguments=2)
