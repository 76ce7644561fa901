#!/usr/bin/env python3
"""A window's file builds with what app/common offers it and with nothing
else below it: compiled with the very flags the build gives the window's
own files (compile_commands.json), every header of the offer is read
without fault, and each header the window must reach through the session
alone (the journal, the walk, the run, the session's insides, archive/,
normalize/) is not found.

  check-window-floor.py BUILD_FOLDER SOURCE_ROOT
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile

WINDOW_FILES = ("app/qt/UnitFormMain.cpp", "app/windows/UnitFormMain.cpp")
# Beyond the floor: each must fail to be found from a window's file.
BEYOND = ["model/Journal.h", "model/TreeScan.h", "model/RenameRun.h", "model/RecoveryRun.h", "model/TrashRun.h",
          "model/TreeKeeper.h", "app/common/RenameSessionImpl.h", "app/common/ArchiveRun.h",
          "archive/ZipArchive.h", "normalize/Velmorize.h"]


def window_command(build, root):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        for entry in json.load(listing):
            if entry["file"] in [os.path.join(root, f) for f in WINDOW_FILES]:
                return entry
    sys.exit(f"no window file among the compile commands of {build}")


def compile_probe(entry, text, folder):
    """The window's command with its source swapped for `text`: (status, what the compiler said)."""
    probe = os.path.join(folder, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as out:
        out.write(text)
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    command = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word in ("-c", "-MD", "-MMD") or word == entry["file"]:
            pass
        else:
            command.append(word)
    done = subprocess.run(command + ["-fsyntax-only", probe], cwd=entry["directory"], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    build, root = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    entry = window_command(build, root)
    offered = os.path.join(build, "floors", "velmora_app_common")
    headers = sorted(os.path.relpath(os.path.join(folder, name), offered)
                     for folder, _, names in os.walk(offered) for name in names if name.endswith(".h"))
    if "app/common/RenameSession.h" not in headers:
        sys.exit(f"app/common's offer ({offered}) does not hold the session's header")
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        status, said = compile_probe(entry, "".join(f'#include "{h}"\n' for h in headers), folder)
        if status != 0:
            faults.append(f"a window's file cannot read what app/common offers it:\n{said}")
        for header in BEYOND:
            status, said = compile_probe(entry, f'#include "{header}"\n', folder)
            if status == 0:
                faults.append(f"a window's file builds while it reads {header}")
            elif header not in said or "No such file" not in said:
                faults.append(f"a window's file reading {header} fails for another reason:\n{said}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"{os.path.relpath(entry['file'], root)}'s flags read the {len(headers)} headers offered, "
          f"and none of the {len(BEYOND)} beyond them")


if __name__ == "__main__":
    main()
