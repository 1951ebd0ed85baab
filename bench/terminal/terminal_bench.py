#!/usr/bin/env python3
"""Measures the real program on a pseudo-terminal of 80 x 25:
  - time from the key that leaves the logo to the entry screen (the log store opened),
  - bytes written to the terminal for one character typed in the call-sign field,
  - CPU used while the entry screen waits idle.
Usage: terminal_bench.py STATION_DIR [--idle-seconds N]
"""
import argparse, fcntl, os, pty, select, struct, sys, termios, time
from pty_reads import read_for, read_until

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("station")
    ap.add_argument("--idle-seconds", type=float, default=10.0)
    a = ap.parse_args()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(a.station)
        os.environ["TERM"] = "xterm-256color"
        os.execv("./marantix", ["./marantix"])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    read_until(fd, b"Version 2.01", 20)
    read_for(fd, 0.3)
    t0 = time.monotonic()
    os.write(fd, b" ")
    read_until(fd, "CONTACT ENTRY".encode(), 120)
    start_ms = (time.monotonic() - t0) * 1000
    read_for(fd, 1.5)  # the first clock redraws
    sizes = []
    for ch in b"W1AWXYZ":
        os.write(fd, bytes([ch]))
        sizes.append(len(read_for(fd, 0.25)))
    os.write(fd, b"\x7f" * 7)  # take the call back out
    read_for(fd, 0.5)
    c0 = cpu_seconds(pid)
    w0 = time.monotonic()
    read_for(fd, a.idle_seconds)
    idle = (cpu_seconds(pid) - c0) / (time.monotonic() - w0) * 100
    os.write(fd, b"\x1b")
    time.sleep(0.3)
    os.write(fd, b"Y")
    read_for(fd, 1.0)
    os.waitpid(pid, 0)
    print("entry screen after the logo key: %.1f ms" % start_ms)
    print("bytes per typed character: %s (max %d)" % (sizes, max(sizes)))
    print("idle CPU over %.0f s: %.3f %% of one core" % (a.idle_seconds, idle))

main()
