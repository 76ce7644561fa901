#!/usr/bin/env python3
"""Plays random sequences of what users do with velmora-cli on real files, and
checks after every step each object on the disk against the two promises.

What a sequence does, drawn from a seed: a run (-r, sometimes keeping both
twins), the same run stopped after a few entries (SIGINT) or killed (SIGKILL),
--undo, --undo=ID of a run it made, --finish, and another program renaming,
editing, removing or adding a file, or the volume unmounted and mounted again.

What is checked after each step (the oracle knows every file by a tag in its
bytes, and every folder by its object number where the file system keeps one):
  - no file is lost, doubled or changed in content but by the other program;
    no folder is lost; nothing appears that nobody made, and a temporary name
    of ours only while a killed run is still to be finished or undone;
  - every name that changed was changed by the step that ran: a run gives a
    name its NFC form (or a numbered one when keeping both), an undo gives back
    exactly what its own run did, and only to objects nothing renamed since,
    the other program renames only what it chose;
  - an undo that says it is complete took back every rename of its run that
    nothing touched since;
  - every report is the disk: each renamed entry's new_path names, right after
    the run, the object its path named before, and a run that ended says as
    many renames as the disk shows.
A failure prints the seed and the steps so far; --seed replays it (a stop or
a kill lands where the program has got to, so a replay may take another turn).
Seeds 1, 2, 3 ... are played unless --random is given.

  play-sequences.py --cli PATH --fs tmpfs|bindfs|exfat|plain [--seconds N] [--seed S | --random]
Exit status 77 when the machine cannot make the file system asked for.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unicodedata

SKIPPED = 77

# Names as a Mac writes them, their NFC twins, and names that need nothing.
DECOMPOSED = [
    "Cafe\u0301",
    "\u304b\u3099\u3063\u3053\u3046",
    "\u1112\u1161\u11ab\u1100\u1173\u11af",
    "Re\u0301sume\u0301",
    "\u30ed\u30b3\u3099",
    "Tie\u0302\u0301ng",
    "\u30cf\u309a\u30f3",
]
PLAIN = ["notes", "plan", "data", "\u5199\u771f", "memo"]
TAG = b"velmora-sequence "


def nfc(name: bytes) -> bytes:
    return unicodedata.normalize("NFC", name.decode()).encode()


def numbered_forms(name: bytes):
    """The names keep-both may give: "stem (N).ext" of the NFC name."""
    text = nfc(name).decode()
    stem, dot, ext = text.rpartition(".")
    if not dot or not stem:
        stem, ext = text, ""
    return {(f"{stem} ({n})" + (("." + ext) if ext else "")).encode() for n in range(2, 12)}


class Failure(Exception):
    pass


class Volume:
    """The file system the sequence plays on, made and removed by this script."""

    def __init__(self, kind, work):
        self.kind = kind
        self.work = work
        self.root = os.path.join(work, b"mnt")
        self.device = None
        os.makedirs(self.root)
        self.keeps_object_numbers = kind in ("tmpfs", "plain")

    def run(self, *command):
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT).returncode

    def mount(self):
        if self.kind == "plain":
            return None
        if os.geteuid() != 0:
            return "mounting needs root"
        if self.kind == "tmpfs":
            return None if self.run(b"mount", b"-t", b"tmpfs", b"-o", b"size=64m", b"velmora-seq", self.root) == 0 \
                else "tmpfs could not be mounted"
        if self.kind == "bindfs":
            if shutil.which("bindfs") is None:
                return "bindfs is not installed"
            self.source = os.path.join(self.work, b"source")
            os.makedirs(self.source)
            return None if self.run(b"bindfs", self.source, self.root) == 0 else "bindfs could not mount"
        if self.kind == "exfat":
            if shutil.which("mount.exfat-fuse") is None or shutil.which("mkfs.exfat") is None:
                return "exfat-fuse or exfatprogs is not installed"
            image = os.path.join(self.work, b"exfat.img")
            with open(image, "wb") as f:
                f.truncate(64 << 20)
            if self.run(b"mkfs.exfat", image) != 0:
                return "mkfs.exfat failed"
            attached = subprocess.run([b"losetup", b"--find", b"--show", image], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL)
            if attached.returncode != 0:
                return "no loop device could be attached"
            self.device = attached.stdout.strip()
            return None if self.run(b"mount.exfat-fuse", self.device, self.root) == 0 else "exfat-fuse could not mount"
        return "unknown file system " + self.kind

    def unmount(self):
        if self.kind == "plain":
            return
        if self.kind in ("bindfs", "exfat"):
            if self.run(b"fusermount3", b"-u", self.root) != 0 and self.run(b"fusermount", b"-u", self.root) != 0:
                self.run(b"umount", b"-l", self.root)
        else:
            self.run(b"umount", self.root)

    def remount(self):
        self.unmount()
        if self.kind == "exfat":
            return self.run(b"mount.exfat-fuse", self.device, self.root) == 0
        if self.kind == "bindfs":
            return self.run(b"bindfs", self.source, self.root) == 0
        return True

    def close(self):
        self.unmount()
        if self.device:
            self.run(b"losetup", b"-d", self.device)


class Disk:
    """One look at every object below the tree."""

    def __init__(self, tree, identify_folders):
        self.files = {}       # tag -> path
        self.contents = {}    # tag -> bytes
        self.folders = {}     # object number -> path (where numbers are kept)
        self.folder_count = 0
        self.ours = []        # temporary names of ours
        self.strangers = []   # files nobody made
        self.doubled = []
        self.held = {}        # tag -> temporary names of ours holding that file
        self.claims = []      # empty files: a name a killed move claimed, or nobody's
        for top, dirs, names in os.walk(tree):
            for d in dirs:
                path = os.path.join(top, d)
                self.folder_count += 1
                if identify_folders:
                    self.folders[os.lstat(path).st_ino] = path
            for n in names:
                path = os.path.join(top, n)
                with open(path, "rb") as f:
                    data = f.read()
                if n.startswith(b".velmora-"):
                    # A temporary name of ours: an empty claim, or a second
                    # name of a file a killed move had in hand.
                    self.ours.append(path)
                    if data.startswith(TAG):
                        self.held.setdefault(self.tag_of(data), []).append(path)
                    continue
                if not data.startswith(TAG):
                    (self.claims if not data else self.strangers).append(path)
                    continue
                tag = self.tag_of(data)
                if tag in self.files:
                    self.doubled.append((self.files[tag], path))
                self.files[tag] = path
                self.contents[tag] = data
        # A file that is only under a temporary name of ours is still there.
        for tag, paths in self.held.items():
            if tag not in self.files:
                with open(paths[0], "rb") as f:
                    self.contents[tag] = f.read()
                self.files[tag] = paths[0]

    @staticmethod
    def tag_of(data):
        return int(data[len(TAG):].split(b"\n", 1)[0])

    def objects(self):
        """Every identified object: ('f', tag) or ('d', number) -> path."""
        found = {("f", t): p for t, p in self.files.items()}
        found.update({("d", n): p for n, p in self.folders.items()})
        return found

    def at(self, path):
        path = os.path.normpath(path)
        for key, p in self.objects().items():
            if p == path:
                return key
        return None


class Sequence:
    def __init__(self, cli, volume, seed, state):
        self.cli = cli
        self.volume = volume
        self.random = random.Random(seed)
        self.seed = seed
        self.state = state
        self.tree = os.path.join(volume.root, b"tree")
        self.steps = []
        self.contents = {}        # tag -> bytes the file must hold
        self.next_tag = 1
        self.renamed_by = {}      # object -> (run id, old name, new name) of its last rename by a run
        self.touched_after = {}   # object -> step number of the other program's last touch
        self.placed = {}          # object -> where the run that last renamed it left it
        self.named_leftovers = set()  # names of ours an undo or a finish left and said so
        self.runs = []            # run ids this sequence made, oldest first
        self.killed = set()       # killed runs not yet undone or finished: they may have left names of ours

    # -- the tree -----------------------------------------------------------
    def make_tree(self):
        os.makedirs(self.tree)
        folders = [self.tree]
        for _ in range(self.random.randint(2, 6)):
            parent = self.random.choice(folders)
            path = os.path.join(parent, self.fresh_name(parent, folder=True))
            os.mkdir(path)
            folders.append(path)
        for _ in range(self.random.randint(20, 90)):
            parent = self.random.choice(folders)
            self.new_file(os.path.join(parent, self.fresh_name(parent)))
        self.folders = len(folders) - 1
        self.folder_ids = set(self.look().folders)

    def fresh_name(self, parent, folder=False, decomposed=False):
        for _ in range(1000):
            base = self.random.choice(DECOMPOSED if decomposed or self.random.random() < 0.8 else PLAIN)
            name = base + str(self.random.randint(1, 30)) + ("" if folder else ".txt")
            if self.random.random() < 0.15 and not folder and not decomposed:
                name = unicodedata.normalize("NFC", name)  # a twin, now or later
            name = name.encode()
            if not os.path.lexists(os.path.join(parent, name)):
                return name
        raise Failure("no fresh name left in " + repr(parent))

    def new_file(self, path):
        tag = self.next_tag
        self.next_tag += 1
        data = TAG + str(tag).encode() + b"\n" + os.urandom(self.random.randint(0, 64))
        with open(path, "xb") as f:
            f.write(data)
        self.contents[tag] = data
        return tag

    # -- the programs -------------------------------------------------------
    def velmora(self, arguments, stop_after=None, stop_with=signal.SIGINT):
        env = dict(os.environ, XDG_STATE_HOME=self.state, LANGUAGE="en", LC_ALL="C.UTF-8", NO_COLOR="1")
        process = subprocess.Popen([self.cli] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                   cwd=self.volume.work)
        lines = []
        signalled = False
        for line in process.stdout:
            lines.append(line)
            if stop_after is not None and not signalled and len(lines) >= stop_after:
                process.send_signal(stop_with)
                signalled = True
        err = process.stderr.read()
        process.wait()
        self.last_output = b"".join(lines) + err
        reports = []
        for line in lines:
            try:
                reports.append(json.loads(line))
            except ValueError:
                pass
        return process.returncode, reports, err

    def newest_run(self):
        _, listed, _ = self.velmora(["--list-runs", "--json"])
        ids = [r["id"] for r in listed if "id" in r]
        return max(ids) if ids else None

    # -- the oracle ---------------------------------------------------------
    def look(self):
        return Disk(self.tree, self.volume.keeps_object_numbers)

    def fail(self, what):
        raise Failure(what)

    def check_objects(self, before, after, removed=()):
        expected = set(self.contents)
        if set(after.files) != expected:
            lost = sorted(expected - set(after.files))
            extra = sorted(set(after.files) - expected)
            self.fail(f"files lost {[self.where(before, t) for t in lost]} or unexpected {extra}")
        for tag, data in self.contents.items():
            if after.contents[tag] != data:
                self.fail(f"the bytes of {after.files[tag]!r} changed")
        if after.doubled:
            self.fail(f"one file under two names: {after.doubled}")
        if after.strangers:
            self.fail(f"files nobody made: {after.strangers}")
        # A killed move may have left a claim of ours, an empty file or folder
        # at the new name, for its finish or undo to take away.
        if after.claims and not self.killed:
            self.fail(f"empty files nobody made: {after.claims}")
        if after.folder_count < self.folders or (after.folder_count > self.folders and not self.killed):
            self.fail(f"{self.folders} folders made, {after.folder_count} there")
        if self.volume.keeps_object_numbers and not set(self.folder_ids) <= set(after.folders):
            self.fail("a folder was lost or replaced")
        left = [p for p in after.ours if p not in self.named_leftovers]
        if left and not self.killed:
            self.fail(f"temporary names of ours left with no run to finish, and not named: {left}")

    def where(self, disk, tag):
        return disk.files.get(tag, f"tag {tag}")

    def changes(self, before, after):
        """Each object whose own name changed: object -> (old path, new path)."""
        old, new = before.objects(), after.objects()
        moved = {}
        for key, path in old.items():
            if key in new and new[key] != path:
                # A file a killed move left under a temporary name of ours is
                # in the hands of that run's finish or undo.
                if os.path.basename(path).startswith(b".velmora-") or \
                        os.path.basename(new[key]).startswith(b".velmora-"):
                    continue
                moved[key] = (path, new[key])
        return moved

    def parent_kept(self, key, old, new, moved):
        """The object stayed in its folder: only the folders above it, by their own renames, changed."""
        a, b = os.path.dirname(old), os.path.dirname(new)
        if a == b:
            return True
        if not self.volume.keeps_object_numbers:
            # Folders known by their place only: each folder above may have
            # changed its own name's form, nothing else.
            left, right = a.split(b"/"), b.split(b"/")
            return len(left) == len(right) and all(
                x == y or nfc(x) == nfc(y) or y in numbered_forms(x) or x in numbered_forms(y)
                for x, y in zip(left, right))
        # Replay the folders' own renames on the old parent, component by
        # component from the root (each folder's old path is under the old
        # names of the folders above it).
        new_names = {o: os.path.basename(n) for (_, (o, n)) in moved.items()}
        parts = a.split(b"/")
        replayed = [new_names.get(b"/".join(parts[:i + 1]), part) for i, part in enumerate(parts)]
        return b"/".join(replayed) == b

    def check_run(self, before, after, reports, run_id, ended, keep_both):
        moved = self.changes(before, after)
        renamed = 0
        for key, (old, new) in moved.items():
            if not self.parent_kept(key, old, new, moved):
                self.fail(f"{old!r} went to another folder: {new!r}")
            a, b = os.path.basename(old), os.path.basename(new)
            if a == b:
                continue
            renamed += 1
            if b != nfc(a) and not (keep_both and b in numbered_forms(a)):
                self.fail(f"a run renamed {old!r} to {new!r}, not its NFC name")
            self.renamed_by[key] = (run_id if isinstance(run_id, frozenset) else frozenset([run_id]), a, b)
            self.placed[key] = new
        for report in reports:
            if report.get("status") != "renamed":
                continue
            path, new_path = report["path"].encode(), report["new_path"].encode()
            if not os.path.isabs(path):
                path = os.path.join(self.volume.work, path)
                new_path = os.path.join(self.volume.work, new_path)
            was = before.at(path)
            now = after.at(new_path)
            if not os.path.lexists(new_path):
                self.fail(f"the report's new_path {new_path!r} names nothing")
            if was is not None and now is not None and was != now:
                self.fail(f"the report says {path!r} became {new_path!r}, which is another object")
        # (Where folders are known by place only, the renames counted are the
        # files': only theirs end in .txt.)
        said = sum(1 for r in reports if r.get("status") == "renamed"
                   and (self.volume.keeps_object_numbers or r["path"].endswith(".txt")))
        if ended and said != renamed:
            self.fail(f"the run reported {said} renames; the disk shows {renamed}")

    def note_leftovers(self, after):
        """A name of ours an undo or a finish could not take away is allowed
        to stay once it said so (by its path, or by the name itself)."""
        for path in after.ours:
            if path in self.last_output or os.path.basename(path) in self.last_output:
                self.named_leftovers.add(path)

    def absolute(self, path):
        path = path.encode()
        return os.path.normpath(path if os.path.isabs(path) else os.path.join(self.volume.work, path))

    def check_undo(self, before, after, run_id, code, output):
        moved = self.changes(before, after)
        for key, (old, new) in moved.items():
            if not self.parent_kept(key, old, new, moved):
                self.fail(f"an undo moved {old!r} to another folder: {new!r}")
            a, b = os.path.basename(old), os.path.basename(new)
            if a == b:
                continue
            mine = self.renamed_by.get(key)
            if mine is None or run_id not in mine[0] or (mine[2], mine[1]) != (a, b):
                self.fail(f"the undo of run {run_id} renamed {old!r} to {new!r}, which that run never did"
                          f" (last renamed by {mine})")
        if code == 0:
            for key, (rids, a, b) in self.renamed_by.items():
                if rids != {run_id} or key in self.touched_after:
                    continue
                # Where a later run renamed a folder above it, the undo may
                # find it gone from where its run left it.
                if before.objects().get(key) != self.placed.get(key):
                    continue
                path = after.objects().get(key)
                if path is not None and os.path.basename(path) == b and path not in output:
                    self.fail(f"the undo of run {run_id} said it was complete, and {path!r} is still renamed")
        for key, (old, new) in moved.items():
            mine = self.renamed_by.get(key)
            if mine and run_id in mine[0]:
                del self.renamed_by[key]

    # -- the steps ----------------------------------------------------------
    def step(self, name):
        self.steps.append(name)
        before = self.look()
        keep_both = self.random.random() < 0.3
        run_args = ["-r", "--json"] + (["--on-conflict=keep-both"] if keep_both else []) + [self.tree.decode()]
        if name in ("run", "again", "stop", "kill"):
            stop_after = None
            how = signal.SIGINT
            if name in ("stop", "kill"):
                stop_after = self.random.randint(1, 12)
                how = signal.SIGINT if name == "stop" else signal.SIGKILL
            newest = self.newest_run()
            code, reports, _ = self.velmora(run_args, stop_after, how)
            run_id = self.newest_run()
            if run_id is not None and run_id != newest:
                self.runs.append(run_id)
            if name == "kill" and run_id is not None:
                self.killed.add(run_id)
            after = self.look()
            self.check_objects(before, after)
            self.check_run(before, after, reports, run_id, ended=(name != "kill"), keep_both=keep_both)
        elif name in ("undo", "undo-id"):
            arguments = ["--undo"]
            run_id = None
            if name == "undo-id" and self.runs:
                run_id = self.random.choice(self.runs)
                arguments = [f"--undo={run_id}"]
            else:
                run_id = self.undoable_newest()
            code, reports, err = self.velmora(arguments + ["--json"])
            output = self.last_output
            after = self.look()
            if code == 0:
                self.killed.discard(run_id)
                self.note_leftovers(after)
            self.check_objects(before, after)
            if run_id is not None:
                self.check_undo(before, after, run_id, code, output)
            else:
                if self.changes(before, after):
                    self.fail("an undo with no run of ours to undo changed names")
        elif name == "watch":
            self.watch_batch(before)
        elif name == "finish":
            code, reports, _ = self.velmora(["--finish", "--json"])
            after = self.look()
            finished = max(self.killed) if self.killed else None
            if code == 0:
                self.killed.discard(finished)
                self.note_leftovers(after)
            self.check_objects(before, after)
            self.check_run(before, after, [], finished, ended=False, keep_both=True)
        elif name.startswith("other-"):
            self.other_program(name, before)
        elif name == "remount":
            if not self.volume.remount():
                self.fail("the volume could not be mounted again")
            after = self.look()
            self.check_objects(before, after)
            if self.changes(before, after):
                self.fail("names changed across a remount")
        else:
            raise ValueError(name)

    def run_ids(self):
        _, listed, _ = self.velmora(["--list-runs", "--json"])
        return {r["id"] for r in listed if "id" in r}

    def watch_batch(self, before):
        """A watch started on the tree: it renames what is there, then a file
        that arrives once it says it is watching; ended by SIGTERM once it
        has told of the arrival."""
        known = self.run_ids()
        env = dict(os.environ, XDG_STATE_HOME=self.state, LANGUAGE="en", LC_ALL="C.UTF-8", NO_COLOR="1")
        process = subprocess.Popen([self.cli, "--watch", "--json", self.tree.decode()], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=env, cwd=self.volume.work)
        reports, arrival, tag, first_look, told_before = [], None, None, frozenset(), 0
        # Not a wait for the watch to begin (its word is that): a bound on a
        # watch that never tells, so that the failure is said.
        overdue = threading.Timer(120, process.kill)
        overdue.start()
        try:
            for line in process.stdout:
                try:
                    report = json.loads(line)
                except ValueError:
                    continue
                reports.append(report)
                if report.get("status") == "watching" and arrival is None:
                    # The runs of the first look at the tree are journaled
                    # by now; what comes after is the arrival's.
                    first_look = frozenset(self.run_ids() - known)
                    told_before = len(reports)
                    # Where the folders are now: the watch has renamed them.
                    folders = [self.tree] + [os.path.join(top, d) for top, dirs, _ in os.walk(self.tree)
                                             for d in dirs]
                    folder = self.random.choice(sorted(folders))
                    arrival = os.path.join(folder, self.fresh_name(folder, decomposed=True))
                    tag = self.new_file(arrival)
                elif arrival is not None and self.absolute(report.get("path", "")) == arrival:
                    break
        finally:
            overdue.cancel()
            process.send_signal(signal.SIGTERM)
            # What it told until it ended counts too.
            rest, _ = process.communicate()
            for line in rest.splitlines():
                try:
                    reports.append(json.loads(line))
                except ValueError:
                    pass
        after = self.look()
        self.check_objects(before, after)
        runs = frozenset(self.run_ids() - known)
        self.runs.extend(sorted(runs))
        arrivals = runs - first_look
        # What it told of the tree, but of the arrival (which may have come
        # under a name the first look gave up, as its twin).
        told = reports[:told_before] + [r for r in reports[told_before:] if self.absolute(r.get("path", "")) != arrival] \
            if arrival else reports
        self.check_run(before, after, told, runs, ended=True, keep_both=False)
        if arrival is None:
            self.fail("the watch never said it was watching")
        if os.path.basename(after.files[tag]) == os.path.basename(arrival) and not os.path.lexists(
                os.path.join(os.path.dirname(arrival), nfc(os.path.basename(arrival)))):
            self.fail(f"the watch never renamed the arrival {arrival!r}")
        now = after.files[tag]
        if os.path.basename(now) not in (os.path.basename(arrival), nfc(os.path.basename(arrival))):
            self.fail(f"the watch gave the arrival {arrival!r} the name {now!r}")
        if os.path.basename(now) != os.path.basename(arrival):
            self.renamed_by[("f", tag)] = (arrivals or runs, os.path.basename(arrival), os.path.basename(now))
            self.placed[("f", tag)] = now

    def undoable_newest(self):
        """The run a bare --undo should take: the newest of ours that renamed something still renamed."""
        for rid in reversed(self.runs):
            if any(rid in r[0] for r in self.renamed_by.values()):
                return rid
        return None

    def other_program(self, name, before):
        files = sorted(before.files.items())
        if not files:
            return
        tag, path = self.random.choice(files)
        key = ("f", tag)
        if name == "other-rename":
            target = os.path.join(os.path.dirname(path), self.fresh_name(os.path.dirname(path)))
            os.rename(path, target)
            self.renamed_by.pop(key, None)
            self.touched_after[key] = len(self.steps)
        elif name == "other-edit":
            with open(path, "ab") as f:
                f.write(b"edited\n")
            self.contents[tag] += b"edited\n"
            self.touched_after[key] = len(self.steps)
        elif name == "other-remove":
            os.remove(path)
            del self.contents[tag]
            self.renamed_by.pop(key, None)
        elif name == "other-add":
            folder = os.path.dirname(path)
            self.new_file(os.path.join(folder, self.fresh_name(folder)))
        after = self.look()
        self.check_objects(before, after)

    def play(self, length):
        self.make_tree()
        kinds = ["run", "again", "stop", "stop", "kill", "undo", "undo-id", "finish", "watch",
                 "other-rename", "other-edit", "other-remove", "other-add"]
        if self.volume.kind in ("exfat", "bindfs"):
            kinds.append("remount")
        for _ in range(length):
            self.step(self.random.choice(kinds))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--fs", required=True, choices=["tmpfs", "bindfs", "exfat", "plain"])
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("VELMORA_SEQUENCE_SECONDS", 60)))
    parser.add_argument("--seed", type=int)
    parser.add_argument("--steps", type=int, default=12)
    parser.add_argument("--random", action="store_true",
                        help="draw the sequences from a random seed (by default they are seeds 1, 2, 3 ..., so that"
                             " the test command plays the same ones on every machine)")
    options = parser.parse_args()

    seeds = [options.seed] if options.seed is not None else None
    first = random.SystemRandom().randrange(1 << 30) if options.random else 1
    played = 0
    deadline = time.monotonic() + options.seconds
    while True:
        seed = seeds[0] if seeds else first + played
        work = tempfile.mkdtemp(prefix="velmora-seq.").encode()
        volume = Volume(options.fs, work)
        try:
            why = volume.mount()
            if why:
                print(f"SKIPPED: {why}")
                return SKIPPED
            state = os.path.join(work, b"state")
            os.makedirs(state, mode=0o700)
            sequence = Sequence(options.cli, volume, seed, state)
            try:
                sequence.play(options.steps)
            except Failure as failure:
                print(f"FAILED on {options.fs}, seed {seed}, after the steps {sequence.steps}:\n  {failure}")
                print(f"replay: {sys.argv[0]} --cli {options.cli} --fs {options.fs} --seed {seed}"
                      f" --steps {options.steps}")
                return 1
        finally:
            volume.close()
            shutil.rmtree(work, ignore_errors=True)
        played += 1
        if seeds or time.monotonic() >= deadline:
            break
    print(f"{played} sequences of {options.steps} steps on {options.fs}: every promise held")
    return 0


if __name__ == "__main__":
    sys.exit(main())
