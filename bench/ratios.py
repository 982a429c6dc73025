#!/usr/bin/env python3
"""Runs tavn_bench and prints, per benchmark case and level, the ratio of the
plain scalar reference's time to the library's time in the same run.

usage: bench/ratios.py BUILD/bench/tavn_bench [benchmark args...]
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
REFERENCE = {"scalar", "reference", "plain", "BM_span_scalar"}


def split(name):
    """(case, variant, level) of a benchmark name; level None for references."""
    parts = [p for p in name.split("/") if not p.startswith(("min_time", "repeats"))]
    level = next((p for p in parts if p in LEVELS), None)
    parts = [p for p in parts if p not in LEVELS]
    head = parts[0]
    if head in ("read4", "read8"):  # read4/<sampler>/<input>/<layout> against plain/<sampler>/<input>
        return "/".join(parts[1:3]), head + " " + "/".join(parts[3:]), level
    if head == "plain":
        return "/".join(parts[1:]), "", None
    if head in ("lib", "scalar"):  # lib/<case> against scalar/<case>
        return "/".join(parts[1:]), "", None if head == "scalar" else level or LEVELS[-1]
    if head.startswith("BM_span_"):  # BM_span_library/<layout>/<alignment>/<level index>
        case = "span/" + ("transposed" if parts[1] == "1" else "interleaved") + ("/unaligned" if parts[2] == "1" else "/aligned")
        if head == "BM_span_scalar":
            return case, "", None
        return case, "", LEVELS[int(parts[3])]
    if parts[-1] in REFERENCE:  # <group>/<case>/scalar or .../reference
        return "/".join(parts[:-1]), "", None
    return "/".join(parts), "", level


def main():
    out = subprocess.run(sys.argv[1:] + ["--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") != "aggregate" or b.get("aggregate_name") == "median"]
    ref, lib = {}, {}
    for b in runs:
        case, variant, level = split(b["run_name"] if "run_name" in b else b["name"])
        t = b["real_time"]
        if level is None:
            ref[case] = t
        else:
            lib[(case, variant, level)] = t
    rows = {}
    for (case, variant, level), t in lib.items():
        if case in ref:
            rows.setdefault((case, variant), {})[level] = ref[case] / t
    print("| case | " + " | ".join(LEVELS) + " |")
    print("|---|" + "---|" * len(LEVELS))
    for (case, variant), r in sorted(rows.items()):
        label = case + (" (" + variant + ")" if variant else "")
        print("| " + label + " | " + " | ".join("%.1fx" % r[l] if l in r else "-" for l in LEVELS) + " |")


if __name__ == "__main__":
    main()
