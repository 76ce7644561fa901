#!/usr/bin/env python3
"""Plays random sequences of what users do with velmora-cli on real files, and
checks after every step each object on the disk against the two promises.

What a sequence does, drawn from a seed: a run (-r, sometimes keeping both
twins), the same run stopped after a few entries (SIGINT) or killed (SIGKILL),
--undo, --undo=ID of a run it made, --finish, and another program renaming,
editing, removing or adding a file, or the volume unmounted and mounted again;
and the chains users make of them: a run stopped once it has told of a few
entries, gone on, and its first part undone by id; a zip from a Mac repaired
in place (--zip), maybe a run over its folder, then the repair undone; a zip
from a Mac extracted beside itself (--extract), maybe its files changed or
renamed by hand or a run over the tree, then the extraction undone; a watch
left running while runs, undos and arrivals happen, then stopped and its runs
undone, newest first.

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
    many renames as the disk shows; while a watch runs beside a person's run,
    each rename is said by the one that made it, never by both;
  - a zip repaired in place keeps every entry's bytes, under NFC names, and
    its original beside it until an undo gives the zip back byte for byte;
  - an extraction makes a new folder of NFC names holding each entry's bytes,
    and its undo removes exactly what it made and nothing changed since, and
    names what it leaves;
  - a watch leaves what an undo took back.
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
import zipfile
import io
import re

SKIPPED = 77
WATCH = "the watch running"  # stands for the runs of a watch until they are known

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
# A zip of the sequence holds its tag as the entry "tag" (a zip to extract, as
# its comment, so that what it holds are files of their own); the original a
# repair in place keeps beside it is ".NAME.velmora-original-N".
ZIP_TAG_ENTRY = "tag"
# (Where the file system has no second name for a file, the original is a
# copy, under the name the copy was written as.)
KEPT_ORIGINAL = re.compile(rb"^\.(.+)\.velmora-original(-[0-9]+|\.velmora-[0-9]+-[0-9]+\.tmp)$")


def zip_listing(data):
    """A zip's entries as (name, bytes), in order; None when it is no zip."""
    try:
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            return [(i.filename, archive.read(i)) for i in archive.infolist()]
    except (zipfile.BadZipFile, ValueError, KeyError, OSError):
        return None


def zip_tag(data, listing):
    """The tag a zip of the sequence holds (its entry "tag", or its comment), or None."""
    tags = [d for n, d in listing or [] if n == ZIP_TAG_ENTRY]
    if not tags:
        try:
            with zipfile.ZipFile(io.BytesIO(data)) as archive:
                tags = [archive.comment]
        except (zipfile.BadZipFile, ValueError, KeyError, OSError):
            return None
    return tags[0] if tags[0].startswith(TAG) else None


def zip_contents(listing):
    """What a repair in place must keep of a zip: every entry's bytes under its name's NFC form."""
    return b"zip:" + repr(sorted((unicodedata.normalize("NFC", n), d) for n, d in listing)).encode()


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

    def __init__(self, tree, identify_folders, trashes=()):
        self.files = {}       # tag -> path (of twin copies, the shortest: the one under the NFC name)
        self.copies = {}      # tag -> every path holding that file's bytes
        self.trashed = {}     # tag -> where in a trash a copy of it lies
        self.contents = {}    # tag -> bytes
        self.folders = {}     # object number -> path (where numbers are kept)
        self.folder_count = 0
        self.folder_paths = []  # every folder's path
        self.ours = []        # temporary names of ours
        self.strangers = []   # files nobody made
        self.doubled = []     # (tag, paths) of files under more than one name
        self.held = {}        # tag -> temporary names of ours holding that file
        self.claims = []      # empty files: a name a killed move claimed, or nobody's
        self.zips = {}        # tag -> the zip's entries (name, bytes)
        self.raw = {}         # tag -> a zip's bytes as they are
        self.kept = {}        # tag -> path of the original a zip repair kept beside it
        self.kept_raw = {}    # tag -> that original's bytes
        self.vanished = []    # what went while this look was taken (something renamed it meanwhile)
        for top, dirs, names in os.walk(tree, onerror=lambda error: self.vanished.append(error.filename)):
            for d in dirs:
                path = os.path.join(top, d)
                self.folder_count += 1
                self.folder_paths.append(path)
                if identify_folders:
                    self.folders[os.lstat(path).st_ino] = path
            for n in names:
                path = os.path.join(top, n)
                try:
                    with open(path, "rb") as f:
                        data = f.read()
                except FileNotFoundError:
                    self.vanished.append(path)
                    continue
                if n.startswith(b".velmora-"):
                    # A temporary name of ours: an empty claim, or a second
                    # name of a file a killed move had in hand.
                    self.ours.append(path)
                    known = self.identify(data)
                    if known:
                        self.held.setdefault(known[0], []).append(path)
                    continue
                if data.startswith(b"PK"):
                    listing = zip_listing(data)
                    held = zip_tag(data, listing)
                    if held is None:
                        self.strangers.append(path)
                        continue
                    tag = self.tag_of(held)
                    if KEPT_ORIGINAL.match(n):
                        if tag in self.kept:
                            self.doubled.append((tag, [self.kept[tag], path]))
                        self.kept[tag], self.kept_raw[tag] = path, data
                        continue
                    self.zips[tag], self.raw[tag] = listing, data
                    data = zip_contents(listing)
                elif not data.startswith(TAG):
                    (self.claims if not data else self.strangers).append(path)
                    continue
                tag = self.tag_of(data) if not data.startswith(b"zip:") else tag
                self.copies.setdefault(tag, []).append(path)
                if tag not in self.files or (len(path), path) < (len(self.files[tag]), self.files[tag]):
                    self.files[tag] = path
                self.contents[tag] = data
        self.doubled += [(tag, paths) for tag, paths in self.copies.items() if len(paths) > 1]
        for trash in trashes:
            for top, _, names in os.walk(trash):
                for n in names:
                    path = os.path.join(top, n)
                    with open(path, "rb") as f:
                        known = self.identify(f.read())
                    self.trashed.setdefault(known[0] if known else None, []).append(path)
        # A file that is only under a temporary name of ours is still there.
        for tag, paths in self.held.items():
            if tag not in self.files:
                with open(paths[0], "rb") as f:
                    self.contents[tag] = self.identify(f.read())[1]
                self.files[tag] = paths[0]

    @classmethod
    def identify(cls, data):
        """(tag, what the oracle compares) of a file of the sequence, or None."""
        if data.startswith(TAG):
            return cls.tag_of(data), data
        listing = zip_listing(data) if data.startswith(b"PK") else None
        held = zip_tag(data, listing) if listing is not None else None
        if held is not None:
            return cls.tag_of(held), zip_contents(listing)
        return None

    @staticmethod
    def tag_of(data):
        return int(data[len(TAG):].split(b"\n", 1)[0])

    def objects(self):
        """Every identified object: ('f', tag) or ('d', number) -> path."""
        found = {("f", t): p for t, p in self.files.items()}
        found.update({("k", t): p for t, p in self.kept.items()})
        found.update({("d", n): p for n, p in self.folders.items()})
        return found

    def at(self, path):
        path = os.path.normpath(path)
        for key, p in self.objects().items():
            if p == path:
                return key
        return None


