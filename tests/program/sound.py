# The sound as a user hears it, recorded by the audio library's wave output and read against the
# trace: the shot starts as Space is pressed, the shell's splash comes as the shell enters the
# water, a splash far from the camera is quieter than a near one, M gives silence and M again
# sound, and the other two programs sound too. Then without sound (--no-sound, no working
# driver, a device that goes away) the program runs the same world, with at most one line said.
import array
import ctypes.util
import os
import struct

import driver
from driver import fail, note

SEED = "20261219"
BLOCK = 0.01  # seconds of sound per block of the envelope


def wave_conf(t, name, target):
    """An audio-library configuration that writes the program's sound to `target`."""
    conf = t.path(name + ".conf")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers = wave\n[wave]\nfile = %s\n" % target)
    return {"ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": conf}


def read_wave(path):
    """The envelope of a 32-bit float WAVE file: the largest magnitude in each BLOCK of time,
    over both channels. The chunks are read by hand (Python's wave takes no float data); a data
    size of 0, left by a device that was never closed, runs to the end of the file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail("%s is no WAVE file" % path)
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = at + 8
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[body:body + 16])
        elif kind == b"data":
            end = len(data) if size == 0 or body + size > len(data) else body + size
            samples = data[body:end]
            break
        at = body + size + (size & 1)
    if fmt is None or samples is None:
        fail("%s has no format or no data" % path)
    _, channels, rate, _, _, bits = fmt
    if bits != 32:
        fail("%s: %d bits a sample, not 32-bit float" % (path, bits))
    values = array.array("f")
    values.frombytes(samples[:len(samples) // 4 * 4])
    step = int(rate * BLOCK) * channels
    envelope = []
    for i in range(0, len(values) - step + 1, step):
        block = values[i:i + step]
        envelope.append(max(max(block), -min(block)))
    note("%s: %d channels at %d Hz, %.1f s" % (path, channels, rate, len(envelope) * BLOCK))
    return envelope


def level(envelope, start, end):
    """The loudest block between two times in seconds."""
    a, b = max(0, int(start / BLOCK)), min(len(envelope), int(end / BLOCK) + 1)
    return max(envelope[a:b]) if b > a else 0.0


def onset(envelope, start, end, above):
    """The time of the first block between start and end louder than `above`, or None."""
    for i in range(max(0, int(start / BLOCK)), min(len(envelope), int(end / BLOCK) + 1)):
        if envelope[i] > above:
            return i * BLOCK
    return None


class Clock:
    """The sound lines of the trace: each tick's position in the recording."""

    def __init__(self, p):
        self.at = {}
        for line in p.err().splitlines():
            if line.startswith("selvane: sound "):
                fields = dict(part.split("=", 1) for part in line.split()[2:])
                self.at[int(fields["tick"])] = float(fields["clock"])
        if not self.at:
            fail("the trace has no sound lines: %s" % p.err()[-1000:])

    def of(self, tick):
        later = [t for t in self.at if t >= tick]
        if not later:
            fail("no sound line at or after tick %d" % tick)
        return self.at[min(later)]


def shoot(p, d):
    """Space, then the shell's flight to its end: the tick of the press and the tick at which
    the trace shows no shell in flight any more."""
    mark = p.mark()
    d.key("space")
    pressed = p.wait_event("down:32", since=mark).tick
    p.wait(lambda: any(r.number("shells") >= 1 for r in p.since(mark)), "the shell flies")
    flying = p.mark()
    p.wait(lambda: any(r.number("shells") == 0 for r in p.since(flying)), "the shell comes down",
           ticks=400)
    freed = next(r.tick for r in p.since(flying) if r.number("shells") == 0)
    return pressed, freed


def white_pixels(picture):
    """Pixels at full white in the lower left of the view, where the sound's line is drawn."""
    n = 0
    for y in range(picture.height - 40, picture.height):
        row = picture.rgb[y * picture.width * 3:(y * picture.width + 320) * 3]
        n += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == b"\xff\xff\xff")
    return n


def shown(d, title):
    """The program's window once it is on the screen and drawn (a window found before it is
    mapped cannot be read yet)."""
    win = d.find_window(title)
    d.test.wait_for(lambda: "IsViewable" in d.tool("xwininfo", "-id", str(win)).decode(),
                    "window %d is never shown" % win)
    d.wait_drawn(win)
    return win


