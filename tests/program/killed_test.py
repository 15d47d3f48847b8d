"""A test killed outright (SIGKILL: a runner's hard stop, the machine's memory killer) runs no
cleanup; what it started must end all the same: the program it drove, the display server under
it, a program run under the shell tests' limit. The test here runs another copy of itself as that
test, waits until its processes run, kills it and waits until they are gone."""

import os
import signal
import sys

import driver
from driver import fail, note


def started_at(pid):
    """The process's start time (clock ticks since boot), None once it has ended (a zombie has
    ended: only its parent, now gone, could reap it)."""
    fields = driver.stat_fields(pid)
    return None if fields is None or fields[0] in (b"Z", b"X") else int(fields[19])


def killed(t):
    """The test that is killed: a display, the program on it and the overcast program under the
    limit of `driver.py run`; it writes their process numbers and waits to be killed."""
    d = t.display()
    p = t.start("selvane", t.folder("run"), trace=True)
    p.wait_ticks(1)
    limited = t.spawn([sys.executable, "-B", driver.__file__, "run", "--budget", "600",
                       os.path.join(t.build, "selvane-overcast")], log="limited", env=d.env)
    with open(t.args[1] + ".new", "w") as f:
        f.write("%d %d %d\n" % (d.xvfb.pid, p.pid, limited.pid))
    os.replace(t.args[1] + ".new", t.args[1])
    while True:
        signal.pause()


def body(t):
    if t.args[:1] == ["killed"]:
        killed(t)
        return
    numbers = t.path("numbers")
    inner = t.spawn([sys.executable, "-B", os.path.abspath(__file__), t.build, "killed", numbers],
                    log="killed")
    t.wait_for(lambda: os.path.exists(numbers) or inner.ended(), "the killed test did not start")
    if inner.ended():
        fail("the killed test ended by itself: %s" % t.log("killed"))
    pids = [int(n) for n in open(numbers).read().split()]
    # The limited run's own program: the one child of `driver.py run`.
    t.wait_for(lambda: children(pids[2]), "driver.py run started no program")
    pids += children(pids[2])
    names = ["Xvfb", "selvane", "driver.py run", "selvane-overcast under driver.py run"]
    since = {pid: started_at(pid) for pid in pids}
    note("killing the test (SIGKILL); running: %s" % ", ".join(names))
    os.kill(inner.pid, signal.SIGKILL)

    def alive():
        return [pid for pid in pids if since[pid] is not None and started_at(pid) == since[pid]]

    def their_cpu():
        return sum(driver.cpu_seconds(pid) or 0.0 for pid in alive())

    try:
        driver.wait_for(lambda: not alive(),
                        lambda: "still running after the test was killed: %s" %
                        ", ".join(names[pids.index(pid)] for pid in alive()),
                        their_cpu, budget=30.0)
    finally:
        for pid in alive():
            os.kill(pid, signal.SIGKILL)


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(n) for n in f.read().split()]
    except OSError:
        return []


driver.run(body, "[killed NUMBERS-FILE]", arguments=None)
