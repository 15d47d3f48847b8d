# The remembered settings as a user meets them: a bad settings file of any kind starts the
# program with the defaults and one warning naming it; the window's size, place and full screen
# come back after a restart under a window manager, however the program ended (Esc, the window's
# close, SIGTERM, SIGINT); -geometry given on the command line wins; a settings folder that
# cannot be written gives one warning and the usual exit status.
import os
import signal

import driver
from driver import fail, note

DEFAULTS = (100, 100, 600, 400)


def read_settings(path):
    values = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, value = (part.strip() for part in line.split("=", 1))
                values[name] = int(value)
    return values


def lines_besides_trace(p):
    """What the program printed besides its trace lines and the sound's, which follow the ticks."""
    return [l for l in p.err().splitlines()
            if not l.startswith("selvane: trace ") and not l.startswith("selvane: sound ")]


def end_by_signal(p, number):
    os.kill(p.pid, number)
    driver.wait_for(p.ended, "%s did not end on signal %d" % (p.tag, number), p.cpu,
                    budget=120)
    if driver.SANITIZER_REPORT.search(p.err()):
        fail("%s: sanitizer report: %s" % (p.tag, p.err()[:3000]))
    if p.status() != 128 + number:
        fail("%s: signal %d gave status %s, not %d" % (p.tag, number, p.status(), 128 + number))


def bad_files(t, d, run):
    note("a bad settings file starts with the defaults and one warning naming it; never a hang")
    huge = "window-width = 700\n" + "#" * (2 << 20) + "\n"
    # What is good in a file counts, the defaults stand for the rest: (x, y, width, height).
    cut = (100, 100, 900, 400)
    cases = [
        ("fifo", None, "a FIFO", DEFAULTS),
        ("device", None, "a device", DEFAULTS),
        ("folder", None, "a folder", DEFAULTS),
        ("huge", huge, "larger than 65536 bytes", DEFAULTS),
        ("cut", "window-width = 900\nwindow-height = 7", "line 2 has no end", cut),
        ("binary", "\x00\x01\x02window-width\xff = 3\n\x89PNG\n", "line 1: unknown setting",
         DEFAULTS),
        ("unknown", "colour = blue\nwindow-y = 30\n", "unknown setting \"colour\"",
         (100, 30, 600, 400)),
        ("range", "window-width = 0\nwindow-height = 40000\nfull-screen = 7\n",
         "window-width = 0 is out of range 1 to 32767 (and 2 more)", DEFAULTS),
        ("number", "window-x = 1e3\n", "is not a whole number", DEFAULTS),
    ]
    started = []
    for tag, text, named, shown in cases:
        config = t.path("config-" + tag)
        path = os.path.join(config, "selvane", "settings")
        os.makedirs(os.path.dirname(path))
        if tag == "fifo":
            os.mkfifo(path)
        elif tag == "device":
            os.symlink("/dev/zero", path)
        elif tag == "folder":
            os.mkdir(path)
        else:
            with open(path, "w", encoding="latin-1") as f:
                f.write(text)
        # Side by side, each with a settings folder of its own.
        p = t.start("selvane", run, name="selvane-" + tag, env={"XDG_CONFIG_HOME": config},
                    trace=True, keep_settings=True)
        started.append((tag, path, named, shown, p))
    for tag, path, named, shown, p in started:
        p.wait_ticks(3)
        win = d.find_window("selvane-" + tag)
        if d.geometry(win) != shown:
            fail("%s: the window is at %s, not %s" % (tag, d.geometry(win), shown))
        warnings = lines_besides_trace(p)
        expected = 'selvane-%s: settings file "%s": ' % (tag, path)
        if len(warnings) != 1 or not warnings[0].startswith(expected) or named not in warnings[0]:
            fail("%s: not one warning naming the file and '%s': %r" % (tag, named, warnings))
    for tag, path, named, shown, p in started:
        end_by_signal(p, signal.SIGTERM)
        # What it found there is replaced by good settings, the window's (a folder stays).
        if tag == "folder":
            continue
        if not os.path.isfile(path) or os.path.islink(path):
            fail("%s: no settings file written over the bad one" % tag)
        values = read_settings(path)
        if (values["window-x"], values["window-y"], values["window-width"],
                values["window-height"]) != shown or values["full-screen"] != 0:
            fail("%s: the written settings are %r" % (tag, values))


