"""Reading a program's pseudo-terminal for the terminal benchmarks."""
import os, select, time

def read_for(fd, seconds):
    """Everything the program writes in the next seconds (until it closes the terminal)."""
    out = b""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return out
        r, _, _ = select.select([fd], [], [], left)
        if r:
            try:
                out += os.read(fd, 65536)
            except OSError:
                return out

def read_until(fd, needle, timeout):
    """What the program writes until needle has come; ends the run after timeout seconds."""
    out = b""
    end = time.monotonic() + timeout
    while needle not in out:
        left = end - time.monotonic()
        if left <= 0:
            raise SystemExit("timed out waiting for %r" % needle)
        r, _, _ = select.select([fd], [], [], left)
        if r:
            out += os.read(fd, 65536)
    return out
