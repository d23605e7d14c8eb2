#!/usr/bin/env python3
"""Prints the round-trip benchmark's table from the key=value lines its phases printed."""
import os
import sys
from collections import defaultdict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from report_common import mark, read_fields  # noqa: E402

PHASES = ["save", "load", "export", "vendle", "pass1", "pass2", "import"]
# Phases measured against the DOM server's load of the same file, with the most they may take.
AGAINST_LOAD = {"pass1": 3.0, "export": 6.0, "import": 6.0}
IMPORT_RSS_AGAINST_LOAD = 3.0


def read(path):
    """The best run of each phase at each size (its lowest time, with that run's fields), and each
    phase's times per size and round."""
    runs = defaultdict(dict)
    times = defaultdict(lambda: defaultdict(lambda: defaultdict(list)))
    for fields in read_fields(path):
        n, phase = int(fields["n"]), fields["phase"]
        times[phase][n][fields.get("round", "1")].append(float(fields["seconds"]))
        best = runs[n].get(phase)
        if best is None or float(fields["seconds"]) < float(best["seconds"]):
            runs[n][phase] = fields
    return runs, times


def middle_mean(values):
    """The mean of the middle two of an even number of times, else the middle one."""
    ordered = sorted(values)
    half = len(ordered) // 2
    return (ordered[half - 1] + ordered[half]) / 2 if len(ordered) % 2 == 0 else ordered[half]


def growth_in_rounds(times, n, first):
    """The time at n over the first size's in the same round (the mean of its middle two runs):
    the median round and the range."""
    ratios = sorted(middle_mean(times[n][r]) / middle_mean(times[first][r])
                    for r in set(times[n]) & set(times[first]) if middle_mean(times[first][r]) > 0)
    return (ratios[len(ratios) // 2], ratios[0], ratios[-1]) if ratios else None


def main(path):
    runs, times = read(path)
    sizes = sorted(runs)
    first = sizes[0]
    print("objects: the Rose model's objects; MB: the file the phase reads or writes")
    print("growth: time against %d classes in the same round (the middle two of its four runs), the median round"
          " and the rounds' range (at most %.1f-fold for %d-fold classes); vs load: time against the"
          % (first, 1.1 * sizes[-1] / first if len(sizes) > 1 else 1.1, sizes[-1] // first))
    print("DOM server's load of the XMI file (pass 1 at most 3, export and import at most 6; import peak RSS at most 3)")
    print("%7s %-7s %9s %11s %8s %11s  %-30s %s" % ("classes", "phase", "seconds", "objects/s", "MB/s", "peak RSS MB",
                                                  "growth", "vs load"))
    misses = 0
    for n in sizes:
        objects = int(runs[n]["save"]["objects"])
        load = runs[n]["vendle"]
        for phase in PHASES:
            run = runs[n][phase]
            seconds = float(run["seconds"])
            growth = ""
            rounds = growth_in_rounds(times[phase], n, first) if n != first else None
            if rounds:
                ratio, lowest, highest = rounds
                allowed = 1.1 * n / first
                growth = "%6.1f (%.1f to %.1f; <= %.0f) %s" % (ratio, lowest, highest, allowed, mark(ratio <= allowed))
                misses += ratio > allowed
            against = ""
            if phase in AGAINST_LOAD:
                ratio = seconds / float(load["seconds"])
                against = "%5.2f %s" % (ratio, mark(ratio <= AGAINST_LOAD[phase]))
                misses += ratio > AGAINST_LOAD[phase]
            if phase == "import":
                rss = float(run["peak_rss_kb"]) / float(load["peak_rss_kb"])
                against += ", RSS %.2f %s" % (rss, mark(rss <= IMPORT_RSS_AGAINST_LOAD))
                misses += rss > IMPORT_RSS_AGAINST_LOAD
            print("%7d %-7s %9.3f %11.0f %8.1f %11.1f  %-30s %s" % (
                n, phase, seconds, objects / seconds, int(run["bytes"]) / 1e6 / seconds,
                int(run["peak_rss_kb"]) / 1024.0, growth, against))
    print("targets missed: %d" % misses)


if __name__ == "__main__":
    main(sys.argv[1])
