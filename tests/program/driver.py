"""The whole-program tests' driver: starts the programs on a private display, sends them keys and
the pointer, reads their trace once into records, and waits on conditions. Standard library only.

A wait never fails because the machine is slow. It fails when what it waits on has stopped
making progress (a traced program's tick, else the CPU time of the processes the test started)
for `STALL` seconds, or when that progress has gone a long way (a budget in ticks or CPU
seconds) without the condition holding: a program that works on but never does the thing.

A test is a script that hands its body to `run`:

    import driver
    from driver import fail, note

    def body(t):                               # t: a Test
        d = t.display(repeat=(660, 40))        # Xvfb on a number of its own, the desktop's repeat
        p = t.start("selvane", t.folder("run"), trace=True)
        win = d.find_window("selvane")
        d.wait_drawn(win)
        d.focus(win)
        mark = p.mark()
        d.key("space")                         # by keysym name: the character a key gives
        d.keydown(d.physical("F1"))            # by keycode: the key itself, whatever the layout
        p.wait_event("special-up:1", since=mark)
        p.wait_ticks(p.tick() + 5)
        if p.since(mark)[-1].held: fail("...")
        d.key("Escape")
        p.wait_exit(status=1)

    driver.run(body, "REPEAT-DELAY-MS REPEAT-INTERVAL-MS", arguments=2)

`run` takes the build folder as the first argument (then the test's own, in `t.args`), prints
"FAIL: ..." and exits 1 on a `Failure`, and always stops what the test started and removes its
temporary folder (kept, and named, when SELVANE_TEST_KEEP is set).

Test: `build`, `tmp`, `args`, `sanitized`; `folder(name, images)` a working folder with copies of
the image files; `lone(program)` the program alone in a folder; `display(...)` a private Xvfb,
optionally with openbox; `free_display()` a display number held with no server on it; `start(...)`
a program left running (a `Program`); `run_program(...)` a program run to its end under a limit on
no progress (a `Result`), `run_programs(jobs)` several side by side; `spawn(...)` any other
process, stopped at the end; `wait_for(...)`.

Program: `pid`, `out()`, `err()`, `ended()`, `status()`, `wait_exit(status=...)`,
`check_no_crash()`, `stop()`, `cpu()`; with trace=True also `records` (each a `Record`), `last()`,
`tick()`, `mark()`, `since(mark)`, `wait_ticks(n)`, `wait_event(event, since=..., count=...)`,
`wait(condition, what)`.

Display: `name`, `env`, `tool(...)` (any X client program on it), `xdotool(...)`, `key(...)`,
`keydown(...)`, `keyup(...)` (keysym names, or keycodes as ints), `physical(name)` (the keycode
of a key in the layout the display started with), `find_window(title=..., pid=...)`,
`focus(win)`, `activate(win)`, `focused()`, `active()`, `wait_focus_change(win)`,
`geometry(win)`, `shot(win)` (a `Picture`),
`wait_drawn(win)`, `wait_frames(win, n)`, `start_window_manager()`.

Picture: `width`, `height`, `rgb`, `colours()`, `differing(other)`, `save(path)` (PNG);
`view_change(t, a, b)` how far apart two saved pictures are in layout.
"""

import ctypes
import errno
import fcntl
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# Seconds without any progress after which a wait fails. A sound program ticks many times a
# second on a machine with any CPU left for it, but one short of memory as well can keep it
# waiting for its pages for over a minute; three minutes without a tick is a stopped program.
STALL = 180.0
# The same for a program run to its end, which should take a fraction of a second: one that waits
# on something that never comes (a FIFO) is stopped after this long without using any CPU.
RUN_STALL = 120.0
# Polls of cheap conditions (reading the trace file), of screenshots (a frame is a few hundredths
# of a second apart) and of the other conditions that run a tool.
POLL = 0.02
SHOT_POLL = 0.05
TOOL_POLL = 0.1
IMAGES = ("niebo1.bmp", "dno2.bmp", "zagiel.bmp", "drewno.bmp", "niebo1nrm.bmp", "niebo.bmp",
          "niebonrm.bmp")