def round_trip(t, d, run):
    note("size and place come back after a restart; SIGTERM writes them")
    p = t.start("selvane", run, "-geometry", "700x500+60+70", trace=True, keep_settings=True)
    win = d.find_window("selvane")
    p.wait_ticks(3)
    first = d.geometry(win)
    if first[2:] != (700, 500):
        fail("-geometry 700x500+60+70 gave a window at %s" % (first,))
    end_by_signal(p, signal.SIGTERM)
    values = read_settings(t.settings_path)
    if (values["window-width"], values["window-height"], values["window-x"],
            values["window-y"]) != (700, 500, 60, 70):
        fail("SIGTERM wrote %r, not 700x500 at the frame's 60,70" % values)

    p = t.start("selvane", run, trace=True, keep_settings=True)
    win = d.find_window("selvane")
    p.wait_ticks(3)
    if d.geometry(win) != first:
        fail("restarted, the window is at %s, not %s where it was" % (d.geometry(win), first))
    if lines_besides_trace(p):
        fail("the program's own settings gave messages: %r" % lines_besides_trace(p))

    note("full screen comes back too, and leaving it gives the remembered window back")
    d.activate(win)
    mark = p.mark()
    d.key(d.physical("F11"))
    p.wait_event("special-up:11", since=mark)
    screen = (0, 0, 1280, 1024)
    t.wait_for(lambda: d.geometry(win) == screen, "F11 did not fill the screen", budget=120)
    d.key("Escape")
    p.wait_exit(status=1)
    if read_settings(t.settings_path)["full-screen"] != 1:
        fail("Esc in full screen wrote %r" % read_settings(t.settings_path))

    p = t.start("selvane", run, trace=True, keep_settings=True)
    win = d.find_window("selvane")
    p.wait_ticks(3)
    t.wait_for(lambda: d.geometry(win) == screen, "the restart is not in full screen: %s" %
               (d.geometry(win),), budget=120)
    d.activate(win)
    mark = p.mark()
    d.key(d.physical("F11"))
    p.wait_event("special-up:11", since=mark)
    t.wait_for(lambda: d.geometry(win) == first, "leaving full screen gave %s, not %s" % (
        d.geometry(win), first), budget=120)
    note("closing the window writes them (status 0)")
    d.tool(os.path.join(t.build, "tests", "selvane-close-window"), str(win))
    p.wait_exit(status=0)
    values = read_settings(t.settings_path)
    if values["full-screen"] != 0 or (values["window-width"], values["window-x"]) != (700, 60):
        fail("the close wrote %r" % values)

    note("-geometry wins for the parts it gives; SIGINT writes the settings too")
    p = t.start("selvane", run, "-geometry", "+10+20", trace=True, keep_settings=True)
    win = d.find_window("selvane")
    p.wait_ticks(3)
    # The frame's corner is where -geometry puts it; the size is the remembered one.
    shown = d.geometry(win)
    if shown[2:] != (700, 500) or read_settings(t.settings_path)["window-x"] != 60:
        fail("-geometry +10+20 over remembered 700x500+60+70 gave %s" % (shown,))
    end_by_signal(p, signal.SIGINT)
    values = read_settings(t.settings_path)
    if (values["window-x"], values["window-y"], values["window-width"]) != (10, 20, 700):
        fail("SIGINT wrote %r" % values)


def unwritable(t, d, run):
    note("a settings folder that cannot be written: one warning, the usual status")
    config = t.path("config-unwritable")
    os.makedirs(config)
    with open(os.path.join(config, "selvane"), "w") as f:
        f.write("a file where the folder should be\n")
    p = t.start("selvane", run, name="selvane-unwritable", env={"XDG_CONFIG_HOME": config},
                trace=True, keep_settings=True)
    win = d.find_window("selvane-unwritable")
    p.wait_ticks(3)
    d.activate(win)
    d.key("Escape")
    p.wait_exit(status=1)
    warnings = lines_besides_trace(p)
    path = os.path.join(config, "selvane", "settings")
    if len(warnings) != 1 or 'settings file "%s": cannot be written' % path not in warnings[0]:
        fail("not one warning naming %s: %r" % (path, warnings))


def body(t):
    run = t.folder("run")
    d = t.display()
    bad_files(t, d, run)
    d.start_window_manager()
    round_trip(t, d, run)
    unwritable(t, d, run)


driver.run(body)
