# F12 as a user meets it: a PNG in the pictures folder that any reader opens, the size of the
# window, holding the frame without the line drawn over it, with the program, seed, camera and
# tick in its text; that seed given as SELVANE_SEED builds the same world; and a pictures folder
# that is read-only, full or a FIFO gives a line and no file while the program runs on.
import os
import re
import shutil
import stat
import struct
import subprocess
import zlib

import driver
from driver import fail, note

SAVED = re.compile(r'^selvane[-\w]*: screenshot saved: "(.*)"$', re.M)
NOT_SAVED = re.compile(r"^selvane[-\w]*: screenshot not saved: (.*)$", re.M)


def png_text(path):
    """Width, height and the tEXt chunks of a PNG, read chunk by chunk, every CRC checked."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s is no PNG" % path)
    at, size, text, kinds = 8, None, {}, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail("%s: bad CRC in chunk %r" % (path, kind))
        kinds.append(kind)
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif kind == b"tEXt":
            key, value = body.split(b"\0", 1)
            text[key.decode("latin-1")] = value.decode("latin-1")
        at += 12 + length
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND":
        fail("%s: chunks %r" % (path, kinds))
    return size, text


def png_picture(path):
    """The PNG's pixels as ImageMagick reads them."""
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         stdout=subprocess.PIPE, env=dict(os.environ, LC_ALL="C")).stdout
    (width, height), _ = png_text(path)
    return driver.Picture(width, height, rgb)


def brightness(picture, x0, y0, x1, y1):
    """Mean of the channels over the rectangle (y from the top)."""
    total = n = 0
    for y in range(y0, y1):
        row = picture.rgb[(y * picture.width + x0) * 3:(y * picture.width + x1) * 3]
        total += sum(row)
        n += len(row)
    return total / n


def small(picture, columns=12, rows=8):
    """Block means of the picture: its layout, with ripples and glints averaged away."""
    out = []
    for r in range(rows):
        for c in range(columns):
            x0, x1 = c * picture.width // columns, (c + 1) * picture.width // columns
            y0, y1 = r * picture.height // rows, (r + 1) * picture.height // rows
            out.append(brightness(picture, x0, y0, x1, y1))
    return out


def distance(a, b):
    return (sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)) ** 0.5


def take(t, d, p, win, since_line=0):
    """Presses F12 and waits for the report; returns the saved path or the reason it was not."""
    mark = p.mark()
    d.focus(win)
    d.key(d.physical("F12"))
    p.wait_event("special-up:12", since=mark)
    reports = lambda: SAVED.findall(p.err()) + NOT_SAVED.findall(p.err())
    p.wait(lambda: len(reports()) > since_line, "%s: no screenshot report" % p.tag, ticks=2000)
    return reports()[since_line]


