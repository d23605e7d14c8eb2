#!/usr/bin/env python3
"""Prints the DOM server load benchmark's table from the key=value lines it collected."""
import os
import sys
from collections import defaultdict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from report_common import mark, read_fields  # noqa: E402


def read(path):
    runs = defaultdict(dict)
    for fields in read_fields(path):
        runs[int(fields["n"])][fields["phase"]] = fields
    return runs


def main(path):
    runs = read(path)
    sizes = sorted(runs)
    print("load against a bare parse of the same file (target: at most 1.10 times)")
    print("%8s %12s %10s %10s %7s %12s %12s %7s" % ("classes", "bytes", "bare s", "load s", "ratio",
                                                    "bare kB", "load kB", "ratio"))
    for n in sizes:
        bare, load = runs[n]["bare"], runs[n]["load"]
        time_ratio = float(load["seconds"]) / float(bare["seconds"])
        rss_ratio = float(load["peak_rss_kb"]) / float(bare["peak_rss_kb"])
        print("%8d %12s %10.3f %10.3f %5.2f %s %12s %12s %5.2f %s" % (
            n, bare["bytes"], float(bare["seconds"]), float(load["seconds"]), time_ratio, mark(time_ratio <= 1.10),
            bare["peak_rss_kb"], load["peak_rss_kb"], rss_ratio, mark(rss_ratio <= 1.10)))
    print()
    print("full walk (target: a file 10 times larger at most 11 times the time)")
    print("%8s %12s %10s %10s %12s" % ("classes", "bytes", "nodes", "walk s", "vs first"))
    first = runs[sizes[0]]["walk"]
    for n in sizes:
        walk = runs[n]["walk"]
        size_ratio = float(walk["bytes"]) / float(first["bytes"])
        time_ratio = float(walk["seconds"]) / float(first["seconds"])
        allowed = 1.1 * size_ratio
        verdict = "" if n == sizes[0] else "%5.2f (<= %.2f) %s" % (time_ratio, allowed, mark(time_ratio <= allowed))
        print("%8d %12s %10s %10.3f %s" % (n, walk["bytes"], walk["nodes"], float(walk["seconds"]), verdict))


if __name__ == "__main__":
    main(sys.argv[1])
