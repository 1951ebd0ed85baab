#!/usr/bin/env python3
"""The whole program against a TNC: a pseudo-terminal on COM2 of a fresh station sends needed
DX spots ("DX de" lines for calls nobody has worked) at a set rate while the operator types in
the call-sign field, with the spot chime on (the default) and the packet data display on (F8).
Reported per run: lines lost (sent but never drawn), the time from a line's CR leaving the TNC
to the line on the screen, the time from a key to its echo, and the time from F7 to the spot
list while the chimes of a burst sound. Several program builds given are run side by side, interleaved at each rate.
Usage: tnc_stream_bench.py BIN_DIR [BIN_DIR ...] [--rates 960,3840] [--lines N] [--burst]
"""
import argparse, fcntl, os, pty, select, shutil, struct, subprocess, sys, tempfile, termios
import threading, time, tty

def token(i):
    # Four letters that all differ from the previous line's at the same places (so the screen
    # update writes them as one run), and never Q (the key typed).
    digits = [(i // 25 ** k) % 25 for k in range(4)]
    return "".join("ABCDEFGHIJKLMNOPRSTUVWXYZ"[(d + i) % 25] for d in digits)

def spot_line(i):
    call = "JA1" + token(i)[:3]
    line = "DX de W3LPL:     14025.0  %s" % call
    line = line.ljust(39) + "#" + token(i) + " up 2"
    return line.ljust(70) + "1234Z"

class Terminal:
    """The program's terminal: everything it draws, with the time each piece arrived."""
    def __init__(self, fd):
        self.fd, self.lock, self.chunks, self.stop = fd, threading.Lock(), [], False
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while not self.stop:
            r, _, _ = select.select([self.fd], [], [], 0.05)
            if r:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return
                with self.lock:
                    self.chunks.append((time.monotonic(), data))

    def text(self):
        with self.lock:
            return b"".join(d for _, d in self.chunks)

    def first_after(self, needle, since, timeout):
        """Time at which needle was first drawn after `since`, or None."""
        end = time.monotonic() + timeout
        while True:
            with self.lock:
                chunks = [c for c in self.chunks if c[0] >= since]
            buf = b""
            for t, d in chunks:
                buf += d
                if needle in buf:
                    return t
            if time.monotonic() > end:
                return None
            time.sleep(0.001)

    def quiet(self, seconds, limit):
        """Waits until nothing has been drawn for `seconds` (at most `limit`)."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            with self.lock:
                last = self.chunks[-1][0] if self.chunks else 0
            if time.monotonic() - last >= seconds:
                return
            time.sleep(0.05)

    def index(self):
        """What was drawn as one text, with the arrival time of each piece's first byte."""
        with self.lock:
            chunks = list(self.chunks)
        starts, buf = [], b""
        for t, d in chunks:
            starts.append((len(buf), t))
            buf += d
        return buf, starts

    def wait_for(self, needle, timeout):
        if self.first_after(needle, 0, timeout) is None:
            raise SystemExit("timed out waiting for %r" % needle)

def make_station(bin_dir, tnc_slave):
    station = tempfile.mkdtemp(prefix="mx-tnc-")
    subprocess.run([os.path.join(bin_dir, "marantix-setup"), "--station", station,
                    "--locator", "FN31pr"], check=True, stdout=subprocess.DEVNULL)
    config = os.path.join(station, "CONFIG.REC")
    with open(config, "r+b") as f:
        f.seek(164)  # TncEnabled; TncPort is 2 in the default settings
        f.write(b"\x01")
    os.symlink(tnc_slave, os.path.join(station, "COM2"))
    return station

def run(bin_dir, rate, lines, burst):
    master, slave = pty.openpty()
    tty.setraw(slave)
    tnc_slave = os.ttyname(slave)
    station = make_station(bin_dir, tnc_slave)
    absorb_stop = False
    def absorb():  # what the program sends to the TNC
        while not absorb_stop:
            r, _, _ = select.select([master], [], [], 0.05)
            if r:
                try:
                    os.read(master, 4096)
                except OSError:
                    return
    absorber = threading.Thread(target=absorb, daemon=True)
    absorber.start()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(station)
        os.environ["TERM"] = "xterm-256color"
        os.execv("./marantix", ["./marantix"])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    term = Terminal(fd)
    try:
        term.wait_for(b"Version 2.01", 20)
        time.sleep(0.3)
        os.write(fd, b" ")
        term.wait_for(b"CONTACT ENTRY", 60)
        time.sleep(2.0)  # the TNC set-up sequence runs on timing alone
        os.write(fd, b"\x1b[19~")  # F8: the packet data display
        term.wait_for(b"PACKET DATA DISPLAY", 5)
        time.sleep(0.5)

        sent, echoes = {}, []
        def link():
            start = time.monotonic()
            if burst:  # all lines in one write
                data = b"".join((spot_line(i) + "\r\n").encode() for i in range(lines))
                t = time.monotonic()
                os.write(master, data)
                for i in range(lines):
                    sent[i] = t
                return
            n = 0
            for i in range(lines):
                for b in (spot_line(i) + "\r\n").encode():
                    due = start + n / rate
                    while time.monotonic() < due:
                        time.sleep(max(0, min(due - time.monotonic(), 0.002)))
                    os.write(master, bytes([b]))
                    n += 1
                    if b == 13:
                        sent[i] = time.monotonic()
        sender = threading.Thread(target=link)
        sender.start()
        # The operator types Q and takes it back again, four times a second, while spots arrive.
        while sender.is_alive():
            t = time.monotonic()
            os.write(fd, b"Q")
            seen = term.first_after(b"Q", t, 5)
            echoes.append((seen - t) * 1000 if seen is not None else float("inf"))
            time.sleep(0.12)
            os.write(fd, b"\x7f")
            time.sleep(0.12)
        sender.join()
        term.quiet(2.0, 30)
        buf, starts = term.index()
        latencies, lost = [], 0
        for i in range(lines):
            at = buf.find(("#" + token(i)).encode())
            if at < 0:
                lost += 1
                continue
            end = at + 5  # the token is on screen once its last byte has arrived
            seen = max(t for off, t in starts if off < end)
            latencies.append((seen - sent[i]) * 1000)
        # F7 while the chimes of a new burst of needed spots sound.
        os.write(master, b"".join((spot_line(1000 + i) + "\r\n").encode() for i in range(4)))
        time.sleep(0.2)
        t = time.monotonic()
        os.write(fd, b"\x1b[18~")  # F7: the spot list
        f7 = term.first_after(b"NEED", t, 10)
        f7_ms = (f7 - t) * 1000 if f7 else float("inf")
        time.sleep(0.3)
        os.write(fd, b"\x1b")
        time.sleep(0.3)
    finally:
        os.write(fd, b"\x1b")
        time.sleep(0.3)
        os.write(fd, b"Y")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            done, _ = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            time.sleep(0.05)
        else:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
        term.stop = True
        absorb_stop = True
        os.close(master)
        os.close(slave)
        shutil.rmtree(station, ignore_errors=True)
    def span(v):  # inf: nothing came within 5 s
        return "%6.1f-%6.1f ms (median %6.1f, n=%d)" % (min(v), max(v), sorted(v)[len(v) // 2], len(v)) if v else "none"
    what = "burst" if burst else "%5d B/s" % rate
    print("%-28s %s: %3d of %3d lost; CR->screen %s; key echo %s; F7 %.0f ms" %
          (bin_dir[-28:], what, lost, lines, span(latencies), span(echoes), f7_ms))
    sys.stdout.flush()

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bins", nargs="+")
    ap.add_argument("--rates", default="960,3840")
    ap.add_argument("--lines", type=int, default=60)
    ap.add_argument("--burst", type=int, default=4, help="lines in one write (0: none)")
    a = ap.parse_args()
    for rate in [int(r) for r in a.rates.split(",")]:
        for b in a.bins:
            run(b, rate, a.lines, False)
    if a.burst:
        for b in a.bins:
            run(b, 0, a.burst, True)

main()