def saved_file(t, d, run):
    note("F12 writes a PNG of the window into the pictures folder and says where")
    p = t.start("selvane", run, trace=True)
    win = d.find_window("selvane")
    d.wait_drawn(win)
    p.wait_ticks(5)
    path = take(t, d, p, win)
    folder = os.path.join(t.pictures, "selvane")
    if os.path.dirname(path) != folder or not re.fullmatch(
            r"selvane-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png", os.path.basename(path)):
        fail("saved as %s, not a dated name in %s" % (path, folder))
    if os.listdir(folder) != [os.path.basename(path)]:
        fail("the pictures folder holds %r" % os.listdir(folder))
    (width, height), text = png_text(path)
    if (width, height) != (600, 400):
        fail("the PNG is %dx%d, not the window's 600x400" % (width, height))
    identified = subprocess.run(["identify", "-format", "%wx%h", path], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
    if identified.returncode != 0 or identified.stdout != b"600x400":
        fail("identify does not read it: %r" % identified)
    for key in ("Software", "Seed", "Camera", "Tick", "Creation Time"):
        if key not in text:
            fail("no %s in the text: %r" % (key, text))
    if not text["Software"].startswith("selvane ") or not text["Camera"].startswith("key 1;"):
        fail("the text says %r" % text)
    if not text["Seed"].isdigit() or not 0 < int(text["Tick"]) <= p.tick():
        fail("seed or tick: %r (tick now %d)" % (text, p.tick()))
    # The window shows the notice on a dark band in its lower left corner for a few seconds; the
    # file does not: most pixels under the band are far darker on screen than in the file.
    picture = png_picture(path)

    def darkened(shown):
        x0, y0, x1, y1 = 12, 400 - 22, 200, 400 - 10
        darker = total = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                i = (y * 600 + x) * 3
                darker += sum(shown.rgb[i:i + 3]) < 0.7 * sum(picture.rgb[i:i + 3])
                total += 1
        return darker / total > 0.4
    t.wait_for(lambda: darkened(d.shot(win)), "the notice is not on screen, or it is in the file",
               budget=60)
    note("the program ticks on; a second F12 gets a file of its own")
    p.wait_ticks(p.tick() + 10)
    second = take(t, d, p, win, since_line=1)
    if second == path or not os.path.isfile(path) or not os.path.isfile(second):
        fail("the second screenshot %s beside %s" % (second, path))
    d.key("Escape")
    p.wait_exit(status=1)
    return text["Seed"], int(text["Tick"]), picture


def same_world(t, d, run, seed, first_tick, first):
    note("SELVANE_SEED with the recorded seed builds the same world")
    pictures = {}
    ticks = {}
    for tag, value in (("again", seed), ("other", str((int(seed) + 1) % 4294967296))):
        p = t.start("selvane", run, name="selvane-" + tag, env={"SELVANE_SEED": value},
                    trace=True)
        win = d.find_window("selvane-" + tag)
        d.wait_drawn(win)
        # The boats drift and the sky moves with the ticks: the picture is taken as near the
        # first one's tick as the key's way allows, however slow the machine.
        p.wait_ticks(max(5, first_tick - 1))
        path = take(t, d, p, win)
        _, text = png_text(path)
        if text["Seed"] != value:
            fail("SELVANE_SEED=%s recorded seed %s" % (value, text["Seed"]))
        pictures[tag] = png_picture(path)
        ticks[tag] = int(text["Tick"])
        d.key("Escape")
        p.wait_exit(status=1)
    again = distance(small(first), small(pictures["again"]))
    other = distance(small(first), small(pictures["other"]))
    note("layout distance: same seed %.1f, the next seed %.1f (ticks %d, %d and %d)" % (
        again, other, first_tick, ticks["again"], ticks["other"]))
    if not again < other / 2:
        fail("the same seed looks no closer than another: %.1f and %.1f" % (again, other))


def failures(t, d, run):
    note("a read-only, full or FIFO pictures folder: a line, no file, the program runs on")
    selvane = os.path.join(t.build, "selvane")
    # The mounts go in a mount namespace of the program's own, made private first so that
    # nothing outside it sees them. Where that cannot be done (no right to mount, or a chroot,
    # whose root is no mount point), the case is skipped.
    private = "mount --make-rprivate / && "
    cases = {
        "read-only": private + "mount -t tmpfs -o ro,size=64k tmpfs \"$P\"",
        "read-only-folder": private + "mkdir -p \"$P/selvane\" && "
                            "mount -t tmpfs -o ro,size=64k tmpfs \"$P/selvane\"",
        "full": private + "mkdir -p \"$P/selvane\" && "
                "mount -t tmpfs -o size=16k tmpfs \"$P/selvane\"",
        "fifo": "mkfifo \"$P/selvane\"",
    }
    started = []
    # Side by side: a window wholly covered by another is not drawn, so it takes no picture.
    places = iter(("+0+0", "+640+0", "+0+520", "+640+520"))
    for tag, prepare in cases.items():
        home = t.path("home-" + tag)
        pictures = os.path.join(home, "Pictures")
        os.makedirs(os.path.join(home, ".config"))
        os.makedirs(pictures)
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
            f.write('XDG_PICTURES_DIR="$HOME/Pictures"\n')
        script = ("P=%s; %s || exit 77; "
                  "exec -a selvane-%s %s -geometry %s" % (pictures, prepare, tag, selvane,
                                                         next(places)))
        p = t.start(shutil.which("unshare") or "/usr/bin/unshare", run, "-m",
                    "--propagation", "unchanged", "bash", "-c", script, name="selvane-" + tag,
                    env={"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")},
                    trace=True)
        started.append((tag, pictures, p))
    for tag, pictures, p in started:
        p.wait(lambda: p.ended() or p.tick() >= 3, "%s did not start" % tag)
        if p.ended() and p.status() == 77:
            note("%s: skipped, no private mount namespace here" % tag)
            continue
        if p.ended():
            fail("%s ended with status %s: %s" % (tag, p.status(), p.err()[-500:]))
        win = d.find_window("selvane-" + tag)
        reason = take(t, d, p, win)
        if SAVED.search(p.err()) or "\n" in reason or not reason:
            fail("%s: %r" % (tag, p.err()[-500:]))
        expected = {"read-only": "Read-only file system", "read-only-folder":
                    "Read-only file system", "full": "No space left on device",
                    "fifo": "is not a folder"}[tag]
        if expected not in reason:
            fail("%s: the reason is %r, not %r" % (tag, reason, expected))
        p.wait_ticks(p.tick() + 10)
        d.key("Escape")
        p.wait_exit(status=1)
        # Nothing partial is left anywhere in the folder the program saw (its own mounts are gone
        # with it; what it could have left on the real disk is here).
        left = [os.path.join(r, f) for r, _, fs in os.walk(pictures) for f in fs]
        if tag == "fifo":
            fifo = os.path.join(pictures, "selvane")
            if not stat.S_ISFIFO(os.lstat(fifo).st_mode):
                fail("fifo: the FIFO in the folder's place was touched")
            left.remove(fifo)
        if left:
            fail("%s: files left: %r" % (tag, left))
        note("%s: %s" % (tag, reason))


def body(t):
    run = t.folder("run")
    d = t.display()
    seed, first_tick, first = saved_file(t, d, run)
    same_world(t, d, run, seed, first_tick, first)
    failures(t, d, run)


driver.run(body)
