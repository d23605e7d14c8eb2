"""The server library exports its four entry points and nothing else."""

import subprocess
import sys

EXPECTED = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}


def main(library):
    listing = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True)
    exported = {line.split()[-1] for line in listing.stdout.splitlines() if line.split()[-2:-1] != ["A"]}
    exported = {name.split("@")[0] for name in exported if name}
    if exported != EXPECTED:
        print(f"unexpected exports: {sorted(exported - EXPECTED)}; missing: {sorted(EXPECTED - exported)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
