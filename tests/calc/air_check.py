#!/usr/bin/env python3
"""Checks `dravlin-calc --air` against the air figures worked out here on their own.

Nothing is shared with the program's code: this file reads the texts, rounds and
writes the numbers its own way (regular expressions, Python's float formatting and
exact decimals), following the published formulas. A few thousand readings are
drawn over the entry ranges (P 800..1200 mbar, T -10..60 C, RH 0..100 %, the ends
and RH 0 and 100 often), many written as a racer might type them ("1013.2abc",
" 1 013 .2", "1.0132E3", "50%", letters for no humidity). All of them go through
one CSV run; a sample also as single runs, whose last eight lines must be the
figures in order.

Usage: air_check.py PATH-TO-dravlin-calc
"""

import csv
import io
import math
import random
import re
import subprocess
import sys
from decimal import ROUND_HALF_EVEN, Decimal

NAMES = ["vapour", "dewpointc", "dewpointf", "grains", "density", "densityratio",
         "cfsae", "cfstd"]
READINGS = 4000
SINGLE_RUNS = 150

NUMBER = re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][+-]?\d+)?")


def lenient(text):
    """Blanks go wherever they stand; the longest leading number, else 0."""
    cleaned = re.sub(r"[ \t\n]", "", text)
    m = NUMBER.match(cleaned)
    if not m:
        return 0.0
    return float(m.group(0).replace("d", "e").replace("D", "e"))


def fifteen(v):
    """The value as 15 significant digits read back; 0 is written "0"."""
    if v == 0:
        return 0.0
    return float("%.14e" % v)


def four(v):
    """4-decimal text of the exact binary value, a tie to the even digit; "" for
    no value."""
    if v is None or not math.isfinite(v):
        return ""
    q = Decimal(v).quantize(Decimal("0.0001"), rounding=ROUND_HALF_EVEN)
    count = abs(q) * 10000
    if count > (2 ** 63 if q < 0 else 2 ** 63 - 1):
        return ""
    if q == 0:
        return "0"
    s = format(q, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return s


def figures(pressmb, tempc, humid):
    p, t, rh = lenient(pressmb), lenient(tempc), lenient(humid)
    es = fifteen(10 ** ((7.5 * t) / (237.3 + t) + 0.78571))
    e = fifteen((es * rh) / 100)

    dew_c = dew_f = None
    if e > 0:
        low = math.log10(e) - 0.78571
        if low != 7.5:
            dew_c = 237.3 * low / (7.5 - low)
            dew_f = dew_c * 1.8 + 32
    density = (p * 100 - 97.76 * e) / (287.0529 * (273.15 + t))
    dry = p - e
    grains = sae = std = None
    if dry > 0:
        grains = 7000 * 0.62198 * e / dry
        if (t + 273) / 298 >= 0:
            sae = 1.18 * (990 / dry) * math.sqrt((t + 273) / 298) - 0.18
        if (t * 1.8 + 492) / 520 >= 0:
            std = (1013.25 / dry) * math.sqrt((t * 1.8 + 492) / 520)
    return [four(v) for v in (e, dew_c, dew_f, grains, density, density / 1.225, sae, std)]


def typed(rng, value, decimals, extras):
    """A reading as a racer might type it."""
    plain = ("%.*f" % (decimals, value))
    if "." in plain:
        plain = plain.rstrip("0").rstrip(".") or "0"
    if plain == "-0":
        plain = "0"
    form = rng.randrange(10)
    if form == 0:
        return plain + rng.choice(extras)
    if form == 1:  # blanks anywhere, also inside the number
        cut = rng.randrange(len(plain) + 1)
        return " " + plain[:cut] + " " + plain[cut:] + "\t"
    if form == 2:
        return ("%.6E" % value).replace("E", rng.choice("EeDd"))
    if form == 3 and value >= 0:
        return "+" + plain
    return plain


def readings(rng):
    rows = []
    for i in range(READINGS):
        pick = rng.randrange(8)
        p = rng.choice([800.0, 1200.0]) if pick == 0 else rng.uniform(800, 1200)
        t = rng.choice([-10.0, 60.0, 0.0]) if pick == 1 else rng.uniform(-10, 60)
        rh = rng.choice([0.0, 100.0]) if rng.randrange(3) == 0 else rng.uniform(0, 100)
        pressmb = typed(rng, p, rng.choice([0, 1, 2, 3]), ["abc", " mb", "mbar", "hPa"])
        tempc = typed(rng, t, rng.choice([0, 1, 2]), ["C", " deg", "degC"])
        humid = typed(rng, rh, rng.choice([0, 1]), ["%", " % Rh", "x"])
        if rh == 0 and rng.randrange(4) == 0:
            humid = rng.choice(["", "dry", "abc", "-"])
        rows.append((pressmb, tempc, humid))
    return rows


def main():
    exe = sys.argv[1]
    rng = random.Random(25)
    rows = readings(rng)
    failures = []

    buf = io.StringIO()
    writer = csv.writer(buf, lineterminator="\n")
    writer.writerow(["pressmb", "tempc", "humid"])
    writer.writerows(rows)
    run = subprocess.run([exe, "--csv", "-", "--air", "--prevhcf", "1"], input=buf.getvalue(),
                         capture_output=True, text=True, check=False)
    if run.returncode != 0 or run.stderr:
        print("CSV run failed (%d): %s" % (run.returncode, run.stderr))
        return 1
    out = list(csv.reader(io.StringIO(run.stdout)))
    header, body = out[0], out[1:]
    if header[-8:] != NAMES or len(body) != len(rows):
        print("unexpected CSV output header %r, %d rows" % (header, len(body)))
        return 1
    for row, got in zip(rows, body):
        if got[:3] != list(row):
            failures.append("%r: passed through as %r" % (row, got[:3]))
        expected = figures(*row)
        if got[-8:] != expected:
            failures.append("%r: CSV %r, expected %r" % (row, got[-8:], expected))

    for row in rows[:SINGLE_RUNS]:
        run = subprocess.run([exe, "--pressmb", row[0], "--tempc", row[1], "--humid", row[2],
                              "--air"], capture_output=True, text=True, check=False)
        lines = run.stdout.split("\n")
        expected = ["%s=%s" % pair for pair in zip(NAMES, figures(*row))] + [""]
        if run.returncode != 0 or lines[-9:] != expected:
            failures.append("%r: single run %r, expected %r" % (row, lines[-9:], expected))

    # The lot must cover what it claims to.
    humidities = [lenient(r[2]) for r in rows]
    assert humidities.count(0.0) > 100 and humidities.count(100.0) > 100
    assert any(not re.fullmatch(r"[0-9.+-]+", r[0]) for r in rows)

    for f in failures[:20]:
        print(f)
    print("%d readings, %d single runs, %d disagreements"
          % (len(rows), SINGLE_RUNS, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
