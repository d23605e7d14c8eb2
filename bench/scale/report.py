#!/usr/bin/env python3
"""Prints the scale benchmark's table from the key=value lines bench/run collected."""
import os
import sys
from collections import defaultdict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from report_common import mark, read_fields  # noqa: E402


def read(path):
    """Each size's and style's phases, the best round of each, and every round's records."""
    rounds = defaultdict(lambda: defaultdict(dict))
    for fields in read_fields(path):
        rounds[(int(fields["n"]), fields["style"])][fields["phase"]][fields.get("round", "1")] = fields
    runs = defaultdict(dict)
    for key, phases in rounds.items():
        for phase, records in phases.items():
            runs[key][phase] = min(records.values(), key=lambda fields: float(fields["seconds"]))
    return runs, rounds


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def number(run, key):
    return float(run[key])


def rate(count, seconds):
    return count / seconds if seconds > 0 else float("inf")


def table(header, rows):
    widths = [max(len(str(cell)) for cell in column) for column in zip(header, *rows)]
    print("  ".join(str(cell).rjust(width) for cell, width in zip(header, widths)))
    print("  ".join("-" * width for width in widths))
    for row in rows:
        print("  ".join(str(cell).rjust(width) for cell, width in zip(row, widths)))


def main(path):
    runs, rounds = read(path)
    sizes = sorted({n for n, _ in runs})
    speed, memory = [], []
    for n in sizes:
        emf = runs.get((n, "emf"), {})
        for style in ("1", "0"):
            run = runs.get((n, style))
            if not run or not all(p in run for p in ("export", "import", "dom", "sax")):
                continue
            export, imported, dom, sax = run["export"], run["import"], run["dom"], run["sax"]
            objects = number(export, "objects")
            mb = number(export, "bytes") / 1e6
            export_rate = rate(objects, number(export, "seconds"))
            import_rate = rate(number(imported, "objects"), number(imported, "seconds"))
            save_rate = rate(number(emf["emf_save"], "objects"), number(emf["emf_save"], "seconds")) if "emf_save" in emf else None
            load_rate = rate(number(emf["emf_load"], "objects"), number(emf["emf_load"], "seconds")) if "emf_load" in emf else None
            to_dom = number(imported, "seconds") / number(dom, "seconds")
            speed.append([
                n, style, int(objects), f"{mb:.1f}",
                f"{export_rate / 1e3:.0f}k", f"{mb / number(export, 'seconds'):.0f}",
                f"{save_rate / 1e3:.0f}k" if save_rate else "-",
                f"{export_rate / save_rate:.2f} {mark(export_rate >= 3 * save_rate)}" if save_rate else "-",
                f"{import_rate / 1e3:.0f}k", f"{mb / number(imported, 'seconds'):.1f}",
                f"{load_rate / 1e3:.0f}k" if load_rate else "-",
                f"{import_rate / load_rate:.2f} {mark(import_rate >= load_rate)}" if load_rate else "-",
                f"{number(dom, 'seconds'):.3f}", f"{number(sax, 'seconds'):.3f}",
                f"{to_dom:.2f} {mark(to_dom <= 1.25)}",
                f"{number(imported, 'resolve_s'):.3f}",
            ])
            import_peak = number(imported, "peak_rss_kb") / 1024
            dom_peak = number(dom, "peak_rss_kb") / 1024
            after = (number(imported, "after_rss_kb") - number(imported, "base_rss_kb")) / 1024
            file_mib = number(export, "bytes") / 2**20
            memory.append([
                n, style, f"{file_mib:.1f}", f"{import_peak:.0f}", f"{dom_peak:.0f}",
                f"{import_peak / dom_peak:.2f}", f"{import_peak / file_mib:.1f}",
                f"{after:.1f}", f"{after / file_mib:.2f} {mark(after <= 2 * file_mib)}",
                f"{(number(export, 'model_rss_kb') - number(export, 'base_rss_kb')) / 1024:.0f}",
                f"{number(emf['emf_load'], 'heap_kb') / 1024:.0f}" if "emf_load" in emf else "-",
            ])

    print("Throughput (objects/s in thousands, MB/s; times in seconds, best of the repetitions)")
    table(["N", "style", "objects", "file MB", "export o/s", "MB/s", "EMF save o/s", "ours/EMF >=3",
           "import o/s", "MB/s", "EMF load o/s", "ours/EMF >=1", "DOM s", "SAX s", "import/DOM <=1.25",
           "resolve s"], speed)
    print()
    print("Memory (MiB; import and DOM peak RSS each in its own process)")
    table(["N", "style", "file", "import peak", "DOM peak", "import/DOM", "peak/file", "after import",
           "after/file <=2", "built model", "EMF heap"], memory)

    print()
    mof_report(runs, sizes)

    print()
    scaling_report(rounds, sizes)


