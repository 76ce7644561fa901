#!/usr/bin/env python3
"""The floors of the design as the compiler read them: every header a file
of the core, of app/common or of a window brought in, through any chain of
includes (the dependencies ninja kept of the last build), not only the ones
it names itself. The core (normalize/, model/, platform/, archive/) reads
neither Qt nor app/; app/common/ reads no toolkit and no window; a window
(app/qt/, app/windows/) reads of app/common and the floors below it only
what app/common offers it (the build's floors/velmora_app_common): of the
model the entry, its list, the ways names are read and the hand-over to its
thread, nothing of archive/, and nothing the session keeps behind it.

  check-built-layers.py BUILD_FOLDER SOURCE_ROOT
"""

import os
import subprocess
import sys

CORE = ("normalize/", "model/", "platform/", "archive/")
QT = ("/qt6/", "/qt5/")
WINDOWS = ("app/qt/", "app/windows/")
BELOW_COMMON = ("model/", "normalize/", "archive/", "app/common/")


def offered_to_windows(build):
    """What app/common offers a window of itself and the floors below it, as
    the build laid it out (cmake/VelmoraFloors.cmake); None without a window."""
    offer = os.path.join(build, "floors", "velmora_app_common")
    if not os.path.isdir(offer):
        return None
    return {os.path.relpath(os.path.join(folder, name), offer)
            for folder, _, names in os.walk(offer) for name in names}


def objects(build):
    """Each object's source and the files the compiler read for it."""
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                             capture_output=True, text=True).stdout
    found = []
    for line in listing.splitlines():
        if line and not line.startswith(" "):
            found.append([])
        elif line.strip() and found:
            # A header may be read through a link (the include folders the
            # build makes of a floor's headers): the file it names counts.
            found[-1].append(os.path.realpath(os.path.join(build, line.strip())))
    return found


def main():
    build, root = sys.argv[1], os.path.realpath(sys.argv[2]) + "/"
    faults = []
    looked = 0
    offer = offered_to_windows(build)
    for files in objects(build):
        if not files or not files[0].startswith(root):
            continue
        source = files[0][len(root):]
        ours = [f[len(root):] for f in files[1:] if f.startswith(root)]
        if source.startswith(CORE):
            looked += 1
            faults += [f"the core reads past its floor: {source} reads {f}" for f in files[1:]
                       if any(q in f for q in QT)]
            faults += [f"the core reads past its floor: {source} reads {f}" for f in ours if f.startswith("app/")]
        elif source.startswith("app/common/"):
            looked += 1
            faults += [f"shared window code reads a toolkit: {source} reads {f}" for f in files[1:]
                       if any(q in f for q in QT) or f.lower().endswith("/windows.h")]
            faults += [f"shared window code reads a window: {source} reads {f}" for f in ours
                       if f.startswith(("app/qt/", "app/windows/", "app/cli/"))]
        elif source.startswith(WINDOWS):
            # Also what the include folders cannot stop: a path of its own
            # ("../model/..."), or a header reached through another's.
            if offer is None:
                sys.exit(f"{build} holds a window's files but not app/common's offer (floors/velmora_app_common)")
            looked += 1
            faults += [f"a window reads past what app/common offers it: {source} reads {f}" for f in ours
                       if (f.startswith(BELOW_COMMON) and f not in offer) or f.startswith("app/cli/")]
    for fault in sorted(set(faults)):
        print(fault, file=sys.stderr)
    if looked == 0:
        sys.exit("no file of the core, of app/common or of a window was found among the build's dependencies")
    if faults:
        sys.exit(1)
    print(f"{looked} files of the core, app/common and the windows read only from their floors")


if __name__ == "__main__":
    main()