def heard_scene(t, d):
    wav = t.path("selvane.wav")
    env = dict(wave_conf(t, "selvane", wav), SELVANE_SEED=SEED)
    p = t.start("selvane", t.folder("run"), trace=True, env=env)
    win = shown(d, "selvane")
    d.focus(win)
    # A sailboat has no engine to hum under the splashes; the camera from above follows it.
    if p.last()["kind"] != "0":
        mark = p.mark()
        d.key("q")
        p.wait_event("down:113", since=mark)
    mark = p.mark()
    d.key("9")
    p.wait_event("down:57", since=mark)
    # The gun straight up: the shell comes down where it was fired, by the boat.
    d.keydown("s")
    p.wait(lambda: p.last().number("gunPitch") == 0, "S lowers the gun's pitch to 0")
    d.keyup("s")

    near_press, near_freed = shoot(p, d)
    note("near shot at tick %d, shell freed at tick %d" % (near_press, near_freed))

    # The free camera from where the view is, then far away over the sea.
    mark = p.mark()
    d.key("0")
    p.wait_event("down:48", since=mark)
    d.xdotool("mousemove", "--window", win, 300, 200)
    mark = p.mark()
    d.xdotool("click", "--repeat", "12", "--delay", "30", "5")
    p.wait(lambda: len(p.events("mouse-up:4", since=mark)) >= 12, "twelve wheel steps away")
    distance = p.last().numbers("orbit")[2]
    note("free camera %.1f units from the point it looks at" % distance)
    if distance < 40:
        fail("the wheel took the camera only %.1f units away" % distance)
    far_press, far_freed = shoot(p, d)
    note("far shot at tick %d, shell freed at tick %d" % (far_press, far_freed))

    # M: silence and a line on screen; M again: sound.
    before = d.shot(win)
    mark = p.mark()
    d.key("m")
    muted = p.wait_event("down:109", since=mark).tick
    d.wait_frames(win, 2)
    after = d.shot(win)
    if white_pixels(after) < white_pixels(before) + 30:
        fail("M shows no line on screen (%d white pixels, %d before)" % (
            white_pixels(after), white_pixels(before)))
    p.wait_ticks(muted + 60)
    mark = p.mark()
    d.key("m")
    unmuted = p.wait_event("down:109", since=mark).tick
    p.wait_ticks(unmuted + 60)
    d.key("Escape")
    p.wait_exit(status=1)

    clock = Clock(p)
    sound = read_wave(wav)
    # The sea plays under everything: its level is the floor the events stand out from.
    floor = level(sound, clock.of(near_press) - 1.0, clock.of(near_press) - 0.1)
    note("the sea before the shot: peak %.4f of full scale" % floor)
    if not 0.0 < floor < 0.1:
        fail("the sea is silent or loud before the shot: peak %.4f" % floor)

    pressed_at = clock.of(near_press)
    shot_at = onset(sound, pressed_at - 0.1, pressed_at + 1.0, max(0.05, 3 * floor))
    if shot_at is None:
        fail("no shot within a second of the press at %.2f s" % pressed_at)
    shot = level(sound, shot_at, shot_at + 0.2)
    note("shot at %.2f s, %.2f s after the press; peak %.3f" % (
        shot_at, shot_at - pressed_at, shot))
    # A few frames: the press is heard at the next frame or tick, and a tick of the loaded
    # machine's frame rate is what the trace's clock can tell.
    if not pressed_at - 0.05 <= shot_at <= clock.of(near_press + 3) + 0.1:
        fail("the shot starts at %.2f s, the press was at %.2f s" % (shot_at, pressed_at))
    if shot > 1.0:
        fail("the shot clips: peak %.3f" % shot)

    def splash(press, freed, what):
        # The shell enters the water a few ticks before the trace sees it freed at the floor,
        # and long after the shot has died away.
        start, end = clock.of(freed - 12), clock.of(freed) + 0.1
        if start - clock.of(press) < 0.9:
            fail("%s: the shell fell too soon after the shot to tell the two apart" % what)
        peak = level(sound, start, end)
        quiet = level(sound, start - 0.5, start - 0.05)
        note("%s splash: peak %.4f between %.2f and %.2f s; %.4f just before" % (
            what, peak, start, end, quiet))
        return peak, quiet

    near, near_before = splash(near_press, near_freed, "near")
    if near < 2 * near_before or near < 2 * floor:
        fail("no splash heard when the shell fell")
    far, _ = splash(far_press, far_freed, "far")
    if not far < near / 2:
        fail("the far splash (peak %.4f) is not quieter than the near one (%.4f)" % (far, near))

    # The press is handled before the next tick; the voices fade out over a few milliseconds.
    silent = level(sound, clock.of(muted + 1) + 0.1, clock.of(unmuted) - 0.05)
    back = level(sound, clock.of(unmuted) + 0.15, clock.of(unmuted + 50))
    note("muted: peak %.6f; after M again: %.4f" % (silent, back))
    if silent > 1e-5:
        fail("M did not silence the sound: peak %.6f" % silent)
    if back < 0.2 * floor:
        fail("M again did not bring the sound back: peak %.6f" % back)


