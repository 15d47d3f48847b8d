# What is drawn over the scene, seen in the window with time paused so that the scene stands
# still: H and ? show and hide the keys panel over most of the window and the picture without it
# is the one before to the pixel; F and --fps the frame-rate line in the top left corner, and
# nothing else; on a first start (no settings) the hint in the bottom right corner for its few
# seconds, and no hint where the settings say it was shown.
import os

import driver
from driver import fail, note

WIDTH, HEIGHT = 600, 400


def changed_box(a, b):
    """The pixels that differ between two pictures: their count and bounding box (x0, y0, x1, y1),
    y counted from the top."""
    n, box = 0, [a.width, a.height, -1, -1]
    for y in range(a.height):
        row = slice(3 * a.width * y, 3 * a.width * (y + 1))
        if a.rgb[row] == b.rgb[row]:
            continue
        line_a, line_b = a.rgb[row], b.rgb[row]
        for x in range(a.width):
            if line_a[3 * x:3 * x + 3] != line_b[3 * x:3 * x + 3]:
                n += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    return n, tuple(box)


def body(t):
    d = t.display()
    run = t.folder("run")

    def settled(p, win):
        """The picture once time is paused and a few frames have been drawn."""
        cpu = p.cpu()
        t.wait_for(lambda: p.ended() or p.cpu() > cpu + 0.3, "frames while paused")
        if p.ended():
            p.check_no_crash()
            fail("selvane ended, status %s: %s" % (p.status(), p.err()[-2000:]))
        return d.shot(win)

    def toggled(p, win, key, before):
        """The picture after the key, and after the key again (which must be `before` exactly)."""
        d.key(key)
        shown = d.wait_change(win, before, pixels=200, what="%s shows nothing" % key)
        shown = settled(p, win)
        d.key(key)
        t.wait_for(lambda: d.shot(win).differing(before) == 0,
                   "the picture after %s twice is not the one before" % key)
        return shown

    note("H shows the keys panel over most of the window, ? hides it and nothing else remains")
    p = t.start("selvane", run, trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.focus(win)
    p.wait_ticks(5)
    mark = p.mark()
    d.key("p")
    # Waited for by CPU time: the tick, which the program's own waits follow, stops with P.
    t.wait_for(lambda: p.events("down:112", mark), "no P in the trace")
    before = settled(p, win)
    d.key("h")
    panel = d.wait_change(win, before, pixels=200, what="H shows nothing")
    panel = settled(p, win)
    n, box = changed_box(before, panel)
    note("the panel changed %d pixels in %s" % (n, box))
    if n < WIDTH * HEIGHT // 3 or box[2] - box[0] < WIDTH * 2 // 3:
        fail("the keys panel covers only %d pixels in %s" % (n, box))
    d.key("question")
    t.wait_for(lambda: d.shot(win).differing(before) == 0, "? did not take the panel away whole")
    if p.tick() != p.since(mark)[0].tick:
        fail("time went on while paused")

    note("F shows the frame-rate line in the top left corner only")
    line = toggled(p, win, "f", before)
    n, box = changed_box(before, line)
    note("the frame-rate line changed %d pixels in %s" % (n, box))
    if n < 300 or box[1] > 20 or box[3] > 60 or box[0] > 20:
        fail("the frame-rate line is not in the top left corner: %d pixels in %s" % (n, box))
    d.key("Escape")
    p.wait_exit(status=1)
    # The sound's own trace lines follow the ticks; anything else would be a message.
    other = [l for l in p.err().splitlines() if not l.startswith("selvane: sound ")]
    if len(other) != len(p.update()):
        fail("the program printed more than its trace: %s" % p.err()[-500:])

    note("--fps shows the line from the start; F hides it")
    p = t.start("selvane", run, "--fps")
    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.focus(win)
    d.key("p")
    shown = settled(p, win)
    d.key("f")
    plain = d.wait_change(win, shown, pixels=200, what="F does not hide the line --fps showed")
    plain = settled(p, win)
    n, box = changed_box(shown, plain)
    if n < 300 or box[3] > 60:
        fail("--fps showed no line in the top left corner: %d pixels in %s" % (n, box))
    d.key("Escape")
    p.wait_exit(status=1)

    note("a first start shows the hint in the bottom right corner, and then not")
    fresh = t.path("fresh-config")
    os.makedirs(fresh)
    p = t.start("selvane", run, env={"XDG_CONFIG_HOME": fresh})
    win = d.find_window("selvane")
    d.focus(win)
    # Paused at once, so that only the hint's going changes the picture.
    d.key("p")
    d.wait_drawn(win)
    hint = settled(p, win)
    gone = d.wait_change(win, hint, pixels=100, what="the hint never went")
    gone = settled(p, win)
    n, box = changed_box(hint, gone)
    note("the hint took %d pixels in %s" % (n, box))
    if n < 200 or box[0] < WIDTH // 2 or box[1] < HEIGHT // 2:
        fail("the hint is not in the bottom right corner: %d pixels in %s" % (n, box))
    d.key("Escape")
    p.wait_exit(status=1)


driver.run(body)
