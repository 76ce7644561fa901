#!/usr/bin/env python3
"""Our own code's names follow the one convention (.clang-tidy at the top
of the tree, and the folders' own for the names the product's first design
gives): clang-tidy's readability-identifier-naming over every file of the
core, app/common, the Qt window and velmora-cli the build compiles, and
the headers of ours they read.

  check-names.py CLANG_TIDY BUILD_FOLDER SOURCE_ROOT
"""

import concurrent.futures
import json
import os
import subprocess
import sys

OURS = ("normalize/", "platform/", "model/", "archive/", "app/")


def main():
    tidy, build, root = sys.argv[1], os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        files = sorted({e["file"] for e in json.load(listing)
                        if os.path.relpath(e["file"], root).startswith(OURS)})
    if not files:
        sys.exit(f"no file of ours among the compile commands of {build}")
    headers = f"^{root}/({'|'.join(f[:-1] for f in OURS)})/"

    def check(path):
        # The build's flags are GCC's; what clang does not know it leaves.
        done = subprocess.run([tidy, "--quiet", "-p", build, f"--header-filter={headers}",
                               "--extra-arg=-Wno-unknown-warning-option", path],
                              capture_output=True, text=True)
        found = [line for line in done.stdout.splitlines() if "[readability-identifier-naming" in line]
        return done.returncode, found, done.stderr

    said = set()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for path, (status, found, errors) in zip(files, pool.map(check, files)):
            said.update(found)
            if status != 0 and not found:
                failed.append(f"clang-tidy could not read {path}:\n{errors}")
    for line in sorted(said):
        print(line.replace(root + "/", ""), file=sys.stderr)
    for line in failed:
        print(line, file=sys.stderr)
    if said or failed:
        sys.exit(1)
    print(f"{len(files)} files and the headers of ours they read follow the naming convention")


if __name__ == "__main__":
    main()