SANITIZER_REPORT = re.compile(
    r"AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class Failure(Exception):
    """A check that did not hold; `run` prints it as the test's FAIL line."""


def fail(message):
    raise Failure(message)


def note(message):
    print("-- " + message, flush=True)


def stat_fields(pid):
    """The fields of the process's /proc stat line after its name in parentheses (the state
    first), or None once it has been reaped."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(b")") + 2:].split()


def cpu_seconds(pid):
    """The process's user and system CPU time so far, or None once it has been reaped."""
    fields = stat_fields(pid)
    # utime and stime are the line's 14th and 15th fields.
    return None if fields is None else (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def thread_states(pid):
    """What each thread of the process is doing, one line each: its name, state (R running, S
    sleeping, D in the disk, T stopped, Z ended), the kernel function it waits in and its system
    call (number and arguments, where this user may read them); for a report on a program that
    stopped making progress."""
    lines = []
    try:
        tasks = sorted(os.listdir("/proc/%d/task" % pid), key=int)
    except OSError:
        return "(gone)"
    for tid in tasks:
        base = "/proc/%d/task/%s/" % (pid, tid)
        fields = []
        for name in ("comm", "wchan", "syscall"):
            try:
                with open(base + name) as f:
                    fields.append(f.read().strip() or "-")
            except OSError:
                fields.append("?")
        stat = stat_fields(int(tid))
        state = stat[0].decode() if stat else "?"
        lines.append("%s %s state %s wchan %s syscall %s" % (tid, fields[0], state, fields[1],
                                                            fields[2]))
    return "; ".join(lines)


def wait_for(condition, what, progress, stall=STALL, budget=None, poll=POLL, at_least=0.0):
    """Polls condition() until it gives something true, and returns that. progress() gives a
    number that grows while the awaited work goes on. Fails with `what` (a text, or a function
    giving it, called at the failure) when the number has not grown for `stall` seconds, or has
    grown by more than `budget` (and at least `at_least` seconds have passed) without the
    condition holding.
    """
    say = what if callable(what) else lambda: what
    start = last = progress()
    began = moved = time.monotonic()
    while True:
        got = condition()
        if got:
            return got
        now = progress()
        if now != last:
            last = now
            moved = time.monotonic()
        if budget is not None and now - start > budget and time.monotonic() - began >= at_least:
            fail("%s (not within %s of progress)" % (say(), budget))
        if time.monotonic() - moved > stall:
            fail("%s (no progress for %.0f s)" % (say(), stall))
        time.sleep(poll)


class Record:
    """One trace line: the World after an event ("tick:0", "down:99", "mouse-up:0", ...)."""

    __slots__ = ("fields",)

    def __init__(self, fields):
        self.fields = fields

    def __getitem__(self, name):
        return self.fields[name]

    @property
    def tick(self):
        return int(self.fields["tick"])

    @property
    def event(self):
        return self.fields["event"]

    @property
    def held(self):
        """The keyState entries set, as a set of ints."""
        text = self.fields["held"]
        return frozenset() if text == "-" else frozenset(int(k) for k in text.split(","))

    def number(self, name):
        return float(self.fields[name])

    def numbers(self, name):
        return tuple(float(x) for x in self.fields[name].split(","))

    def __repr__(self):
        return " ".join("%s=%s" % kv for kv in self.fields.items())


TRACE_PREFIX = b"selvane: trace "


def parse_trace_line(line):
    fields = {}
    for item in line[len(TRACE_PREFIX):].decode("utf-8", "replace").split():
        name, _, value = item.partition("=")
        fields[name] = value
    return Record(fields)


class Program:
    """A program the test started and left running; its output goes to files in the test's
    folder, its trace is read from standard error as it grows."""

    def __init__(self, test, tag, pid, out, err, traced):
        self.test, self.tag, self.pid = test, tag, pid
        self.out_path, self.err_path = out, err
        self.traced = traced
        self.records = []
        self._offset = 0
        self._partial = b""
        self._status = None
        self._usage = None
        self._cpu = 0.0

    def _reap(self):
        if self._status is None:
            self._cpu = cpu_seconds(self.pid) or self._cpu
            try:
                done, status, usage = os.wait4(self.pid, os.WNOHANG)
            except ChildProcessError:
                return
            if done:
                self._status = os.waitstatus_to_exitcode(status)
                if self._status < 0:
                    self._status = 128 - self._status
                self._usage = usage

    def ended(self):
        self._reap()
        return self._status is not None

    def status(self):
        """The exit status (128 + N for signal N), None while it runs."""
        self._reap()
        return self._status

    def peak_kb(self):
        """Peak resident memory in kB, once it has ended."""
        return self._usage.ru_maxrss if self._usage else None

    def cpu(self):
        """CPU seconds so far: the progress of a program without a trace."""
        self._reap()
        return self._cpu

    def out(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def err(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def update(self):
        """Reads the trace lines written since the last call into `records`."""
        with open(self.err_path, "rb") as f:
            f.seek(self._offset)
            data = f.read()
        self._offset += len(data)
        lines = (self._partial + data).split(b"\n")
        self._partial = lines.pop()
        for line in lines:
            if line.startswith(TRACE_PREFIX):
                self.records.append(parse_trace_line(line))
        return self.records

    def last(self):
        self.update()
        if not self.records:
            fail("%s has written no trace line" % self.tag)
        return self.records[-1]

    def tick(self):
        self.update()
        return self.records[-1].tick if self.records else -1

    def mark(self):
        """A place in the trace: since(mark) gives the records after it."""
        return len(self.update())

    def since(self, mark):
        return self.update()[mark:]

    def progress(self):
        return self.tick() if self.traced else self.cpu()

    def _alive(self, condition):
        def check():
            got = condition()
            if not got and self.ended():
                # What it wrote before it ended may still hold the answer.
                got = condition()
                if not got:
                    self.check_no_crash()
                    fail("%s ended with status %s: %s" % (self.tag, self.status(),
                                                          self.err()[-2000:]))
            return got
        return check

    def wait(self, condition, what, ticks=None, stall=STALL):
        """Waits until condition() holds while the program ticks on; fails when it stops
        ticking, ends, or passes `ticks` ticks (a traced program; else CPU seconds) without it."""
        return wait_for(self._alive(condition), what, self.progress, stall, ticks,
                        at_least=0 if self.traced or ticks is None else ticks)

    def wait_ticks(self, n):
        """Waits until the trace has reached tick n."""
        return self.wait(lambda: self.tick() >= n, lambda: "%s stopped ticking at tick %d, "
                         "before tick %d" % (self.tag, self.tick(), n))

    def events(self, event, since=0):
        return [r for r in self.since(since) if r.event == event]

    def wait_event(self, event, since=0, count=1, ticks=500):
        """Waits until the trace shows the event `count` times after the mark; returns the last."""
        found = self.wait(lambda: len(self.events(event, since)) >= count,
                          "%s: not %d %s in the trace" % (self.tag, count, event), ticks)
        return self.events(event, since)[count - 1] if found else None

    def wait_exit(self, status=None, budget=60.0):
        """Waits for the program to end (it is working while its CPU time grows, at most `budget`
        CPU seconds); checks for crashes, and the status when one is given."""
        wait_for(self.ended, "%s did not end" % self.tag, self.cpu, STALL, budget, POLL, budget)
        self.check_no_crash()
        if status is not None and self.status() != status:
            fail("%s ended with status %s, not %s: %s" % (self.tag, self.status(), status,
                                                          self.err()[-2000:]))
        return self.status()

    def check_no_crash(self):
        """A sanitizer report or a signal is a crash, whatever else the test expects."""
        err = self.err()
        if SANITIZER_REPORT.search(err):
            fail("%s: sanitizer report: %s" % (self.tag, err[:3000]))
        if self.ended() and self.status() >= 128:
            fail("%s: ended by signal, status %d: %s" % (self.tag, self.status(), err[:2000]))

    def stop(self):
        """Ends the program as a user's kill does (SIGTERM) and waits for it; only a sanitizer
        report counts against it then."""
        if not self.ended():
            os.kill(self.pid, signal.SIGTERM)
        wait_for(self.ended, "%s did not end on SIGTERM" % self.tag, self.cpu, STALL, 60.0,
                 at_least=60.0)
        if SANITIZER_REPORT.search(self.err()):
            fail("%s: sanitizer report: %s" % (self.tag, self.err()[:3000]))


class Result:
    """A program run to its end: status ("hung" when stopped for making no progress), output,
    peak resident memory in kB and run time in seconds."""

    def __init__(self, status, out, err, peak_kb, seconds):
        self.status, self.out, self.err = status, out, err
        self.peak_kb, self.seconds = peak_kb, seconds

    def sanitizer_report(self):
        return bool(SANITIZER_REPORT.search(self.err))


class Picture:
    """A window's picture: width, height and rgb (3 bytes a pixel, rows top to bottom)."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def colours(self):
        """The number of distinct colours (a large picture is sampled: a lower bound)."""
        step = max(1, (self.width * self.height) // 250000)
        rgb = self.rgb
        seen = set(zip(rgb[0::3 * step], rgb[1::3 * step], rgb[2::3 * step]))
        return len(seen)

    def differing(self, other):
        """The number of pixels that differ from the other picture of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        if self.rgb == other.rgb:
            return 0
        n = len(self.rgb)
        x = (int.from_bytes(self.rgb, "little") ^ int.from_bytes(other.rgb, "little"))
        flags = x.to_bytes(n, "little").translate(bytes([0] + [1] * 255))
        lanes = [int.from_bytes(flags[i::3], "little") for i in range(3)]
        return (lanes[0] | lanes[1] | lanes[2]).to_bytes(n // 3, "little").count(1)

    def save(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 1)))
            f.write(chunk(b"IEND", b""))
        return path


def picture_from_xwd(data):
    """Reads the ZPixmap of 24 or 32 bits a pixel that xwd writes for a true-colour window."""
    header = struct.unpack(">25I", data[:100])
    (header_size, _, pixmap_format, _, width, height, _, byte_order, _, _, _, bits_per_pixel,
     bytes_per_line, _, red_mask, green_mask, blue_mask, _, _, ncolors) = header[:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        fail("xwd gave a picture of format %d, %d bits a pixel" % (pixmap_format, bits_per_pixel))
    start = header_size + 12 * ncolors
    size = bits_per_pixel // 8
    pixels = data[start:start + bytes_per_line * height]
    if len(pixels) < bytes_per_line * height:
        fail("xwd gave a short picture")
    if bytes_per_line != width * size:
        pixels = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + width * size]
                          for y in range(height))

    def lane(mask):
        shift = (mask & -mask).bit_length() - 1
        index = shift // 8 if byte_order == 0 else size - 1 - shift // 8
        return pixels[index::size]

    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = lane(red_mask), lane(green_mask), lane(blue_mask)
    return Picture(width, height, bytes(rgb))


def view_change(test, a, b, size="12x8"):
    """How far apart two pictures (PNG files) are in layout, as a root-mean-square error from 0 to
    1000 of small copies (default 12 x 8 pixels): ripples and glints count for little, a new view
    or an overlay for much."""
    small = []
    for i, path in enumerate((a, b)):
        small.append(test.path("small-%d.png" % i))
        subprocess.run(["convert", path, "-resize", size + "!", "png:" + small[-1]], check=True,
                       env=dict(os.environ, LC_ALL="C"))
    done = subprocess.run(["compare", "-metric", "RMSE", small[0], small[1], "null:"],
                          env=dict(os.environ, LC_ALL="C"), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    match = re.search(r"\(([0-9.e+-]+)\)", done.stdout.decode())
    if not match:
        fail("compare gave no figure: %s" % done.stdout.decode()[:300])
    return int(float(match.group(1)) * 1000)


class Display:
    """A private X server (Xvfb) the test started, on a number it chose itself."""

    def __init__(self, test, screen, options):
        self.test = test
        read_end, write_end = os.pipe()
        self.xvfb = test.spawn(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0",
                                screen, "-nolisten", "tcp"] + list(options),
                               log="xvfb", pass_fds=(write_end,))
        os.close(write_end)
        os.set_blocking(read_end, False)
        got = b""

        def number():
            nonlocal got
            try:
                got += os.read(read_end, 64)
            except BlockingIOError:
                pass
            return got.endswith(b"\n") or self.xvfb.ended()
        wait_for(number, "Xvfb did not start", self.xvfb.cpu)
        os.close(read_end)
        if not got.strip().isdigit():
            fail("Xvfb did not start: %s" % test.log("xvfb"))
        self.number = int(got)
        self.name = ":%d" % self.number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.tool_env = dict(self.env, LC_ALL="C")
        self._keycodes = {}
        self._connection = None
        self.window_manager = None

    def tool(self, *args, check=True, env=None):
        """Runs an X client program on this display in the C locale; returns its standard output
        (bytes); fails when it fails and check is set."""
        done = subprocess.run(list(args), env=env or self.tool_env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if done.returncode != 0:
            if check:
                fail("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                            done.stderr.decode(errors="replace")[:500]))
            return b""
        return done.stdout

    def xdotool(self, *args, check=True):
        return self.tool("xdotool", *[str(a) for a in args], check=check).decode()

    def _x(self):
        """The driver's own connection to the display, for what xdotool cannot do: resolving and
        sending keycodes (xdotool reads "9" as the key that gives 9, not keycode 9)."""
        if self._connection is None:
            x11 = ctypes.CDLL("libX11.so.6")
            xtst = ctypes.CDLL("libXtst.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XStringToKeysym.restype = ctypes.c_ulong
            x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
            x11.XKeysymToKeycode.restype = ctypes.c_ubyte
            x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                               ctypes.c_ulong]
            connection = x11.XOpenDisplay(self.name.encode())
            if not connection:
                fail("cannot open display %s" % self.name)
            self._connection, self._x11, self._xtst = connection, x11, xtst
        return self._connection

    def _send(self, keycode, press):
        connection = self._x()
        self._xtst.XTestFakeKeyEvent(connection, keycode, 1 if press else 0, 0)
        self._x11.XSync(connection, 0)

    def _keys(self, keys, actions, delay=0):
        """Sends the keys in order: names through xdotool, keycodes (ints) directly."""
        for k in keys:
            for press in actions:
                if isinstance(k, int):
                    self._send(k, press)
                else:
                    self.xdotool("keydown" if press else "keyup", k)
            if delay:
                time.sleep(delay / 1000)

    def key(self, *keys, delay=30):
        """Taps the keys (keysym names, or keycodes as ints) to the focused window, `delay` ms
        apart."""
        if all(isinstance(k, str) for k in keys):
            self.xdotool("key", "--delay", delay, *keys)
        else:
            self._keys(keys, (True, False), delay)

    def keydown(self, *keys):
        self._keys(keys, (True,))

    def keyup(self, *keys):
        self._keys(keys, (False,))

    def physical(self, name):
        """The keycode of the key that gives keysym `name` in the layout the display had when this
        was first asked: the key itself, sent without the modifiers the keyboard data may tie to
        the name (newer data makes xdotool press Alt_L with F1 and F11 sent by name)."""
        if name not in self._keycodes:
            connection = self._x()
            code = self._x11.XKeysymToKeycode(connection, self._x11.XStringToKeysym(name.encode()))
            if code == 0:
                fail("no key gives %s on display %s" % (name, self.name))
            self._keycodes[name] = code
        return self._keycodes[name]

    def windows(self, *search):
        out = self.xdotool("search", *search, check=False)
        return [int(w) for w in out.split()]

    def find_window(self, title=None, pid=None, budget=None):
        """Waits for a window with exactly this title (or of this process) and returns its id."""
        if title is not None:
            search = ("--name", "^%s$" % re.escape(title))
        else:
            search = ("--pid", pid)
        found = self.test.wait_for(lambda: self.windows(*search), "no window %s" % (
            "titled %r" % title if title is not None else "of process %s" % pid), budget or 120)
        return found[0]

    def focused(self):
        out = self.xdotool("getwindowfocus", check=False).strip()
        return int(out) if out.isdigit() else None

    def active(self):
        """The window the window manager holds to be active (_NET_ACTIVE_WINDOW), or None."""
        out = self.tool("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False).decode()
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(match.group(1), 16) if match else None

    def focus(self, win, what=None):
        """Gives the window the keyboard focus directly (as with no window manager). Asked again
        while it has not come: a window not yet shown cannot take it."""
        def focused():
            if self.focused() == win:
                return True
            self.xdotool("windowfocus", win, check=False)
            return self.focused() == win
        self.test.wait_for(focused, what or "cannot focus window %d" % win)

    def activate(self, win, what=None):
        """Raises the window and gives it the focus through the window manager; returns once the
        window manager, too, holds it to be the active one. Asked again while it has not come."""
        def active():
            if self.focused() == win and self.active() == win:
                return True
            self.xdotool("windowactivate", win, check=False)
            return False
        self.test.wait_for(active, what or "cannot activate window %d" % win)

    def wait_focus(self, win, what):
        self.test.wait_for(lambda: self.focused() == win, what)

    def wait_focus_change(self, source, what):
        """Waits until the focus is on a window other than source; returns it."""
        return self.test.wait_for(lambda: (self.focused() or source) != source and
                                  self.focused(), what)

    def geometry(self, win):
        """The window's place and size on the screen: (x, y, width, height)."""
        info = self.tool("xwininfo", "-id", str(win)).decode()
        value = lambda label: int(re.search(label + r":\s*(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height"))

    def shot(self, win, path=None, check=True):
        """The window's picture now; saved as a PNG too when a path is given. Without check, None
        when there is none (the window is not shown yet)."""
        data = self.tool("xwd", "-id", str(win), "-silent", check=check)
        if not data and not check:
            return None
        picture = picture_from_xwd(data)
        if path:
            picture.save(path)
        return picture

    def wait_drawn(self, win, path=None):
        """Waits for a picture that is not blank (more than a few colours) and returns it."""
        def drawn():
            picture = self.shot(win, check=False)
            return picture if picture and picture.colours() > 50 else None
        picture = self.test.wait_for(drawn, "window %d shows no picture" % win, 300)
        if path:
            picture.save(path)
        return picture

    def wait_change(self, win, before, pixels=0, what=None, budget=120):
        """Waits for a picture that differs from `before` in more than `pixels` pixels."""
        def changed():
            picture = self.shot(win)
            return picture if picture.differing(before) > pixels else None
        return self.test.wait_for(changed, what or "window %d stopped drawing" % win, budget,
                                  SHOT_POLL)

    def wait_frames(self, win, n):
        """Waits until the window has shown n new pictures, so that what was sent before has been
        handled and drawn; returns the last."""
        picture = self.shot(win)
        for _ in range(n):
            picture = self.wait_change(win, picture)
        return picture

    def start_window_manager(self):
        """Starts openbox and waits until it manages windows (it has named itself on the root
        window). Windows then get frames, focus and full screen as on a desktop."""
        self.window_manager = self.test.spawn(["openbox", "--sm-disable"], log="openbox",
                                              env=self.test.program_env(self.env))

        def running():
            if self.window_manager.ended():
                fail("openbox ended: %s" % self.test.log("openbox"))
            return b"window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                             check=False)
        self.test.wait_for(running, "openbox did not start: %s" % self.test.log("openbox"))
        return self.window_manager


class HeldNumber:
    """A display number with no server, held so that no server can take it: its lock file names
    this process, and its abstract socket (which chroots share) is bound, without listening, so
    that a client's connection is refused there as where no server runs."""

    def __init__(self):
        self.number = None
        for number in range(200 + os.getpid() % 500, 1200):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            lock = "/tmp/.X%d-lock" % number
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError as e:
                if e.errno == errno.EEXIST:
                    continue
                raise
            # The lock file's form that X servers read: the holder's pid in eleven characters.
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                holder.bind(b"\0/tmp/.X11-unix/X%d" % number)
            except OSError:
                holder.close()
                os.unlink(lock)
                continue
            self.number, self.lock, self.holder = number, lock, holder
            self.name = ":%d" % number
            return
        fail("no free display number to hold")

    def release(self):
        if self.number is not None:
            self.holder.close()
            os.unlink(self.lock)
            self.number = None


class Test:
    def __init__(self, argv, usage, arguments):
        if len(argv) < 2 or not os.access(os.path.join(argv[1], "selvane"), os.X_OK) or (
                arguments is not None and len(argv) - 2 != arguments):
            print("usage: %s BUILD-FOLDER %s (the build folder holding selvane)" % (
                argv[0], usage), file=sys.stderr)
            sys.exit(2)
        self.build = os.path.realpath(argv[1])
        self.args = argv[2:]
        self.source = os.path.dirname(os.path.realpath(__file__))
        try:
            with open(os.path.join(self.build, "CMakeCache.txt")) as f:
                self.sanitized = "SELVANE_SANITIZE:BOOL=ON" in f.read()
        except OSError:
            self.sanitized = False
        self.tmp = tempfile.mkdtemp(prefix="selvane-test.", dir=os.environ.get("TMPDIR", "/tmp"))
        self.started = []
        self.held = []
        self.home = os.path.join(self.tmp, "home")
        self.config = os.path.join(self.home, ".config")
        os.makedirs(os.path.join(self.config, "selvane"))
        # The pictures folder as xdg-user-dirs records it, inside the private home.
        with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_PICTURES_DIR="$HOME/Pictures"\n')
        self.pictures = os.path.join(self.home, "Pictures")
        self.settings_path = os.path.join(self.config, "selvane", "settings")
        # What the settings file holds before each start (None: no file), unless a start keeps
        # what the last run wrote: a program writes its settings when it ends, and the next start
        # of the same test must not depend on how the last one ended. It says that the first
        # start's hint has been shown, which keeps the hint out of the pictures the tests take; a
        # test of the first start gives a configuration folder of its own
        # (env={"XDG_CONFIG_HOME": ...}) or sets first_settings to None.
        self.first_settings = "keys-hint-shown = 1\n"
        os.environ.update(LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe")
        # The programs play their sound into the audio library's silent output, so that a
        # machine with no sound card or server runs them as a desktop would, with nothing said
        # about sound; a test of the sound itself names its own drivers.
        os.environ["ALSOFT_DRIVERS"] = os.environ.get("SELVANE_TEST_AUDIO_DRIVERS", "null")
        os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:halt_on_error=1")
        os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        os.environ.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" %
                              os.path.join(os.path.dirname(self.source), "lsan.supp"))

    def path(self, name):
        return os.path.join(self.tmp, name)

    def log(self, name):
        try:
            with open(self.path(name + ".log"), "rb") as f:
                return f.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""

    def program_env(self, base=None, extra=None):
        """The environment a program runs in: the user's locale, a private home, and the build's
        preload (SELVANE_PRELOAD) when extra asks for it."""
        env = dict(base or os.environ)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config)
        env.pop("XDG_PICTURES_DIR", None)
        env.update(extra or {})
        return env

    def cpu(self):
        """The CPU seconds of everything the test started: the progress of waits on the display."""
        return sum(p.cpu() for p in self.started)

    def wait_for(self, condition, what, budget=60.0, poll=TOOL_POLL):
        """Waits while the test's processes work: fails when they use no CPU for STALL seconds,
        or `budget` CPU seconds (and as many seconds) pass without the condition."""
        return wait_for(condition, what, self.cpu, STALL, budget, poll, budget or 0)

    def folder(self, name, images=IMAGES, link=False):
        """A fresh working folder holding copies of the image files; with link, hard links to
        the build's (cheaper: a test then replaces a file by removing it first, never writes into
        it)."""
        folder = self.path(name)
        os.makedirs(folder, exist_ok=True)
        for image in images:
            source = os.path.join(self.build, image)
            if not os.path.isfile(source):
                fail("the build has not made %s" % image)
            if link:
                try:
                    os.link(source, os.path.join(folder, image))
                    continue
                except OSError:
                    pass
            shutil.copy(source, folder)
        return folder

    def lone(self, program):
        """The built program in a folder of its own with no image files beside it."""
        folder = self.path("lone")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, program)
        if not os.path.exists(path):
            try:
                os.link(os.path.join(self.build, program), path)
            except OSError:
                shutil.copy(os.path.join(self.build, program), path)
        return path

    def display(self, screen="1280x1024x24", repeat=None, options=(), window_manager=False,
                default=True):
        """A private Xvfb. repeat (delay, interval) in ms is the keyboard's auto-repeat; without it
        the delay is a minute, so that a held key gives one press and one release: for tests that
        are not about the keys. The programs started after it use it unless default is False."""
        delay, interval = repeat or (60000, 40)
        d = Display(self, screen, ["-ardelay", str(delay), "-arinterval", str(interval)] +
                    list(options))
        if default:
            os.environ["DISPLAY"] = d.name
        if window_manager:
            d.start_window_manager()
        return d

    def free_display(self):
        """A display number no server runs on, held until the test ends (HeldNumber)."""
        held = HeldNumber()
        self.held.append(held)
        return held

    def _fork(self, path, argv, folder, env, streams, pass_fds=(), death_signal=signal.SIGKILL):
        """Starts the program with its standard streams as given: a path, an open descriptor, or
        None (closed), for descriptors 0, 1 and 2; pass_fds stay open in it. It gets
        death_signal when this process ends without its cleanup (see end_with_parent)."""
        parent = os.getpid()
        pid = os.fork()
        if pid == 0:
            try:
                os.setpgid(0, 0)
                end_with_parent(death_signal, parent)
                os.chdir(folder)
                # Each stream is opened and moved out of the way first, so that none lands on a
                # number another one is about to take.
                moved = []
                for fd, stream in enumerate(streams):
                    if stream is None:
                        moved.append(None)
                        continue
                    if isinstance(stream, str):
                        flags = os.O_RDONLY if fd == 0 else os.O_WRONLY | os.O_CREAT | os.O_TRUNC
                        stream = os.open(stream, flags, 0o644)
                    moved.append(fcntl.fcntl(stream, fcntl.F_DUPFD, 1000 + fd))
                for fd, source in enumerate(moved):
                    if source is None:
                        os.close(fd)
                    else:
                        os.dup2(source, fd)
                first = 3
                for fd in sorted(pass_fds) + [1 << 20]:
                    os.closerange(first, fd)
                    first = fd + 1
                for fd in pass_fds:
                    os.set_inheritable(fd, True)
                signal.signal(signal.SIGPIPE, signal.SIG_DFL)
                os.execve(path, argv, env)
            except BaseException as e:
                os.write(2, ("cannot start %s: %s\n" % (path, e)).encode())
            finally:
                os._exit(127)
        return pid

    def spawn(self, argv, log, env=None, pass_fds=()):
        """Starts a helper process (a server, a window manager) with its output in LOG.log; it is
        stopped when the test ends."""
        path = shutil.which(argv[0]) or argv[0]
        logfile = self.path(log + ".log")
        # A server or window manager is asked to end, so that it removes its own files.
        pid = self._fork(path, argv, self.tmp, env or os.environ, (os.devnull, logfile, logfile),
                         pass_fds, signal.SIGTERM)
        p = Program(self, log, pid, logfile, logfile, False)
        self.started.append(p)
        return p

    def reset_settings(self):
        """Puts the settings file back to what it is before a test's first start."""
        if os.path.lexists(self.settings_path) or os.path.isdir(self.settings_path):
            if os.path.isdir(self.settings_path) and not os.path.islink(self.settings_path):
                shutil.rmtree(self.settings_path)
            else:
                os.unlink(self.settings_path)
        if self.first_settings is not None:
            # Whole or not at all, for a program starting beside this one.
            with open(self.settings_path + ".new", "w") as f:
                f.write(self.first_settings)
            os.replace(self.settings_path + ".new", self.settings_path)

    def start(self, program, folder, *args, name=None, env=None, trace=False, preload=True,
              streams=None, tag=None, keep_settings=False):
        """Starts the program (a name in the build folder, or a path) in the folder, invoked as
        `name` (default the program's file name) with the arguments, as a user would start it
        there; trace=True sets SELVANE_TRACE=1. Its output goes to TAG.out and TAG.err, TAG being
        the name's last part unless given; streams replaces (stdin, stdout, stderr) (None closes
        one). The settings are reset first unless keep_settings is set (a test of the settings)."""
        if not keep_settings and os.path.isdir(os.path.dirname(self.settings_path)):
            self.reset_settings()
        path = program if "/" in program else os.path.join(self.build, program)
        name = name or os.path.basename(program)
        tag = tag or os.path.basename(name) or "program"
        out, err = self.path(tag + ".out"), self.path(tag + ".err")
        extra = dict(env or {})
        if trace:
            extra["SELVANE_TRACE"] = "1"
        if preload and os.environ.get("SELVANE_PRELOAD"):
            extra["LD_PRELOAD"] = os.environ["SELVANE_PRELOAD"]
        streams = streams or (os.devnull, out, err)
        for s in (out, err):
            open(s, "wb").close()
        pid = self._fork(path, [name] + [str(a) for a in args], folder,
                         self.program_env(extra=extra), streams)
        p = Program(self, tag, pid, out, err, trace)
        self.started.append(p)
        return p

    def run_program(self, program, folder, *args, name=None, env=None, streams=None,
                    stall=RUN_STALL, budget=60.0):
        """Runs the program to its end, as start does. It is stopped, with the status "hung",
        once it has used no CPU for `stall` seconds (it waits on something that never comes) or
        used more than `budget` CPU seconds; a program that works slowly on a busy machine is let
        finish. Returns a Result."""
        return self.run_programs([dict(program=program, folder=folder, args=args, name=name,
                                       env=env, streams=streams)], 1, stall, budget)[0]

    def run_programs(self, jobs, at_once=4, stall=RUN_STALL, budget=60.0):
        """Runs the jobs (each a dict of run_program's arguments: program, folder, args, ...),
        `at_once` of them side by side, each under run_program's limits; returns their Results
        in order."""
        results = [None] * len(jobs)
        waiting = list(enumerate(jobs))
        running = []
        while waiting or running:
            while waiting and len(running) < at_once:
                i, job = waiting.pop(0)
                job = dict(job)
                p = self.start(job.pop("program"), job.pop("folder"), *job.pop("args", ()),
                               tag="run-%d" % i, **job)
                running.append([i, p, time.monotonic(), p.cpu(), time.monotonic(), p.cpu()])
            for entry in list(running):
                i, p, began, cpu0, moved, last = entry
                if not p.ended():
                    now = p.cpu()
                    if now != last:
                        entry[4], entry[5] = time.monotonic(), now
                    if now - cpu0 <= budget and time.monotonic() - entry[4] <= stall:
                        continue
                    hung = "\n(stopped after %.1f s, %.1f CPU seconds: %s)" % (
                        time.monotonic() - began, now - cpu0, thread_states(p.pid))
                    os.kill(p.pid, signal.SIGKILL)
                    wait_for(p.ended, "%s could not be stopped" % p.tag, lambda: 0)
                    status = "hung"
                else:
                    status, hung = p.status(), ""
                results[i] = Result(status, p.out(), p.err() + hung, p.peak_kb(),
                                    time.monotonic() - began)
                running.remove(entry)
                self.started.remove(p)
            time.sleep(POLL)
        return results

    def cleanup(self):
        # Each process is still a child of this one until it is reaped here, so its number
        # cannot have gone to another process meanwhile.
        for p in reversed(self.started):
            if not p.ended():
                try:
                    os.kill(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.started):
            end = time.monotonic() + 10
            while not p.ended() and time.monotonic() < end:
                time.sleep(0.02)
            if not p.ended():
                os.kill(p.pid, signal.SIGKILL)
                os.waitpid(p.pid, 0)
        for held in self.held:
            held.release()
        if os.environ.get("SELVANE_TEST_KEEP"):
            print("kept " + self.tmp)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)


_PR_SET_PDEATHSIG = 1


def end_with_parent(signum, parent):
    """In a child just forked from PARENT: has the kernel send it SIGNUM when the parent ends.
    The programs and servers a test starts run in process groups of their own, so a stop of the
    test's group does not reach them, and a test killed outright (SIGKILL: a runner's hard stop)
    runs no cleanup; without this they would go on drawing, unowned, until the machine stops."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(_PR_SET_PDEATHSIG, int(signum), 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_PDEATHSIG)")
    # The parent may have ended before the request was made.
    if os.getppid() != parent:
        os._exit(127)


def _stop(signum, frame):
    raise SystemExit(128 + signum)


def run(body, usage="", arguments=0):
    """Runs the test body with a Test; exits 0 when it passes, 1 on a Failure (printed as its FAIL
    line), 2 on a wrong command line. A CTest timeout or Ctrl-C still stops what it started."""
    for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signum, _stop)
    test = Test(sys.argv, usage, arguments)
    status = 0
    try:
        body(test)
    except Failure as e:
        print("FAIL: %s" % e, file=sys.stderr, flush=True)
        status = 1
    finally:
        test.cleanup()
    sys.exit(status)


def hold_display():
    """`python3 driver.py hold-display`: holds a free display number (HeldNumber), prints it, and
    keeps it until this process is stopped; for the shell tests."""
    held = HeldNumber()
    try:
        print(held.number, flush=True)
        while True:
            signal.pause()
    finally:
        held.release()


def run_limited(args):
    """`python3 driver.py run [--stall S] [--budget B] PROGRAM [ARGUMENT...]`: runs the program
    with the build's preload (SELVANE_PRELOAD) and the standard streams this process was given
    (closed ones stay closed), as Test.run_program does; exits with its status, or 124 when it
    was stopped for making no progress (S seconds without CPU, default RUN_STALL) or using more
    than B CPU seconds (default 60). The shell tests' one way to run a program under a limit."""
    stall, budget = RUN_STALL, 60.0
    while args[:1] in (["--stall"], ["--budget"]):
        if args[0] == "--stall":
            stall = float(args[1])
        else:
            budget = float(args[1])
        args = args[2:]
    if not args:
        print("usage: driver.py run [--stall S] [--budget B] PROGRAM [ARGUMENT...]",
              file=sys.stderr)
        sys.exit(2)
    env = dict(os.environ)
    if env.get("SELVANE_PRELOAD"):
        env["LD_PRELOAD"] = env["SELVANE_PRELOAD"]
    parent = os.getpid()
    pid = os.fork()
    if pid == 0:
        try:
            end_with_parent(signal.SIGKILL, parent)
            os.closerange(3, 1 << 20)
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            os.execve(shutil.which(args[0]) or args[0], args, env)
        finally:
            os._exit(127)
    state = {"status": None, "cpu": 0.0}

    def ended():
        state["cpu"] = cpu_seconds(pid) or state["cpu"]
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            state["status"] = os.waitstatus_to_exitcode(status)
        return done

    began = time.monotonic()
    try:
        wait_for(ended, "", lambda: state["cpu"], stall, budget)
    except Failure as e:
        # Said where the program's own messages go, so that a test that shows them shows why.
        said = "driver.py run: stopped %s after %.1f s, %.1f CPU seconds%s; its threads: %s" % (
            args[0], time.monotonic() - began, state["cpu"], e, thread_states(pid))
        try:
            os.write(2, (said + "\n").encode())
        except OSError:
            pass
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        sys.exit(124)
    code = state["status"]
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signum, _stop)
    if sys.argv[1:] == ["hold-display"]:
        hold_display()
    elif sys.argv[1:2] == ["run"]:
        run_limited(sys.argv[2:])
    else:
        print("usage: %s hold-display | run [--stall S] [--budget B] PROGRAM [ARGUMENT...]" %
              sys.argv[0], file=sys.stderr)
        sys.exit(2)