# The phases whose growth has a target, and where a phase's time is read.
TARGET_PHASES = ("export", "import", "resolve")
PHASE_TIME = {"resolve": ("import", "resolve_s")}


def scaling_report(rounds, sizes):
    """Each phase's time at a size over its time at the next smaller size in the same round: the
    median round and the range of the rounds."""
    print("Scaling (time ratio between sizes in one round; the median round, the lowest and highest; "
          "10 is linear for ten times the classes)")
    rows = []
    for small, large in zip(sizes, sizes[1:]):
        for style, phases in (("1", ("export", "import", "resolve", "dom", "sax")),
                              ("0", ("export", "import", "resolve", "dom", "sax")),
                              ("mof1", ("export", "import", "resolve", "dom")), ("emf", ("emf_save", "emf_load"))):
            for phase in phases:
                record, key = PHASE_TIME.get(phase, (phase, "seconds"))
                smaller = rounds.get((small, style), {}).get(record, {})
                larger = rounds.get((large, style), {}).get(record, {})
                ratios = [number(larger[r], key) / number(smaller[r], key)
                          for r in sorted(set(smaller) & set(larger)) if number(smaller[r], key) > 0]
                if not ratios:
                    continue
                limit = 1.1 * large / small
                middle = median(ratios)
                target = mark(middle <= limit) if phase in TARGET_PHASES else ""
                rows.append([f"{small}->{large}", style, phase, f"{middle:.1f}",
                             f"{min(ratios):.1f} to {max(ratios):.1f}", len(ratios), target])
    if rows:
        table(["sizes", "style", "phase", "ratio", "rounds' range", "rounds", "target"], rows)
    else:
        print("(needs two sizes)")


def mof_report(runs, sizes):
    """Ferrand beside Kestrom: its import against the DOM parse, or against Kestrom's ratio."""
    rows = []
    for n in sizes:
        run, uml = runs.get((n, "mof1")), runs.get((n, "1"), {})
        if not run or not all(p in run for p in ("export", "import", "dom")):
            continue
        export, imported, dom = run["export"], run["import"], run["dom"]
        mb = number(export, "bytes") / 1e6
        to_dom = number(imported, "seconds") / number(dom, "seconds")
        uml_to_dom = number(uml["import"], "seconds") / number(uml["dom"], "seconds") if "import" in uml else None
        limit = max(1.25, uml_to_dom or 0)
        file_mib = number(export, "bytes") / 2**20
        after = (number(imported, "after_rss_kb") - number(imported, "base_rss_kb")) / 1024
        rows.append([
            n, int(number(export, "objects")), f"{mb:.1f}",
            f"{rate(number(export, 'objects'), number(export, 'seconds')) / 1e3:.0f}k",
            f"{mb / number(export, 'seconds'):.0f}",
            f"{rate(number(imported, 'objects'), number(imported, 'seconds')) / 1e3:.0f}k",
            f"{mb / number(imported, 'seconds'):.1f}", f"{number(dom, 'seconds'):.3f}",
            f"{to_dom:.2f} {mark(to_dom <= limit)}", f"{uml_to_dom:.2f}" if uml_to_dom else "-",
            f"{number(imported, 'peak_rss_kb') / 1024:.0f}", f"{number(dom, 'peak_rss_kb') / 1024:.0f}",
            f"{after / file_mib:.2f} {mark(after <= 2 * file_mib)}",
        ])
    print("Ferrand, MOF model in style 1 (objects/s in thousands, MB/s, MiB)")
    table(["N", "objects", "file MB", "export o/s", "MB/s", "import o/s", "MB/s", "DOM s",
           "import/DOM <=1.25 or UML's", "UML import/DOM", "import peak", "DOM peak", "after/file <=2"], rows)


if __name__ == "__main__":
    main(sys.argv[1])
