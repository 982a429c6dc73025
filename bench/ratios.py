#!/usr/bin/env python3
"""Runs tavn_bench and prints, per case, layout and level, how many times
faster the library is than the plain scalar baseline of the same case in the
same run (the baseline's time over the library's).

Names: <family>/<sampler>/<input>/<layout>/<LEVEL> for the library,
<family>/<sampler>/<input>/plain for the baseline. A library case's label is
the level whose table it ran on: its ratio stands in that level's column,
with the level its name asked for beside it where the two differ.

usage: bench/ratios.py BUILD/bench/tavn_bench [benchmark args...]
(--benchmark_min_time=0.05 unless given)
"""
import json
import os
import re
import subprocess
import sys


def read_levels():
    """The level names of simd/levels.h, lowest first."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "simd", "levels.h")
    with open(path) as f:
        names = re.findall(r"^ *X\(([A-Z0-9]+),", f.read(), re.M)
    if not names:
        sys.exit("no level in " + path)
    return tuple(names)


LEVELS = read_levels()
LAYOUTS = ("interleaved", "transposed")


def split(name):
    """(case, layout, level) of a benchmark name; layout and level None for a baseline."""
    parts = name.split("/")
    if len(parts) == 4 and parts[3] == "plain":
        return "/".join(parts[:3]), None, None
    if len(parts) == 5 and parts[3] in LAYOUTS and parts[4] in LEVELS:
        return "/".join(parts[:3]), parts[3], parts[4]
    sys.exit("ratios.py: %r is not <family>/<sampler>/<input>/<layout>/<LEVEL> or .../plain" % name)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__.strip())
    if not any(a.startswith("--benchmark_min_time") for a in args):
        args.append("--benchmark_min_time=0.05")
    out = subprocess.run(args + ["--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") != "aggregate" or b.get("aggregate_name") == "median"]
    base, lib = {}, {}
    for b in runs:
        case, layout, level = split(b.get("run_name", b["name"]))
        if b.get("error_occurred"):
            sys.exit("ratios.py: %s failed: %s" % (b["name"], b.get("error_message", "")))
        if level is None:
            base[case] = b["real_time"]
        else:
            ran = b.get("label", "")
            if ran not in LEVELS:
                sys.exit("ratios.py: %s does not say which level it ran on (label %r)" % (b["name"], ran))
            lib[(case, layout, level)] = (b["real_time"], ran)
    missing = sorted({case for case, _, _ in lib if case not in base})
    if missing:
        sys.exit("ratios.py: no plain baseline for " + ", ".join(missing))
    rows = {}
    for (case, layout, level), (t, ran) in lib.items():
        cell = "%.1fx" % (base[case] / t) + ("" if ran == level else " (asked " + level + ")")
        row = rows.setdefault((case, layout), {})
        row[ran] = row[ran] + ", " + cell if ran in row else cell
    print("| case | layout | " + " | ".join(LEVELS) + " |")
    print("|---|---|" + "---|" * len(LEVELS))
    for (case, layout), r in sorted(rows.items()):
        print("| " + case + " | " + layout + " | " + " | ".join(r.get(l, "-") for l in LEVELS) + " |")


if __name__ == "__main__":
    main()
