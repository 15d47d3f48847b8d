# Bad image files in the working folder, as a user might leave them there: for each file the
# programs read and each kind of damage, the program either stops with its message and status 2,
# or runs (an unconverted image loads black; a top-down one loads as it should). Never a crash,
# never a sanitizer report.
import os
import struct

import driver
from driver import fail, note


def bitmap(width, height, bits, compression, sizeimage, offbits, pixels, kind=b"BM"):
    """A bitmap with a 40-byte info header, a zeroed colour table up to offbits and `pixels`
    bytes of pixel data."""
    data = kind + struct.pack("<IIIIiiHHIIiiII", (offbits + pixels) & 0xFFFFFFFF, 0, offbits, 40,
                              width, height, 1, bits, compression, sizeimage, 2835, 2835, 0, 0)
    if offbits > 54:
        data += bytes(offbits - 54)
    return data + os.urandom(pixels)


# What each kind of damage writes in place of the file (a 4 x 4 picture at heart); None removes
# it.
DAMAGE = {
    "missing": None,
    "empty": b"",
    "not-bm": bitmap(4, 4, 24, 0, 0, 54, 48, b"MB"),
    "short-header": bitmap(4, 4, 24, 0, 0, 54, 48)[:30],
    "short-pixels": bitmap(4, 4, 24, 0, 0, 54, 48)[:80],
    "tiny-offbits": bitmap(4, 4, 24, 0, 0, 26, 48),
    "offbits-below-header": bitmap(4, 4, 24, 0, 0, 6, 48),
    "zero-width": bitmap(0, 4, 24, 0, 0, 54, 48),
    "zero-height": bitmap(4, 0, 24, 0, 0, 54, 48),
    "negative-width": bitmap(-4, 4, 24, 0, 0, 54, 48),
    "huge": bitmap(100000, 100000, 24, 0, 0, 54, 48),
    "overflowing": bitmap(2147483647, 2147483647, 24, 0, 0, 54, 48),
    "huge-sizeimage": bitmap(4, 4, 24, 0, 4294967295, 54, 48),
    "small-sizeimage": bitmap(4, 4, 24, 0, 12, 54, 48),
    "8-bit": bitmap(4, 4, 8, 0, 0, 1078, 16),
    "compressed": bitmap(4, 4, 8, 1, 16, 1078, 16),
    "32-bit": bitmap(4, 4, 32, 0, 0, 54, 64),
    "top-down": bitmap(4, -4, 24, 0, 0, 54, 48),
}
# Outcomes: these stop with a message and status 2; the rest run, the window draws and Esc gives
# status 1, with one warning line for an image that loads black.
STOPS = ("missing", "empty", "not-bm", "short-header", "short-pixels", "tiny-offbits",
         "offbits-below-header", "zero-width", "zero-height", "negative-width", "huge",
         "overflowing", "huge-sizeimage", "small-sizeimage")
RUNS = ("8-bit", "compressed", "32-bit", "top-down")


def body(t):
    d = t.display()

    def damaged(program, file, kind):
        """A working folder with the file damaged as the kind says."""
        folder = t.folder("%s-%s-%s" % (program, file, kind), link=True)
        path = os.path.join(folder, file)
        # The folder's files are links to the build's: the damaged one is a new file.
        os.unlink(path)
        if DAMAGE[kind] is not None:
            with open(path, "wb") as f:
                f.write(DAMAGE[kind])
        return folder

    def check_stopped(what, file, kind, got):
        if got.sanitizer_report():
            fail("%s: sanitizer report: %s" % (what, got.err[:3000]))
        if got.status != 2:
            fail("%s: status %s, not 2: %s" % (what, got.status, got.err[:500]))
        want = "Nie ma takiego pliku!" if kind == "missing" else ""
        if got.out.rstrip("\n") != want:
            fail("%s: standard output %r" % (what, got.out))
        if got.err.count("\n") != 1 or file not in got.err:
            fail("%s: standard error should be one line naming %s: %r" % (what, file, got.err))

    def check_runs(program, file, kind, folder):
        what = "%s, %s %s" % (program, file, kind)
        p = t.start(t.lone(program), folder)
        win = d.find_window(pid=p.pid)
        d.wait_drawn(win)
        p.check_no_crash()
        if p.ended():
            fail("%s: ended with status %s" % (what, p.status()))
        d.focus(win)
        d.key(d.physical("Escape"))
        p.wait_exit(status=1)
        err = p.err()
        # A top-down image is read as it is; the others load black and say so once.
        if kind == "top-down":
            if err:
                fail("%s: standard error %r" % (what, err))
        elif err.count("\n") != 1 or file not in err or "loads black" not in err:
            fail("%s: standard error should be one line saying %s loads black: %r" % (
                what, file, err))

    # Each case: the program, the file and the kind of damage.
    cases = [("selvane", file, kind)
             for file in ("niebo1.bmp", "dno2.bmp", "zagiel.bmp", "drewno.bmp", "niebo1nrm.bmp")
             for kind in STOPS + RUNS]
    # The alternate sky's own files, sampled.
    cases += [("selvane-altsky", file, kind) for file in ("niebo.bmp", "niebonrm.bmp")
              for kind in ("missing", "not-bm", "short-pixels", "huge", "8-bit")]
    # The cases that stop run side by side, each a copy of the program with no images beside it:
    # a file missing here is missing everywhere.
    stops = [c for c in cases if c[2] in STOPS]
    results = t.run_programs([dict(program=t.lone(program), folder=damaged(program, file, kind))
                              for program, file, kind in stops])
    for (program, file, kind), got in zip(stops, results):
        check_stopped("%s, %s %s" % (program, file, kind), file, kind, got)
    note("%d cases stop with their message" % len(stops))
    runs = [c for c in cases if c[2] not in STOPS]
    for program, file, kind in runs:
        check_runs(program, file, kind, damaged(program, file, kind))
    note("%d cases run" % len(runs))
    print("bad files: all %d cases passed" % len(cases))


driver.run(body)
