"""What the benchmarks' report scripts share: the drivers' lines of key=value fields, and the
verdict on a target."""


def read_fields(path):
    """Each line's fields as a dict, in the file's order."""
    with open(path) as lines:
        return [dict(item.split("=", 1) for item in line.split() if "=" in item) for line in lines]


def mark(ok):
    return "ok" if ok else "MISS"