def other_programs_sound(t, d):
    for program in ("selvane-overcast", "selvane-altsky"):
        wav = t.path(program + ".wav")
        p = t.start(program, t.folder(program), trace=True,
                    env=dict(wave_conf(t, program, wav), SELVANE_SEED=SEED))
        win = shown(d, program)
        d.focus(win)
        mark = p.mark()
        d.key("9")
        p.wait_event("down:57", since=mark)
        pressed, freed = shoot(p, d)
        d.key("Escape")
        p.wait_exit(status=1)
        clock = Clock(p)
        sound = read_wave(wav)
        floor = level(sound, clock.of(pressed) - 1.0, clock.of(pressed) - 0.1)
        shot = level(sound, clock.of(pressed) - 0.05, clock.of(pressed + 3) + 0.3)
        note("%s: the sea %.4f, the shot %.4f" % (program, floor, shot))
        if not 0.0 < floor < 0.1 or shot < max(0.05, 3 * floor):
            fail("%s does not sound as selvane does" % program)


def hanging_device(t):
    """An ALSA output that never opens: it writes into a FIFO that nobody reads, so opening it
    blocks for good. Returns its environment, or None without ALSA."""
    if ctypes.util.find_library("asound") is None:
        note("no ALSA library here: the device that never opens is left out")
        return None
    fifo = t.path("nobody-reads")
    os.mkfifo(fifo)
    conf = t.path("asoundrc")
    with open(conf, "w") as f:
        f.write('pcm.!default {\n type file\n slave.pcm "null"\n file "%s"\n format "raw"\n}\n'
                % fifo)
    return {"ALSOFT_DRIVERS": "alsa", "ALSA_CONFIG_PATH": "/usr/share/alsa/alsa.conf:" + conf}


def without_sound(t, d):
    """The same seed with sound, with --no-sound, with no driver that works, with a device that
    goes away and with one that never opens: the same boat, eye and target at the same tick,
    one line at most."""
    full = wave_conf(t, "full", "/dev/full")
    runs = [
        ("sound", (), {}, None),
        ("no-sound", ("--no-sound",), {}, None),
        ("no-driver", (), {"ALSOFT_DRIVERS": "nowhere"}, "no audio device could be opened"),
        ("gone", (), full, "the audio device went away"),
    ]
    hanging = hanging_device(t)
    if hanging is not None:
        runs.append(("hanging", (), hanging, "did not open within 10 seconds"))
    compared = 150
    seen = {}
    for tag, args, env, said in runs:
        folder = t.folder(tag)
        p = t.start("selvane", folder, *args, name="selvane", trace=True,
                    env=dict(env, SELVANE_SEED=SEED))
        win = shown(d, "selvane")
        d.focus(win)
        mark = p.mark()
        d.key("2")
        p.wait_event("down:50", since=mark)
        p.wait_ticks(compared)
        if said is not None:
            # A device given up on is given its time first, the program ticking on meanwhile.
            p.wait(lambda: said in p.err(), "%s: nothing said about the sound" % tag)
        d.key("Escape")
        p.wait_exit(status=1)
        record = next(r for r in p.records if r.tick == compared and r.event == "tick:0")
        seen[tag] = (record["eye"], record["target"], record["turn"], record["shells"])
        lines = [l for l in p.err().splitlines()
                 if not l.startswith("selvane: trace ") and not l.startswith("selvane: sound ")]
        note("%s: eye %s at tick %d; said %s" % (tag, record["eye"], compared, lines))
        if said is None and lines:
            fail("%s: the program said %s" % (tag, lines))
        if said is not None and (len(lines) != 1 or said not in lines[0] or
                                 not lines[0].startswith("selvane: no sound: ")):
            fail("%s: not one line saying '%s': %s" % (tag, said, lines))
    for tag in seen:
        if seen[tag] != seen["sound"]:
            fail("%s runs another world: %s, not %s" % (tag, seen[tag], seen["sound"]))


def body(t):
    d = t.display()
    heard_scene(t, d)
    other_programs_sound(t, d)
    without_sound(t, d)


driver.run(body)
