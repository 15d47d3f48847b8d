# The command keys as a user presses them: every camera key changes the view, W shows and hides
# the normals overlay, F1 builds a new world, space fires. The display's key auto-repeat (delay
# and interval in ms) follows the build folder.
import os
import subprocess
import time

import driver
from driver import fail, note


def count_where(picture, test, box=None):
    """The number of pixels (in the box x, y, width, height) whose r, g, b pass the test."""
    x0, y0, w, h = box or (0, 0, picture.width, picture.height)
    n = 0
    rgb = picture.rgb
    for y in range(y0, min(y0 + h, picture.height)):
        row = rgb[(y * picture.width + x0) * 3:(y * picture.width + min(x0 + w, picture.width)) * 3]
        n += sum(1 for r, g, b in zip(row[0::3], row[1::3], row[2::3]) if test(r, g, b))
    return n


def greens(picture):
    """The normals overlay: pixels plainly green."""
    return count_where(picture, lambda r, g, b: g > r + 40 and g > b + 40)


def sky_darks(picture):
    """Nearly black pixels in the upper part of the view, below the compass. In the chase view
    that part shows sky and the far shore, and only a shell is so dark."""
    return count_where(picture, lambda r, g, b: r < 75 and g < 75 and b < 75, (0, 30, 600, 170))


def body(t):
    delay, interval = (int(x) for x in t.args) if t.args else (660, 40)
    d = t.display(repeat=(delay, interval))
    note("auto-repeat after %d ms, every %d ms" % (delay, interval))
    # Each F1 must build a different world, so the seed comes from the clock whatever the caller
    # set.
    os.environ.pop("SELVANE_SEED", None)
    p = t.start("selvane", t.folder("run"))
    started = time.time()
    win = d.find_window("selvane")
    d.wait_drawn(win)
    d.focus(win)

    def view_after(key, *names):
        """Presses the key and keeps the next pictures it draws (one more frame apart for each
        further name); returns their paths."""
        d.key(key)
        d.wait_frames(win, 2)
        paths = []
        for i, name in enumerate(names):
            if i:
                d.wait_frames(win, 1)
            paths.append(t.path(name + ".png"))
            d.shot(win, paths[-1])
        return paths

    def change(a, b, size="12x8"):
        return driver.view_change(t, a, b, size)

    note("each camera key changes the view")
    # Camera 1 stands still under water: a deep blue fog over the seabed, unlike the other views
    # with its pale sky or its seabed seen from above, and its frames barely change. Each key is
    # measured against it, so a key that changes nothing stands out against the ripples and the
    # boats' motion. Key 5's circling eye dips under the water for part of each round and then
    # sees much what camera 1 sees, so a key that shows too little change from camera 1 is
    # measured again from camera 9, which looks down from above the water. Key 1 itself is
    # measured from camera 9 and then camera 2. On a busy machine frames come far apart and a
    # reference's own frames can differ much, so the pair is measured up to three times. A key
    # that changes nothing fails every time.
    for k in "123456789":
        references = ("9", "2") if k == "1" else ("1", "9")
        changed = False
        for _ in range(3):
            for reference in references:
                before1, before2 = view_after(reference, "before1", "before2")
                (view,) = view_after(k, "view" + k)
                noise = change(before1, before2)
                moved = change(before2, view)
                note("key %s: change %d from camera %s, against %d between its frames" % (
                    k, moved, reference, noise))
                if moved >= 60 and moved * 2 > noise * 3:
                    changed = True
                    break
            if changed:
                break
        if not changed:
            fail("key %s does not change the view" % k)

    note("W shows the normals overlay and W again hides it")
    # Camera 1, under water, shows no green land: the last camera of the loop (9, from above)
    # may, depending on the world the clock seeds.
    d.key("1")
    plain = greens(d.wait_frames(win, 2))
    d.key("w")
    shown = greens(d.wait_frames(win, 2))
    d.key("w")
    hidden = greens(d.wait_frames(win, 2))
    note("green pixels: %d before, %d with the overlay, %d after" % (plain, shown, hidden))
    if not (shown > 2000 and shown > 5 * plain and shown > 5 * hidden):
        fail("W does not toggle the overlay")

    note("F1 builds a new world")
    # Camera 1 is fixed under water, the seabed's dunes fill the lower third of its view. They
    # sway, so each side is the average of frames spread over a while. The world build seeds from
    # the clock in seconds, so each F1 waits for the next second after the last build. Some pairs
    # of worlds happen to look alike there, so F1 is tried on up to three new worlds; without a
    # rebuild none of them shows a change above the ripples.
    def average_bed(name):
        """The seabed in the average of four frames, six apart: the sway spread over a while,
        however fast the frames come."""
        paths = []
        for i in range(4):
            paths.append(d.wait_frames(win, 6).save(t.path("%s-%d.png" % (name, i))))
        subprocess.run(["convert"] + paths + ["-average", "-crop", "600x130+0+270", "+repage",
                                              t.path(name + ".png")], check=True)
        return t.path(name + ".png")

    built = [int(started)]

    def rebuild():
        """F1 in a later second than the last build."""
        while int(time.time()) <= built[0]:
            time.sleep(0.05)
        built[0] = int(time.time())
        d.key(d.physical("F1"))

    # F1 also turns the overlay off.
    d.key("1", "w")
    shown = greens(d.wait_frames(win, 2))
    rebuild()
    left = greens(d.wait_frames(win, 2))
    note("F1: green overlay pixels %d before, %d after" % (shown, left))
    if not (shown > 2000 and left * 5 < shown):
        fail("F1 does not turn the overlay off")

    new_seabed = False
    for attempt in (1, 2, 3):
        old1, old2 = average_bed("old1"), average_bed("old2")
        rebuild()
        new = average_bed("new")
        noise = change(old1, old2, "60x13")
        moved = change(old2, new, "60x13")
        note("F1 (%d): seabed change %d against %d between the old world's averages" % (
            attempt, moved, noise))
        if moved > 2 * noise + 20:
            new_seabed = True
            break
    if not new_seabed:
        fail("F1 does not give a new seabed (last: %d, noise %d)" % (moved, noise))

    note("space fires: a dark shell rises into the sky of the chase view")
    # The chase camera looks along the gun's line of fire, which starts 45 degrees up, so a shell
    # crosses the sky above the boat.
    d.key("2")
    d.wait_frames(win, 2)
    before = max(sky_darks(d.wait_frames(win, 1)) for _ in range(4))
    # A shell crosses the view in well under a second; each frame after a shot is watched until
    # it shows, for forty frames (a shell is long gone by then), for up to four shots.
    after = 0
    for shot_number in (1, 2, 3, 4):
        d.key("space")
        picture = d.shot(win)
        for _ in range(40):
            picture = d.wait_change(win, picture)
            after = max(after, sky_darks(picture))
            if after >= before + 6:
                break
        if after >= before + 6:
            break
    note("space: dark sky pixels %d before the shot, %d while it flies (shot %d)" % (
        before, after, shot_number))
    if after < before + 6:
        fail("space shows no shell in flight (%d before, %d after)" % (before, after))

    note("space fires: many shots in a row and the program keeps drawing")
    for _ in range(25):
        d.key("space")
    d.wait_frames(win, 5)
    p.check_no_crash()
    if p.ended():
        fail("selvane ended while firing")

    d.key(d.physical("Escape"))
    p.wait_exit(status=1)
    print("keys: all checks passed")


driver.run(body, "[REPEAT-DELAY-MS REPEAT-INTERVAL-MS]", arguments=None)
