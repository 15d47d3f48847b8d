# The program as a screensaver hack. "alone": a helper makes the window the daemon would (a GL
# visual, override-redirect, mapped) and reports every window made or mapped after it; `selvane
# --root` with XSCREENSAVER_WINDOW draws the scene there, makes and maps no window of its own,
# follows the window to a preview size and back, steers itself (the camera tours, boat 0 fires),
# and ends with status 0 on SIGTERM and when the window is destroyed; a window id that names
# nothing, a pixmap or a window whose visual has no GL gives one line and status 1. "daemon": the
# real xscreensaver daemon, run by an unprivileged user (nobody, with a home of its own, when the
# test runs as root, since the daemon launches no hacks as root), with selvane in its programs
# list: activated, the screen shows the scene; deactivated, the program ends. "settings": every
# command line that xscreensaver's settings can make from the installed settings file is one the
# program takes, and each look starts its program.
import os
import re
import shutil
import signal
import subprocess
import time

import driver
from driver import fail, note


def sky_share(picture, top=True):
    """The share of the top (or bottom) tenth of the picture that is sky blue (bright, and far
    bluer than red: the sea and the land are grey, green or a darker blue). The chase camera
    shows the sky at the top and the sea at the bottom; a picture drawn for another size than the
    window's shows only a part of that."""
    rgb, w = picture.rgb, picture.width
    rows = max(1, picture.height // 10)
    start = 0 if top else (picture.height - rows) * w * 3
    blue = sum(1 for i in range(start, start + rows * w * 3, 3)
               if rgb[i + 2] > 150 and rgb[i + 2] > rgb[i] + 40)
    return blue / (rows * w)


def shows_scene(picture, size):
    return ((picture.width, picture.height) == size and picture.colours() > 50 and
            sky_share(picture) > 0.5 and sky_share(picture, top=False) < 0.5)


def tree_cpu(root):
    """The CPU seconds of the process and all its descendants, those that ended included."""
    parents, seconds = {}, {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        fields = driver.stat_fields(int(pid))
        if fields is None:
            continue
        parents[int(pid)] = int(fields[1])
        # utime, stime, and the children's that were waited for: cutime, cstime.
        seconds[int(pid)] = sum(int(x) for x in fields[11:15]) / driver.CLOCK_TICKS

    def under(pid):
        while pid > 1:
            if pid == root:
                return True
            pid = parents.get(pid, 0)
        return False
    return sum(s for pid, s in seconds.items() if under(pid))


def root_window(d):
    return int(re.search(r"Window id: (0x[0-9a-f]+)", d.tool("xwininfo", "-root").decode())
               .group(1), 16)


def alone(t):
    # Screen 1 has only 8-bit visuals, which GLX does not draw on.
    d = t.display(screen="1024x768x24", options=("-screen", "1", "320x240x8"))
    run = t.folder("run")
    helper = os.path.join(t.build, "tests", "selvane-saver-window")

    def make(kind, *args, log):
        """Starts the helper; returns it and the id it made (None for "none")."""
        h = t.spawn([helper, kind] + [str(a) for a in args], log=log, env=d.env)
        def first_line():
            lines = t.log(log).split("\n")[:-1]
            return next((l for l in lines if re.match(r"(none|0x[0-9a-f]+)$", l)), None)
        line = t.wait_for(first_line, "the helper made no %s: %s" % (kind, t.log(log)),
                          budget=30)
        return h, (None if line == "none" else line)

    def reported(log):
        """The windows the helper saw made or mapped after its own (its log also holds what the
        GL library says on standard error: newer Mesa warns there)."""
        return [line for line in t.log(log).split("\n")
                if re.match(r"(created|mapped) 0x[0-9a-f]+$", line)]

    def wait_picture(win, size, what):
        """Waits for a drawn picture of the window at this size with the sky at its top and the
        sea at its bottom."""
        def shown():
            picture = d.shot(win)
            return picture if shows_scene(picture, size) else None
        return p.wait(shown, what, ticks=1500)

    note("--root draws in the window XSCREENSAVER_WINDOW names, and maps none of its own")
    owner, window = make("gl", 640, 480, log="saver")
    win = int(window, 16)
    # One view for the whole run, so that the sky is at the top of every picture.
    # A world whose chase view shows the sky above the sea from the first tick on.
    p = t.start("selvane", run, "--root", "--tour", "3600", trace=True,
                env={"XSCREENSAVER_WINDOW": window, "SELVANE_SEED": "42"})
    p.wait_ticks(10)
    first = wait_picture(win, (640, 480), "the window does not show the scene")
    first.save(t.path("saver-640x480.png"))
    note("the scene: %d colours, %.0f %% sky at the top, %.0f %% at the bottom" % (
        first.colours(), 100 * sky_share(first), 100 * sky_share(first, top=False)))
    if reported("saver"):
        fail("windows made or mapped besides the daemon's: %s" % reported("saver"))
    tops = d.tool("xwininfo", "-root", "-children").decode()
    children = re.findall(r"^\s+(0x[0-9a-f]+)", tops, re.M)
    if children != [window]:
        fail("top-level windows are %s, not the daemon's %s alone" % (children, window))

    note("the window shrunk to a preview's size and back is followed")
    for size in ((160, 120), (640, 480)):
        d.xdotool("windowsize", win, *size)
        picture = wait_picture(win, size, "the picture does not follow the window to %dx%d" % size)
        picture.save(t.path("saver-%dx%d.png" % size))
    if reported("saver"):
        fail("windows made or mapped besides the daemon's: %s" % reported("saver"))

    note("SIGTERM ends it with status 0 at once")
    p.wait_ticks(p.tick() + 10)
    began, cpu = time.monotonic(), p.cpu()
    os.kill(p.pid, signal.SIGTERM)
    # "At once" as the program's own work: a second of its CPU time, however busy the machine.
    p.wait_exit(status=0, budget=1.0)
    note("ended %.2f s (%.2f CPU s) after SIGTERM" % (time.monotonic() - began, p.cpu() - cpu))
    if re.search(r"X Error|X error|BadWindow|BadDrawable", p.err()):
        fail("X errors: %s" % p.err()[-1000:])

    note("--window-id: unattended, the camera tours the views and boat 0 fires now and then")
    # A seeded world, so that the run is the same every time: in some worlds boat 0 lies
    # capsized for a long while, and a capsized boat does not fire.
    q = t.start("selvane", run, "--window-id", str(win), "--tour", "1", "--delay", "100000",
                trace=True, env={"SELVANE_SEED": "42"})
    cameras = set()
    shots = q.wait(lambda: cameras.update(r["camera"] for r in q.records) or
                   (len(cameras) >= 4 and any(r.number("shells") > 0 for r in q.update())),
                   "no tour of the views and no shot", ticks=3000)
    last = q.last()
    note("cameras %s by tick %d" % (sorted(cameras), last.tick))
    if any(r.held for r in q.records) or last["free"] != "0":
        fail("something reached the keys or the free camera: %s" % last)

    note("the window destroyed: status 0, no X error")
    q.wait_ticks(q.tick() + 5)
    owner.stop()
    q.wait_exit(status=0)
    if re.search(r"X Error|X error|BadWindow|BadDrawable", q.err()):
        fail("X errors after the window went: %s" % q.err()[-1000:])

    note("--root without XSCREENSAVER_WINDOW draws on the root window")
    r = t.start("selvane", run, "--root", "--tour", "3600", trace=True,
                env={"SELVANE_SEED": "42"})
    root = root_window(d)
    wait_picture_root = lambda: d.shot(root) if d.shot(root).colours() > 50 else None
    r.wait(wait_picture_root, "the root window does not show the scene", ticks=1500)
    os.kill(r.pid, signal.SIGINT)
    r.wait_exit(status=0)

    note("windows that cannot be drawn on: one line, status 1")
    _, pixmap = make("pixmap", log="pixmap")
    _, plain = make("nogl", log="nogl")
    if plain is None:
        fail("the display offers no visual without GL")
    cases = (
        (("--window-id", "0x1ffffff0"), {}, "there is no such window"),
        (("--window-id", pixmap), {}, "it is not a window"),
        (("--window-id", plain), {}, "has no OpenGL"),
        (("--root",), {"XSCREENSAVER_WINDOW": "0x1ffffff0"}, "there is no such window"),
        (("--root",), {"XSCREENSAVER_WINDOW": "screen"}, "is not a window id"),
    )
    for args, env, reason in cases:
        result = t.run_program("selvane", run, *args, env=env)
        # Newer Mesa says on standard error that it found no GL for the window's visual
        # ("glx: failed to create drisw screen"); the program's own words are one line.
        lines = [line for line in result.err.strip().split("\n")
                 if not re.match(r"(glx|libGL|MESA)\b", line)]
        note("%s %s: %s, %s" % (" ".join(args), env or "", result.status,
                                 lines[-1] if lines else "nothing said"))
        if result.sanitizer_report():
            fail("%s: sanitizer report: %s" % (args, result.err[:2000]))
        if result.status != 1 or len(lines) != 1 or reason not in lines[0] or \
                not lines[0].startswith("selvane: "):
            fail("%s %s gave status %s and %r, not status 1 and one line saying %r" % (
                args, env, result.status, result.err[:500], reason))



def daemon(t):
    d = t.display(screen="800x600x24")
    as_root = os.geteuid() == 0
    # The program and its images in the test's own folder, which the daemon's user can reach
    # wherever the build is (a root's home, say), as an installed program is.
    programs = t.folder("saver-programs")
    selvane = os.path.join(programs, "selvane")
    shutil.copy2(os.path.join(t.build, "selvane"), selvane)
    home = t.path("saver-home")
    os.makedirs(home)
    hack_err = os.path.join(home, "hack.err")
    # What the hack gets besides what the daemon passes on: the trace, and in the sanitizer build
    # the preload and the sanitizers' options, which the daemon itself must not get.
    extra = ["SELVANE_TRACE=1", "SELVANE_SEED=42"]
    if os.environ.get("SELVANE_PRELOAD"):
        extra.append("LD_PRELOAD=" + os.environ["SELVANE_PRELOAD"])
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        value = os.environ.get(name, "")
        suppressions = re.search(r"suppressions=([^:]+)", value)
        if suppressions:
            copy = os.path.join(programs, os.path.basename(suppressions.group(1)))
            shutil.copy(suppressions.group(1), copy)
            value = value.replace(suppressions.group(1), copy)
        if value:
            extra.append("%s=%s" % (name, value))
    with open(os.path.join(home, ".xscreensaver"), "w") as f:
        f.write("mode: one\nselected: 0\ntimeout: 1:00:00\nlock: False\nfade: False\n"
                "unfade: False\nsplash: False\ndpmsEnabled: False\n"
                "programs: GL: %s %s --root 2>>%s \\n\n" % (" ".join(extra), selvane, hack_err))
    env = {"DISPLAY": d.name, "HOME": home, "PATH": "/usr/bin:/bin", "LIBGL_ALWAYS_SOFTWARE": "1",
           "GALLIUM_DRIVER": "llvmpipe"}
    command = ["xscreensaver", "-no-splash", "-verbose"]
    if as_root:
        # Into the test's folder and its own home, and no further.
        os.chmod(t.tmp, 0o711)
        os.chmod(programs, 0o755)
        for folder, _, files in os.walk(home):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                os.chown(name, 65534, 65534)
        command = ["setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups"] + command
        note("the daemon runs as nobody, with its home in %s" % home)
    daemon = t.spawn(["env", "-i"] + ["%s=%s" % kv for kv in env.items()] + command,
                     log="daemon", env=env)

    def hack_ticks():
        try:
            with open(hack_err, "rb") as f:
                return f.read().count(b"selvane: trace ")
        except OSError:
            return 0

    def progress():
        """The hack's ticks and the CPU time of the daemon and everything it started (its
        drawing process, the GL visual tool, the hack), which all work on a busy machine before
        the first tick."""
        return hack_ticks() + t.cpu() + tree_cpu(daemon.pid)

    def command_ok(*args):
        done = subprocess.run(["xscreensaver-command"] + list(args), env=d.tool_env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return done.returncode == 0

    note("xscreensaver-command -activate: the daemon starts selvane --root on its window")
    driver.wait_for(lambda: command_ok("-activate"), "the daemon does not answer: %s" %
                    t.log("daemon"), progress, budget=60)
    driver.wait_for(lambda: hack_ticks() >= 5, "the daemon did not start selvane: %s" %
                    t.log("daemon"), progress, budget=120)
    root = root_window(d)
    picture = driver.wait_for(lambda: (lambda p: p if shows_scene(p, (800, 600)) else None)(
        d.shot(root)), "the screen does not show the scene", progress, budget=1500)
    picture.save(t.path("daemon-screen.png"))
    note("the screen shows the scene: %d colours, %.0f %% sky at the top" % (
        picture.colours(), 100 * sky_share(picture)))

    def hacks():
        """The selvane processes running, by their executable."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.path.realpath("/proc/%s/exe" % pid) == os.path.realpath(selvane):
                    found.append(int(pid))
            except OSError:
                pass
        return found

    if not hacks():
        fail("no selvane process runs under the daemon")
    note("xscreensaver-command -deactivate: the program ends")
    if not command_ok("-deactivate"):
        fail("xscreensaver-command -deactivate failed: %s" % t.log("daemon"))
    # The program ends as soon as it sees the signal: within a few of its ticks.
    driver.wait_for(lambda: not hacks(), "selvane still runs after -deactivate", hack_ticks,
                    budget=100)
    with open(hack_err, "rb") as f:
        err = f.read().decode(errors="replace")
    other = [line for line in err.split("\n") if line and not line.startswith("selvane: trace ")]
    if other:
        fail("the program said, under the daemon: %s" % "\n".join(other)[:2000])
    if daemon.ended():
        fail("the daemon ended: %s" % t.log("daemon"))


def settings(t):
    import xml.etree.ElementTree as ElementTree

    t.display(screen="640x480x24")
    run = t.folder("run")
    source = os.path.dirname(os.path.dirname(t.source))
    path = os.path.join(source, "packaging", "selvane.screensaver.xml")
    saver = ElementTree.parse(path).getroot()
    if saver.get("name") != "selvane" or saver.get("gl") != "yes":
        fail("the settings file names %s, gl=%s" % (saver.get("name"), saver.get("gl")))
    command = [c.get("arg") for c in saver.iter("command")]
    if command != ["--root"]:
        fail("the settings file's command arguments are %s" % command)
    # Each setting's arguments at its ends and its default, and each choice's.
    lines = []
    for number in saver.iter("number"):
        for value in (number.get("low"), number.get("high"), number.get("default")):
            lines.append((number.get("arg").replace("%", value).split(), "selvane"))
    for option in saver.iter("option"):
        arg = option.get("arg-set")
        looks = re.findall(r"--look (\S+)", arg or "")
        lines.append(((arg or "").split(), looks[0] if looks else "selvane"))
    labels = [o.get("id") for o in saver.iter("option")]
    if len(labels) != 3:
        fail("the settings file offers %d looks, not the three" % len(labels))
    for args, program in lines:
        # The window that names nothing ends the run as soon as the line has been taken.
        result = t.run_program("selvane", run, "--root", *args, "--window-id", "0x1ffffff0")
        note("%s: status %s, %s" % (" ".join(args) or "(no arguments)", result.status,
                                    result.err.strip()))
        if result.status != 1 or not result.err.startswith(program + ": cannot draw in window"):
            fail("selvane --root %s: status %s, %r (expected %s to take it)" % (
                " ".join(args), result.status, result.err[:500], program))


def body(t):
    {"alone": alone, "daemon": daemon, "settings": settings}[t.args[0]](t)


driver.run(body, "alone | daemon | settings", arguments=1)
