# Image names that are not plain image files, as a user or a hostile folder might leave them: a
# FIFO, a socket, links to endless devices, a folder, a huge sparse file, a large junk file and an
# empty one. Each must end the program with status 2 and one line naming the file, without
# waiting on the name (a program that waits is stopped once it has used no CPU for a while) and
# without taking in more memory than a start that meets an empty file, measured beside them (the
# libraries' own share grows from release to release).
import os
import socket

import driver
from driver import fail, note

KINDS = ("fifo", "socket", "zero-link", "urandom-link", "folder", "sparse-3g", "junk-300m", "empty")
FILES = ("niebo1.bmp", "dno2.bmp", "zagiel.bmp", "drewno.bmp", "niebo1nrm.bmp")
# What an odd name may add to the peak of a start that meets an empty file: far less than any of
# the large files, or than the 768 MiB the sparse file's header asks for.
MARGIN_KB = 32 * 1024


def body(t):
    t.display()
    # The two large files are made once and linked into each folder that uses them. The sparse
    # one has the headers of the largest image accepted (16384 x 16384, 24 bits) and a 3 GiB
    # length; the junk is real bytes that begin like a bitmap.
    sparse, junk = t.path("sparse"), t.path("junk")
    with open(sparse, "wb") as f:
        f.write(b"BM\x36\x00\x00\xc0\x00\x00\x00\x00\x36\x00\x00\x00"
                b"\x28\x00\x00\x00\x00\x40\x00\x00\x00\x40\x00\x00\x01\x00\x18\x00" + bytes(24))
        f.truncate(3 << 30)
    with open(junk, "wb") as f:
        chunk = b"BMjunk\n" * (1 << 16)
        left = 300 << 20
        while left:
            left -= f.write(chunk[:left])

    def odd(kind, path):
        """Puts a name of the given kind in place of the image file."""
        os.unlink(path)
        if kind == "fifo":
            os.mkfifo(path)
        elif kind == "socket":
            socket.socket(socket.AF_UNIX).bind(path)
        elif kind in ("zero-link", "urandom-link"):
            os.symlink("/dev/" + kind.split("-")[0], path)
        elif kind == "folder":
            os.mkdir(path)
        elif kind in ("sparse-3g", "junk-300m"):
            os.link(sparse if kind == "sparse-3g" else junk, path)
        elif kind == "empty":
            open(path, "wb").close()

    # Two of the five files per kind, so that every file is met and most at a later slot. The
    # cases run side by side, each in its own folder.
    cases = [(kind, file) for i, kind in enumerate(KINDS)
             for file in (FILES[i % 5], FILES[(i + 2) % 5])]
    jobs = []
    for kind, file in cases:
        folder = t.folder("%s-%s" % (kind, file), link=True)
        odd(kind, os.path.join(folder, file))
        jobs.append(dict(program="selvane", folder=folder))
    problems = []
    results = t.run_programs(jobs)
    normal = [got.peak_kb for (kind, _), got in zip(cases, results)
              if kind == "empty" and got.peak_kb is not None]
    limit_kb = max(normal) + MARGIN_KB if normal else None
    for (kind, file), got in zip(cases, results):
        note("%s as %s: status %s, peak resident memory %s kB, %.3f s" % (
            kind, file, got.status, got.peak_kb, got.seconds))
        what = "%s as %s" % (kind, file)
        if got.sanitizer_report():
            problems.append("%s: sanitizer report: %s" % (what, got.err[:2000]))
        if got.status != 2:
            problems.append("%s: status %s, not 2" % (what, got.status))
        if got.out:
            problems.append("%s: standard output %r" % (what, got.out))
        if got.err.count("\n") != 1 or '"%s"' % file not in got.err:
            problems.append("%s: standard error should be one line naming %s: %r" % (
                what, file, got.err[:500]))
        # A sanitizer build keeps freed memory back and maps large shadow areas, so there the
        # figure says nothing about the reader.
        if (not t.sanitized and limit_kb is not None and got.peak_kb is not None and
                got.peak_kb >= limit_kb):
            problems.append("%s: peak resident memory %d kB, limit %d kB (an empty file: %d)" % (
                what, got.peak_kb, limit_kb, max(normal)))
    if problems:
        fail("\nFAIL: ".join(problems))
    print("odd names: all %d cases passed" % len(cases))


driver.run(body)
