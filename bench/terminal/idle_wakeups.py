#!/usr/bin/env python3
"""Wake-ups of the real program while it waits idle on the entry screen, counted as the
voluntary context switches of all its threads (each wake-up of a blocked thread is one) over a
few seconds, in three set-ups: Autopilot on (the clock redraw is due every 0.8 s), Autopilot
off (nothing is due), and the ID timer on (the 18.2 Hz tick counts down). With --strace the
system calls of the same window are summarised too.
Usage: idle_wakeups.py BIN_DIR [--seconds N] [--strace]
"""
import argparse, fcntl, glob, os, pty, select, shutil, struct, subprocess, sys, tempfile, termios, time
from pty_reads import read_for, read_until

def switches(pid):
    total = {}
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            total[status] = int(fields["voluntary_ctxt_switches"])
        except (OSError, KeyError, ValueError):
            pass
    return total

def wakeups_per_second(pid, fd, seconds):
    before = switches(pid)
    t0 = time.monotonic()
    read_for(fd, seconds)  # keep the terminal drained meanwhile
    after = switches(pid)
    spent = time.monotonic() - t0
    woke = sum(after[t] - before.get(t, 0) for t in after)
    return woke / spent, len(after)

def strace_summary(pid, seconds):
    proc = subprocess.Popen(["strace", "-c", "-f", "-p", str(pid)], stderr=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, text=True)
    time.sleep(seconds)
    proc.send_signal(2)
    _, err = proc.communicate()
    return "\n".join("    " + l for l in err.splitlines() if l.strip())

def run(bin_dir, label, keys, seconds, with_strace):
    station = tempfile.mkdtemp(prefix="mx-idle-")
    try:
        subprocess.run([os.path.join(bin_dir, "marantix-setup"), "--station", station,
                        "--locator", "FN31pr"], check=True, stdout=subprocess.DEVNULL)
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(station)
            os.environ["TERM"] = "xterm-256color"
            os.execv("./marantix", ["./marantix"])
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        read_until(fd, b"Version 2.01", 20)
        read_for(fd, 0.3)
        os.write(fd, b" ")
        read_until(fd, b"CONTACT ENTRY", 60)
        read_for(fd, 1.0)
        for k in keys:
            os.write(fd, k)
            read_for(fd, 0.5)
        read_for(fd, 1.0)
        rate, threads = wakeups_per_second(pid, fd, seconds)
        print("%-28s %6.1f wake-ups/s  (%d threads)" % (label, rate, threads))
        if with_strace:
            print(strace_summary(pid, seconds))
        os.write(fd, b"\x1b")
        time.sleep(0.3)
        os.write(fd, b"Y")
        read_for(fd, 1.0)
        os.waitpid(pid, 0)
    finally:
        shutil.rmtree(station, ignore_errors=True)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--strace", action="store_true")
    a = ap.parse_args()
    run(a.bin, "Autopilot on", [], a.seconds, a.strace)
    run(a.bin, "Autopilot off", [b"\x1ba"], a.seconds, a.strace)
    run(a.bin, "Autopilot on, ID timer on", [b"\x1bt"], a.seconds, a.strace)

main()
