#!/usr/bin/env python3
"""Writes N synthetic contacts as ADIF, for filling a station's log through marantix-log import.
Usage: make_adif.py N FILE"""
import sys

def field(name, value):
    return "<%s:%d>%s" % (name, len(value), value)

n, path = int(sys.argv[1]), sys.argv[2]
bands = [("20M", "14.025"), ("40M", "7.025"), ("15M", "21.025"), ("80M", "3.525")]
with open(path, "w") as out:
    out.write("synthetic log\n<ADIF_VER:5>3.1.0<EOH>\n")
    for i in range(n):
        band, freq = bands[i % len(bands)]
        year = 1990 + (i // 336) % 30
        date = "%04d%02d%02d" % (year, (i // 28) % 12 + 1, i % 28 + 1)
        call = "K%d%s" % (i % 10, "".join(chr(65 + (i // 10 // 26 ** k) % 26) for k in range(3)))
        out.write(field("CALL", call) + field("QSO_DATE", date) +
                  field("TIME_ON", "%02d%02d" % ((i // 60) % 24, i % 60)) + field("BAND", band) +
                  field("FREQ", freq) + field("MODE", "CW") + field("RST_SENT", "599") +
                  field("RST_RCVD", "599") + field("TX_PWR", "100") + field("QSL_SENT", "N") + field("QSL_RCVD", "N") +
                  "<EOR>\n")