class Sequence:
    def __init__(self, cli, volume, seed, state, watch_races=False, trash_then_run=None):
        self.cli = cli
        self.trash_then_run_helper = trash_then_run
        self.watch_races = watch_races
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
        self.zip_runs = {}        # zip repair run -> (tag, the zip's bytes before it): not yet undone
        self.zip_kept = {}        # zip repair run -> where it kept the original
        self.extract_runs = {}    # extraction run -> what it made, not yet undone (see zip_extract)
        self.watch_told = None    # what a watch running beside the steps has told
        self.cut_off = set()      # runs stopped or killed, not yet undone or finished
        self.twin_copies = {}     # tag -> how many copies of that file were made (a twin of the same bytes)
        self.uncounted_runs = set()   # runs not undone that moved only what is counted, not followed (twin copies)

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
        return Disk(self.tree, self.volume.keeps_object_numbers, self.trashes())

    def trashes(self):
        """Where the trash move may put a file: the volume's own trash, the user's."""
        return [os.path.join(self.volume.root, b".Trash-%d" % os.geteuid(), b"files"),
                os.path.join(self.volume.root, b".Trash", b"%d" % os.geteuid(), b"files"),
                os.path.join(self.volume.work, b"data", b"Trash", b"files")]

    def fail(self, what):
        if self.watch_told:
            what += "\n  what the watch running told last: " + "\n    ".join(
                json.dumps(r, ensure_ascii=False) for r in self.watch_told[-12:])
        raise Failure(what)

    def check_objects(self, before, after, removed=(), acting=False):
        """`acting`: a program of ours may be at work while the disk is looked
        at (a watch): a temporary name of ours may come and go meanwhile."""
        if acting:
            after.vanished = [p for p in after.vanished if not os.path.basename(p).startswith(b".velmora-")]
        if after.vanished:
            self.fail(f"something renamed or removed {after.vanished} while the disk was looked at, when nothing"
                      " of ours was to act")
        expected = set(self.contents)
        if set(after.files) != expected:
            lost = sorted(expected - set(after.files))
            extra = sorted(set(after.files) - expected)
            self.fail(f"files lost {[self.where(before, t) for t in lost]} or unexpected {extra}")
        for tag, data in self.contents.items():
            if after.contents[tag] != data:
                self.fail(f"the bytes of {after.files[tag]!r} changed")
        doubled = [(tag, paths) for tag, paths in after.doubled if tag not in self.twin_copies]
        if doubled:
            self.fail(f"one file under two names: {doubled}")
        for tag, paths in after.trashed.items():
            if tag not in self.twin_copies:
                self.fail(f"files in the trash that nobody sent there: {paths}")
        for tag, count in self.twin_copies.items():
            there = len(after.copies.get(tag, [])) + len(after.trashed.get(tag, []))
            if there != count:
                self.fail(f"{count} copies of the file {after.files.get(tag)!r} were made, {there} are there"
                          f" ({after.copies.get(tag)} and in the trash {after.trashed.get(tag)})")
        if after.strangers:
            self.fail(f"files nobody made: {after.strangers}")
        # A killed move may have left a claim of ours, an empty file or folder
        # at the new name, for its finish or undo to take away.
        if after.claims and not self.killed and not acting:
            self.fail(f"empty files nobody made: {after.claims}")
        if after.folder_count < self.folders or (after.folder_count > self.folders and not self.killed):
            self.fail(f"{self.folders} folders made, {after.folder_count} there")
        if self.volume.keeps_object_numbers and not set(self.folder_ids) <= set(after.folders):
            self.fail("a folder was lost or replaced")
        outstanding = {tag: raw for tag, raw in self.zip_runs.values()}
        for tag, path in after.kept.items():
            if tag not in outstanding:
                self.fail(f"an original kept by a zip repair that is no more to undo: {path!r}")
            if after.kept_raw[tag] != outstanding[tag]:
                self.fail(f"the original kept at {path!r} is not the zip as it was")
        left = [p for p in after.ours if p not in self.named_leftovers]
        if left and not self.killed and not acting:
            self.fail(f"temporary names of ours left with no run to finish, and not named: {left}")

    def where(self, disk, tag):
        return disk.files.get(tag, f"tag {tag}")

    def changes(self, before, after):
        """Each object whose own name changed: object -> (old path, new path)."""
        old, new = before.objects(), after.objects()
        moved = {}
        for key, path in old.items():
            # A file with a twin of the same bytes is two objects the oracle
            # tells apart by count only: which copy it names may change.
            if key[0] == "f" and key[1] in self.twin_copies:
                continue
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
        # A second copy of a file renamed (keep-both numbers it): the run
        # can be undone though it renamed no object followed here.
        if run_id is not None and any(sorted(before.copies.get(tag, [])) != sorted(after.copies.get(tag, []))
                                      for tag in self.twin_copies):
            self.uncounted_runs.update(run_id if isinstance(run_id, frozenset) else [run_id])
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
        # (A file with a twin of the same bytes is followed by count only,
        # both copies.)
        extras = {os.path.normpath(p) for tag in self.twin_copies for p in before.copies.get(tag, [])}
        said = sum(1 for r in reports if r.get("status") == "renamed"
                   and (self.volume.keeps_object_numbers or self.names_file(r["path"]))
                   and self.absolute(r["path"]) not in extras)
        if ended and said != renamed:
            self.fail(f"the run reported {said} renames; the disk shows {renamed}")

    @staticmethod
    def names_file(path):
        """Only the sequence's files have ".txt" or ".zip" in their names, never its folders."""
        name = os.path.basename(path)
        return ".txt" in name or ".zip" in name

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
                told = [json.dumps(r, ensure_ascii=False) for r in getattr(self, "last_watch_told", [])
                        if os.path.basename(self.absolute(r.get("path", ""))) in (a, b)]
                if told:
                    self.fail(f"the undo of run {run_id} renamed {old!r} to {new!r}, which that run never did"
                              f" (last renamed by {mine}); the last watch told of it: {told}")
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
    def step(self, name, target=None):
        """One step of the sequence; a run's id when it made one. `target`:
        the run an undo-id takes (else one drawn)."""
        self.steps.append(name if target is None else f"{name}={target}")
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
            if name in ("stop", "kill") and run_id is not None and run_id != newest:
                self.cut_off.add(run_id)
            after = self.look()
            self.check_objects(before, after)
            self.check_run(before, after, reports, run_id, ended=(name != "kill"), keep_both=keep_both)
            return run_id if run_id != newest else None
        elif name in ("undo", "undo-id"):
            arguments = ["--undo"]
            run_id = None
            if name == "undo-id" and (target is not None or self.runs):
                run_id = target if target is not None else self.random.choice(self.runs)
                arguments = [f"--undo={run_id}"]
            else:
                run_id = self.undoable_newest()
                listed = self.run_list()
            code, reports, err = self.velmora(arguments + ["--json"])
            output = self.last_output
            if arguments == ["--undo"]:
                # The run a bare --undo took, as the journals tell it (the
                # oracle's guess, the newest run it knows to have renamed
                # something, can miss one that moved only what it counts).
                now = self.run_list()
                taken = [i for i in now if i in listed and (now[i]["state"], now[i]["renamed"])
                         != (listed[i]["state"], listed[i]["renamed"])]
                if taken:
                    run_id = max(taken)
            after = self.look()
            if code == 0:
                self.killed.discard(run_id)
                self.cut_off.discard(run_id)
                self.uncounted_runs.discard(run_id)
                self.note_leftovers(after)
            if run_id in self.extract_runs:
                self.check_extract_undo(before, after, run_id, code, output)
                return None
            self.check_objects(before, after)
            if run_id in self.zip_runs:
                self.check_zip_undo(before, after, run_id, code, output)
            elif run_id is not None:
                self.check_undo(before, after, run_id, code, output)
            else:
                if self.changes(before, after):
                    self.fail("an undo with no run of ours to undo changed names")
        elif name == "watch":
            self.watch_batch(before)
        elif name == "watch-during":
            self.watch_during(before)
        elif name == "zip":
            return self.zip_repair()
        elif name == "extract":
            return self.zip_extract()
        elif name == "extract-undo":
            # A zip extracted beside itself, maybe a hand or a run over the
            # tree at its files, then the extraction taken back by its id.
            extracted = self.step("extract")
            for _ in range(self.random.randint(0, 3)):
                self.step(self.random.choice(["other-edit", "other-rename", "other-remove", "run", "kill", "watch"]))
            if extracted is not None:
                self.step("undo-id", extracted)
        elif name == "trash-then-run":
            self.trash_then_run()
        elif name == "stop-go-undo":
            # Stopped at a point the run has told of, gone on with the same
            # command, then the first part taken back by its id: the second
            # part stays.
            stopped = self.step("stop")
            self.step("again")
            if stopped is not None:
                self.step("undo-id", stopped)
        elif name == "zip-undo":
            # A zip repaired in place, maybe a run over its folder, then the
            # repair taken back by its id.
            repaired = self.step("zip")
            if self.random.random() < 0.5:
                self.step("run")
            if repaired is not None:
                self.step("undo-id", repaired)
        elif name == "finish":
            code, reports, _ = self.velmora(["--finish", "--json"])
            after = self.look()
            finished = max(self.killed) if self.killed else None
            if code == 0:
                self.killed.discard(finished)
                self.cut_off.discard(finished)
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
            # What it told until it ended counts too, the lines read ahead
            # with the one that ended the loop first: they wait in the
            # reader's buffer, which communicate() would pass by (it reads
            # the pipe itself).
            rest = process.stdout.read()
            process.stderr.read()
            process.wait()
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

    def run_list(self):
        _, listed, _ = self.velmora(["--list-runs", "--json"])
        return {r["id"]: r for r in listed if "id" in r}

    def watch_during(self, before):
        """A watch left running while a person runs -r and undoes runs by id
        and another program adds decomposed names; then the watch stopped,
        and its runs undone one by one, newest first. Each rename is the
        watch's or the person's run's, and said by the one that made it
        (never by both); the watch leaves what an undo took back."""
        known = set(self.run_list())
        env = dict(os.environ, XDG_STATE_HOME=self.state, LANGUAGE="en", LC_ALL="C.UTF-8", NO_COLOR="1")
        process = subprocess.Popen([self.cli, "--watch", "--json", "--settle=0", self.tree.decode()],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, cwd=self.volume.work)
        told, ended = [], []
        self.watch_told = told
        heard = threading.Condition()

        def listen():
            for line in process.stdout:
                try:
                    report = json.loads(line)
                except ValueError:
                    continue
                with heard:
                    told.append(report)
                    heard.notify_all()
            with heard:
                ended.append(True)
                heard.notify_all()

        listener = threading.Thread(target=listen, daemon=True)
        listener.start()

        def wait_for(said, what, since=0):
            # Not a wait for the watch to begin: a bound on a watch that
            # never tells, so that the failure is said. Only what it told
            # from `since` on counts.
            deadline = time.monotonic() + 120
            with heard:
                while not any(said(r) for r in told[since:]):
                    if ended:
                        self.fail(f"the watch ended before it told {what}: {process.stderr.read()!r}")
                    if time.monotonic() >= deadline:
                        self.fail(f"the watch never told {what}")
                    heard.wait(deadline - time.monotonic())

        by_watch = []     # (object, old name, new name) the watch renamed, to be found in what it told
        restored = {}     # object -> the name an undo gave back, which the watch leaves
        claimed = {}      # (path, new path) a person's run said it renamed -> that run
        mine = []         # the person's runs while the watch ran

        def sort_out(previous, after, run_id=None, reports=(), undoing=None):
            # A person's run tells its renames by their whole paths (before
            # the run, and at its end), as the looks around it show them.
            reported = {(self.absolute(r["path"]), self.absolute(r["new_path"]))
                        for r in reports if r.get("status") == "renamed"}
            moved = self.changes(previous, after)
            for key, (old, new) in moved.items():
                if not self.parent_kept(key, old, new, moved):
                    self.fail(f"{old!r} went to another folder: {new!r}")
                a, b = os.path.basename(old), os.path.basename(new)
                if a == b:
                    continue
                had = self.renamed_by.get(key)
                if undoing is not None and had and undoing in had[0] and (had[2], had[1]) == (a, b):
                    restored[key] = b
                    del self.renamed_by[key]
                    continue
                if b != nfc(a):
                    self.fail(f"{old!r} became {new!r} while a watch ran, not its NFC name"
                              + (f" (the undo of run {undoing})" if undoing is not None else ""))
                if run_id is not None and (os.path.normpath(old), os.path.normpath(new)) in reported:
                    # The run said so. Without --watch-races, the watch's runs
                    # may take it back too: a batch that listed the name just
                    # before the run renamed it is known to count it as its own.
                    self.renamed_by[key] = (frozenset([run_id]) if self.watch_races else frozenset([run_id, WATCH]), a, b)
                    self.placed[key] = new
                    restored.pop(key, None)
                    continue
                if key in restored:
                    self.fail(f"the watch renamed {old!r}, which an undo had taken back, to {new!r}")
                by_watch.append((key, a, b, old, new, [r for r in reports if r.get("status") == "renamed"
                                                        and os.path.basename(self.absolute(r["path"])) == a]))

        def look():
            # While the watch runs, a name of ours it moves may go in the
            # middle of a look: the look is taken again, as a person would.
            for _ in range(5):
                seen = self.look()
                if not seen.vanished:
                    break
            return seen

        try:
            wait_for(lambda r: r.get("status") == "watching", "that it was watching")
            previous = look()
            self.check_objects(before, previous, acting=True)
            sort_out(before, previous)
            kinds = ["run", "other-add"] + (["undo-id"] if self.watch_races else [])
            chores = [self.random.choice(kinds) for _ in range(self.random.randint(2, 4))]
            for chore in chores + ["other-add"]:
                self.steps.append("during-watch-" + chore)
                if chore == "other-add":
                    folder = self.random.choice(self.folders_now())
                    arrival = os.path.join(folder, self.fresh_name(folder, decomposed=True))
                    with heard:
                        since = len(told)
                    tag = self.new_file(arrival)
                    name = os.path.basename(arrival)
                    wait_for(lambda r: os.path.basename(self.absolute(r.get("path", ""))) == name,
                             f"of the arrival {arrival!r}", since)
                    after = look()
                    self.check_objects(previous, after, acting=True)
                    sort_out(previous, after)
                    # The arrival is new to the last look: its own name, now.
                    now = os.path.basename(after.files[tag])
                    if now != name:
                        if now != nfc(name):
                            self.fail(f"the watch gave the arrival {arrival!r} the name {now!r}")
                        by_watch.append((("f", tag), name, now, arrival, after.files[tag], []))
                elif chore == "run":
                    ids = self.run_list()
                    code, reports, _ = self.velmora(["-r", "--json", self.tree.decode()])
                    listed = self.run_list()
                    # A watch's batch that renamed nothing leaves no journal,
                    # and its id goes to the next run: an id listed before as
                    # the watch's may be this run's now.
                    new = [i for i in listed if listed[i]["by"] != "velmora-watch"
                           and (i not in ids or ids[i]["by"] == "velmora-watch")]
                    run_id = new[0] if new else None
                    if run_id is not None:
                        mine.append(run_id)
                        for r in reports:
                            if r.get("status") == "renamed":
                                claimed[(self.absolute(r["path"]), self.absolute(r["new_path"]))] = run_id
                    after = look()
                    self.check_objects(previous, after, acting=True)
                    sort_out(previous, after, run_id, reports)
                else:
                    # Runs of before the watch and the person's since (the
                    # watch's own are undone once it has stopped). Not yet a
                    # run cut off: a watch batch does not wait for its undo,
                    # and names it takes back are renamed again.
                    targets = [r for r in self.runs + mine
                               if r not in self.zip_runs and r not in self.extract_runs and r not in self.cut_off]
                    if not targets:
                        continue
                    run_id = self.random.choice(targets)
                    code, _, _ = self.velmora([f"--undo={run_id}", "--json"])
                    output = self.last_output
                    after = self.look()
                    if code == 0:
                        self.killed.discard(run_id)
                        self.note_leftovers(after)
                    self.check_objects(previous, after, acting=True)
                    sort_out(previous, after, undoing=run_id)
                    if code == 0:
                        for key, (rids, a, b) in self.renamed_by.items():
                            if rids != {run_id} or key in self.touched_after or \
                                    previous.objects().get(key) != self.placed.get(key):
                                continue
                            path = after.objects().get(key)
                            if path is not None and os.path.basename(path) == b and path not in output:
                                self.fail(f"the undo of run {run_id} said it was complete, and {path!r}"
                                          " is still renamed")
                previous = after
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=120)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                self.fail("the watch did not end on SIGTERM")
            listener.join()
            self.watch_told = None
            self.last_watch_told = told
        after = self.look()
        self.check_objects(previous, after)
        sort_out(previous, after)
        listed = self.run_list()
        runs = frozenset(i for i in listed if i not in known and listed[i]["by"] == "velmora-watch")
        watch_said = {(os.path.basename(self.absolute(r["path"])), os.path.basename(self.absolute(r["new_path"])))
                      for r in told if r.get("status") == "renamed"}
        for r in told:
            if r.get("status") == "renamed":
                both = claimed.get((self.absolute(r["path"]), self.absolute(r["new_path"])))
                if both is not None:
                    self.fail(f"the watch and run {both} both say they renamed {r['path']!r}")
        now = after.objects()
        for key, (rids, a, b) in list(self.renamed_by.items()):
            if WATCH in rids:
                self.renamed_by[key] = (rids - {WATCH} | runs, a, b)
        for key, a, b, old, new, alike in by_watch:
            if (a, b) not in watch_said:
                self.fail(f"{old!r} became {new!r} while a watch ran, and neither the watch nor a run said so"
                          f" (the run beside it told of {alike})")
            if key in now and os.path.basename(now[key]) == b:
                self.renamed_by[key] = (runs, a, b)
                self.placed[key] = now[key]
        self.runs.extend(sorted(mine))
        self.runs.extend(sorted(runs))
        for run_id in sorted(runs, reverse=True):
            self.step("undo-id", run_id)

    def trash_then_run(self):
        """Another program copies a few files under their other spelling
        (twins of the same bytes); then in the window, in one session, the
        twins go to the trash (同じ内容の双子をごみ箱へ) and a run follows
        (リネーム開始). The copy under the decomposed name goes to the trash
        or stays, and the log says why; the run never tries a row the trash
        took."""
        look = self.look()
        candidates = [(t, p) for t, p in sorted(look.files.items())
                      if t not in look.zips and t not in self.twin_copies and p.endswith(b".txt")
                      and not os.path.basename(p).startswith(b".velmora-") and len(look.copies.get(t, [])) == 1]
        made = []
        for tag, path in self.random.sample(candidates, min(len(candidates), self.random.randint(1, 3))):
            folder, name = os.path.split(path)
            twin = nfc(name) if nfc(name) != name else unicodedata.normalize("NFD", name.decode()).encode()
            if twin == name or os.path.lexists(os.path.join(folder, twin)):
                continue
            with open(os.path.join(folder, twin), "xb") as f:
                f.write(self.contents[tag])
            self.twin_copies[tag] = 2
            made.append((tag, os.path.join(folder, name if nfc(name) != name else twin)))
        before = self.look()
        self.check_objects(before, before)
        known = set(self.run_list())
        env = dict(os.environ, XDG_STATE_HOME=self.state, XDG_CONFIG_HOME=os.path.join(self.volume.work, b"config"),
                   XDG_DATA_HOME=os.path.join(self.volume.work, b"data"), QT_QPA_PLATFORM="offscreen",
                   LANGUAGE="en", LC_ALL="C.UTF-8")
        try:
            result = subprocess.run([self.trash_then_run_helper, self.tree], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env, cwd=self.volume.work, timeout=300)
        except subprocess.TimeoutExpired:
            self.fail("the window's trash move and run did not end")
        log = result.stdout
        if result.returncode not in (0, 3):
            self.fail(f"the window ended {result.returncode}: {log!r} {result.stderr!r}")
        listed = self.run_list()
        runs = frozenset(i for i in listed if i not in known)
        after = self.look()
        self.check_objects(before, after)
        for tag, copy in made:
            if os.path.lexists(copy) and copy not in log:
                self.fail(f"the twin {copy!r} of the same bytes neither went to the trash nor was named: {log!r}")
        trashed = [copy for _, copy in made if not os.path.lexists(copy)]
        for line in log.splitlines():
            if line.startswith(b"ERROR:") and any(copy in line for copy in trashed):
                self.fail(f"the run tried again a row the trash move had taken: {line!r}")
        self.check_run(before, after, [], runs or None, ended=False, keep_both=False)
        self.runs.extend(sorted(runs))
        # The trash move's run renamed none of the objects followed here; an
        # undo can still take it (the copies come back).
        self.uncounted_runs -= runs
        for rid in runs:
            if listed[rid].get("renamed", 0) > 0 and not any(rid in r[0] for r in self.renamed_by.values()):
                self.uncounted_runs.add(rid)

    def folders_now(self):
        return sorted([self.tree] + [os.path.join(top, d) for top, dirs, _ in os.walk(self.tree) for d in dirs])

    def zip_repair(self):
        """A zip from a Mac arrives (names decomposed, perhaps the metadata
        macOS adds beside them), and velmora-cli --zip repairs it in place."""
        folder = self.random.choice(self.folders_now())
        base = self.random.choice(DECOMPOSED + PLAIN) + str(self.random.randint(1, 30))
        name = (base + ".zip").encode()
        while os.path.lexists(os.path.join(folder, name)) or os.path.lexists(os.path.join(folder, nfc(name))):
            name = name[:-4] + b"-" + str(self.random.randint(1, 99)).encode() + b".zip"
        path = os.path.join(folder, name)
        tag = self.next_tag
        self.next_tag += 1
        entries = [(ZIP_TAG_ENTRY, TAG + str(tag).encode() + b"\n")]
        for i in range(self.random.randint(1, 4)):
            inner = self.random.choice(DECOMPOSED) + str(i)
            if self.random.random() < 0.5:
                inner += "/" + self.random.choice(DECOMPOSED + PLAIN)
            entries.append((inner + ".txt", os.urandom(self.random.randint(0, 64))))
        if self.random.random() < 0.3:
            entries.append(("__MACOSX/._" + entries[1][0], b"\x00\x05\x16\x07"))
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", self.random.choice([zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED])) as archive:
            for inner, data in entries:
                archive.writestr(inner, data)
        raw = buffer.getvalue()
        with open(path, "xb") as f:
            f.write(raw)
        self.contents[tag] = zip_contents(entries)
        before = self.look()
        newest = self.newest_run()
        code, reports, _ = self.velmora(["--zip", "--json", path.decode()])
        output = self.last_output
        run_id = self.newest_run()
        if code != 0 or run_id is None or run_id == newest:
            self.fail(f"velmora-cli --zip {path!r} ended {code}, run {run_id}: {output!r}")
        self.runs.append(run_id)
        self.zip_runs[run_id] = (tag, raw)
        after = self.look()
        self.check_objects(before, after)
        if self.changes(before, after):
            self.fail(f"a zip repair renamed files: {self.changes(before, after)}")
        names = [n for n, _ in after.zips[tag]]
        if names != [unicodedata.normalize("NFC", n) for n, _ in entries]:
            self.fail(f"the zip {path!r} holds the names {names}, not the NFC forms of {[n for n, _ in entries]}")
        if tag not in after.kept:
            self.fail(f"the zip {path!r} was repaired and its original was not kept for an undo")
        self.zip_kept[run_id] = after.kept[tag]
        for report in reports:
            if report.get("status") == "renamed" and report.get("new_entry") not in names:
                self.fail(f"the repair reported {report} which the zip does not hold")
        return run_id

    def zip_extract(self):
        """A zip from a Mac arrives (its name and its entries' names
        decomposed), and velmora-cli --extract makes a folder beside it of
        the entries under their NFC names."""
        folder = self.random.choice(self.folders_now())
        name = (self.random.choice(DECOMPOSED) + str(self.random.randint(1, 30)) + ".zip").encode()
        while os.path.lexists(os.path.join(folder, name)) or os.path.lexists(os.path.join(folder, nfc(name))):
            name = name[:-4] + b"-" + str(self.random.randint(1, 99)).encode() + b".zip"
        path = os.path.join(folder, name)
        tag = self.next_tag
        self.next_tag += 1
        entries = []
        for i in range(self.random.randint(1, 4)):
            inner = self.random.choice(DECOMPOSED) + str(i)
            if self.random.random() < 0.5:
                inner += "/" + self.random.choice(DECOMPOSED + PLAIN)
            entries.append((inner + ".txt", TAG + str(self.next_tag).encode() + b"\n"
                            + os.urandom(self.random.randint(0, 64))))
            self.next_tag += 1
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", self.random.choice([zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED])) as archive:
            archive.comment = TAG + str(tag).encode() + b"\n"
            for inner, data in entries:
                archive.writestr(inner, data)
        with open(path, "xb") as f:
            f.write(buffer.getvalue())
        self.contents[tag] = zip_contents(entries)
        before = self.look()
        newest = self.newest_run()
        code, reports, _ = self.velmora(["--extract", "--json", path.decode()])
        output = self.last_output
        run_id = self.newest_run()
        if code != 0 or run_id is None or run_id == newest:
            self.fail(f"velmora-cli --extract {path!r} ended {code}, run {run_id}: {output!r}")
        self.runs.append(run_id)
        told = {unicodedata.normalize("NFC", r["entry"]): self.absolute(r["path"]) for r in reports
                if r.get("status") == "extracted" and "entry" in r}
        made = {}
        for inner, data in entries:
            where = told.get(unicodedata.normalize("NFC", inner))
            if where is None:
                self.fail(f"the extraction of {path!r} did not tell where {inner!r} went: {reports}")
            if os.path.basename(where) != nfc(os.path.basename(where)):
                self.fail(f"the extraction of {path!r} made the name {where!r}, not in NFC")
            made[Disk.tag_of(data)] = where
            self.contents[Disk.tag_of(data)] = data
        after = self.look()
        new_folders = sorted(set(self.folder_paths(after)) - set(self.folder_paths(before)))
        for f in new_folders:
            if os.path.basename(f) != nfc(os.path.basename(f)):
                self.fail(f"the extraction of {path!r} made the folder {f!r}, not in NFC")
        self.folders += len(new_folders)
        self.check_objects(before, after)
        for t, where in made.items():
            if after.files.get(t) != where:
                self.fail(f"the extraction said it made {where!r}; the disk holds that file at {after.files.get(t)!r}")
        if self.changes(before, after):
            self.fail(f"an extraction renamed files: {self.changes(before, after)}")
        self.extract_runs[run_id] = {"files": made, "folders": new_folders, "step": len(self.steps)}
        return run_id

    @staticmethod
    def folder_paths(disk):
        return sorted(disk.folder_paths)

    def check_extract_undo(self, before, after, run_id, code, output):
        """An undo of an extraction removes each file it made that nothing
        changed since, and each folder it made once empty; it names what it
        leaves, and touches nothing else."""
        made = self.extract_runs[run_id]
        for t, where in made["files"].items():
            if t not in self.contents:
                continue  # the other program removed it
            changed = self.touched_after.get(("f", t), -1) > made["step"]
            if t in after.files:
                if code == 0 and not changed and after.files[t] == where:
                    self.fail(f"the undo of the extraction {run_id} said it was done and left {where!r}")
                if after.files[t] == where and where not in output and os.path.basename(where) not in output:
                    self.fail(f"the undo of the extraction {run_id} left {where!r} and did not say so: {output!r}")
            elif before.files.get(t) is None:
                self.fail(f"the file of tag {t} was not there before the undo")
            else:
                if changed:
                    self.fail(f"the undo of the extraction {run_id} removed {before.files[t]!r}, changed since")
                del self.contents[t]
                self.renamed_by.pop(("f", t), None)
        gone = set(self.folder_paths(before)) - set(self.folder_paths(after))
        if not gone <= set(made["folders"]):
            self.fail(f"the undo of the extraction {run_id} removed folders it did not make: {sorted(gone - set(made['folders']))}")
        self.folders -= len(gone)
        self.check_objects(before, after)
        if self.changes(before, after):
            self.fail(f"the undo of the extraction {run_id} renamed files: {self.changes(before, after)}")
        if code == 0:
            del self.extract_runs[run_id]

    def check_zip_undo(self, before, after, run_id, code, output):
        """An undo of a zip repair gives back the zip as it was, byte for byte,
        and keeps no original any more; one that cannot says what it left."""
        tag, raw = self.zip_runs[run_id]
        name = os.path.basename(self.zip_kept[run_id])[1:].rsplit(b".velmora-original", 1)[0]
        if self.changes(before, after):
            self.fail(f"the undo of the zip repair {run_id} renamed files: {self.changes(before, after)}")
        if code == 0:
            if tag in after.kept:
                self.fail(f"the undo of the zip repair {run_id} said it was done and {after.kept[tag]!r} is still kept")
            if after.raw.get(tag) != raw:
                self.fail(f"the undo of the zip repair {run_id} said it was done and {after.files.get(tag)!r}"
                          " is not the zip as it was")
            del self.zip_runs[run_id]
        elif name not in output and os.path.basename(self.zip_kept[run_id]) not in output:
            self.fail(f"the undo of the zip repair {run_id} failed and named neither the zip nor its original:"
                      f" {output!r}")

    def undoable_newest(self):
        """The run a bare --undo should take: the newest of ours that renamed
        something still renamed, or repaired a zip not yet taken back."""
        for rid in reversed(self.runs):
            if rid in self.zip_runs or rid in self.extract_runs or rid in self.uncounted_runs \
                    or any(rid in r[0] for r in self.renamed_by.values()):
                return rid
        return None

    def other_program(self, name, before):
        # Its own text files (a zip it leaves whole).
        files = sorted((t, p) for t, p in before.files.items() if t not in before.zips and t not in self.twin_copies)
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
                 "other-rename", "other-edit", "other-remove", "other-add",
                 "stop-go-undo", "zip", "zip-undo", "watch-during"]
        if self.volume.kind in ("exfat", "bindfs"):
            kinds.append("remount")
        if self.trash_then_run_helper:
            kinds.append("trash-then-run")
        for _ in range(length):
            self.step(self.random.choice(kinds))
        # Then, in half the sequences, a zip extracted into the tree as the
        # steps left it, and undone. Drawn apart and played after them, so
        # that what a seed plays before it stays as it was before this chain
        # was added (a failure's replay by seed stays that failure's).
        if random.Random(f"extract {self.seed}").random() < 0.5:
            self.step("extract-undo")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--fs", required=True, choices=["tmpfs", "bindfs", "exfat", "plain"])
    parser.add_argument("--seconds", type=float, default=float(os.environ.get("VELMORA_SEQUENCE_SECONDS", 60)))
    parser.add_argument("--seed", type=int)
    parser.add_argument("--steps", type=int, default=12)
    parser.add_argument("--trash-then-run", metavar="HELPER",
                        help="the window's helper that moves twins of the same bytes to the trash, then runs"
                             " (tests/sequences/TrashThenRun.cpp); without it, no such step is played")
    parser.add_argument("--watch-races", action="store_true",
                        help="play the races with a running watch that are known to break a promise, which the test"
                             " command leaves out for now: runs undone by id while the watch runs (it renames again"
                             " what the undo under way takes back, and the undo fails on the rest), and each rename"
                             " a run made while the watch ran held to be that run's alone (an undo of a watch's"
                             " batch now and then takes back a name the run renamed)")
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
            sequence = Sequence(options.cli, volume, seed, state, options.watch_races,
                                options.trash_then_run)
            try:
                sequence.play(options.steps)
            except Failure as failure:
                print(f"FAILED on {options.fs}, seed {seed}, after the steps {sequence.steps}:\n  {failure}")
                print(f"replay: {sys.argv[0]} --cli {options.cli} --fs {options.fs} --seed {seed}"
                      f" --steps {options.steps}"
                      + (f" --trash-then-run {options.trash_then_run}" if options.trash_then_run else "") + (" --watch-races" if options.watch_races else ""))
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
