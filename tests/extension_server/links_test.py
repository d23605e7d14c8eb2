"""The server library needs no other deliverable of the system."""

import subprocess
import sys

DELIVERABLES = {"Kestrom", "Ferrand", "Tylbur", "Lissow", "Vendle", "Dovrett", "Palmund"}


def main(library):
    listing = subprocess.run(["readelf", "-d", library], check=True, capture_output=True, text=True)
    needed = [line.split("[")[-1].rstrip("]") for line in listing.stdout.splitlines() if "(NEEDED)" in line]
    linked = [name for name in needed if name.split(".so")[0].removeprefix("lib") in DELIVERABLES]
    if linked:
        print(f"links other deliverables: {linked}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
