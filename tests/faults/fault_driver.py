#!/usr/bin/env python3
"""Runs every writing operation once per file-system call with that call failed, and once with
the process killed right before it, and checks the files after each run.

Each operation is one row of OPERATIONS: the fixture it starts from, the command it runs and
the rule its outcome must meet. A clean run with the hook counting gives the number of calls
(and which call is which, from the hook's log) and the operation's new state."""

import argparse
import errno
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from typing import Callable

ERRNOS = ("ENOSPC", "EIO", "EDQUOT")
LIVE, DELETED = b"!HEaDER ", b"~HEaDER "
STAMP = re.compile(rb"([!~]HEaDER )(\d\d/\d\d/\d\d\t\d\d:\d\d:\d\d)")
FIXED_STAMP = b"99/01/01\t00:00:00"


def record(subject, body, marker=LIVE, stamp=FIXED_STAMP):
    lines = b"".join(line + b"\r\n" for line in body)
    return marker + stamp + b"\t" + subject + b"\twin\thttp://x/\r\n" + lines + b"\r\n"


def normalized(state):
    """A state with the stamps of records written during the run (the clock's) made equal."""
    return {name: STAMP.sub(lambda m: m.group(1) + (m.group(2) if m.group(2) == FIXED_STAMP
                                                   else b"NOW"), data)
            for name, data in state.items()}


def snapshot(root):
    state = {}
    for dirpath, _, files in os.walk(root):
        for name in files:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                state[os.path.relpath(path, root)] = f.read()
    return state


def records_of(data):
    """Splits a small fixture file into records at the lines that carry a marker."""
    starts = [m.start() for m in re.finditer(rb"(?:^|(?<=\r\n))[!~]HEaDER ", data)]
    return [data[a:b] for a, b in zip(starts, starts[1:] + [len(data)])]


@dataclass
class Run:
    status: int
    stderr: bytes
    calls: list          # the hook's log: (name, path, path2 or read-only flag)


@dataclass
class Operation:
    name: str
    files: dict                       # relative path under the run's root -> bytes
    argv: Callable                    # root -> the command line
    stdin: bytes = b""
    # (old, new, after, failed) -> problems; the default accepts exactly old or new
    rule: Callable = None
    work_files: tuple = (r"Logs/[^/]*\.tmp$",)   # what a killed run may leave behind
    category: str = "Memo"            # the category compacted after a kill
    # After a kill, running the command again must finish the job: the new state exactly.
    rerun: bool = False
    env: dict = field(default_factory=dict)       # more settings for the hook
    # A catalogue change: its fixed failure message, which a failed call must give with the
    # system's reason for the injected errno on the line below it.
    failure: str = ""


class Driver:
    def __init__(self, cli, writer, base):
        self.cli, self.writer, self.base = cli, writer, base
        self.runs = 0

    def prepare(self, op):
        root = tempfile.mkdtemp(dir=self.base)
        for rel, data in op.files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        os.makedirs(os.path.join(root, "Logs"), exist_ok=True)
        return root

    def run(self, op, root, at=0, action=""):
        argv = op.argv(root)
        log = root + ".log"
        # The C locale: the system's reasons in the words os.strerror has for them.
        env = dict(os.environ, SNIPCASE_FAULT_DIR=root, SNIPCASE_FAULT_LOG=log,
                   SNIPCASE_FAULT_AT=str(at), SNIPCASE_FAULT_ACTION=action, LC_ALL="C", **op.env)
        program = self.writer if argv[0] == "settings" else self.cli
        done = subprocess.run([program] + argv[1:], input=op.stdin, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.runs += 1
        calls = []
        with open(log, "rb") as f:
            for line in f.read().decode("utf-8", "replace").splitlines():
                parts = line.split("\t")
                if len(parts) >= 3:
                    # Paths relative to the run's root, so that runs compare.
                    calls.append(tuple(os.path.relpath(x, root) if x.startswith("/") else x
                                       for x in parts[1:]))
        os.unlink(log)
        return Run(done.returncode, done.stderr, calls)

    def cli_dir(self, root):
        return ["cli", "--dir", os.path.join(root, "Logs")]


WRITES = ("write", "pwrite", "ftruncate", "fchmod", "copy_file_range")
CHANGES = WRITES + ("fsync", "fdatasync", "rename", "renameat2", "link", "unlink")
DIRECTORIES = ("Logs", "conf")


def harmless(calls, n):
    """The calls whose failure cannot lose data and so need not be reported: the directory
    flush after a rename (its open, fsync and close), the work file's mode, and closing a
    descriptor that is read-only, that nothing was written through, or that was flushed since
    its last write (a close reports only write-back errors, and there is none left to report)."""
    name, path = calls[n - 1][0], calls[n - 1][1]
    if path in DIRECTORIES:
        return True
    # Reading the file again once every change is made and closed (the memo list reloads after
    # a deletion or a move): nothing is left to lose, and a command that reported failure here
    # would invite a retry whose record numbers no longer name the same records.
    if name in ("open", "read", "pread") and not any(
            call[0] in CHANGES or (call[0] == "close" and not harmless(calls, i + 1))
            for i, call in enumerate(calls[n - 1:], n - 1)):
        return True
    if name == "fchmod" and (path.endswith(".tmp") or "/." in path):
        return True
    if name != "close":
        return False
    if len(calls[n - 1]) > 2 and calls[n - 1][2] == "ro":
        return True
    opened = max(i for i in range(n - 1) if calls[i][:2] == ("open", path))
    dirty = False
    for call in calls[opened + 1:n - 1]:
        if call[1] == path and call[0] in WRITES:
            dirty = True
        elif call[1] == path and call[0] in ("fsync", "fdatasync"):
            dirty = False
    return not dirty


def old_or_new(old, new, after, failed):
    if after in (old, new):
        return []
    return ["neither the old nor the new state"]


def marked_prefixes(old, new):
    """old with the first k of new's changed bytes applied, for every k: a deletion of marked
    records stopped after some record, in file order."""
    changed = [i for i in range(min(len(old), len(new))) if old[i] != new[i]]
    states, data = [old], bytearray(old)
    for i in changed:
        data[i] = new[i]
        states.append(bytes(data))
    return states


def copy_prefixes(old, new):
    """old followed by the first k whole records that new appends to it, for every k."""
    if not new.startswith(old):
        return [old, new]
    appended = new[len(old):]
    starts = [m.start() for m in re.finditer(rb"[!~]HEaDER ", appended)]
    return [old] + [old + appended[:end] for end in starts[1:] + [len(appended)]]


def per_file(candidates):
    """A rule from a function (old file, new file) -> the states that file may be in; files
    the operation does not change must keep every byte."""
    def rule(old, new, after, failed):
        problems = []
        for name in sorted(set(old) | set(new) | set(after)):
            o, n, a = old.get(name), new.get(name), after.get(name)
            allowed = [o] if o == n else candidates(name, o, n)
            if a not in allowed:
                problems.append(f"{name} is in none of its {len(allowed)} allowed states")
        return problems
    return rule


def delete_marked(name, o, n):
    return marked_prefixes(o, n)


def copy_marked(name, o, n):
    return copy_prefixes(o, n)


def edit_rule(old, new, after, failed):
    """Old, new, or the new copy appended with the old one still live."""
    def candidates(name, o, n):
        appended = n[len(o):]
        return [o, n, o + appended]
    return per_file(candidates)(old, new, after, failed)


def move_rule(old, new, after, failed):
    """The copies go in first, whole and in file order; the source records are marked deleted
    only once every copy went through, so a loss is never possible: a duplicate is."""
    problems = per_file(lambda name, o, n: copy_prefixes(o, n) if n.startswith(o)
                        else marked_prefixes(o, n))(old, new, after, failed)
    source_touched = any(after.get(k) != old.get(k) for k in old
                         if new.get(k) is not None and not new[k].startswith(old[k]))
    dest_whole = all(after.get(k) == new.get(k) for k in new
                     if k in old and new[k].startswith(old[k]) and new[k] != old[k])
    if source_touched and not dest_whole:
        problems.append("records marked deleted before every copy was in place")
    return problems


def without_work_files(old, new, after, failed):
    """Old or new, whatever became of a work file that an earlier kill left behind."""
    def drop(state):
        return {k: v for k, v in state.items() if not k.endswith(".tmp")}
    return old_or_new(drop(old), drop(new), drop(after), failed)


def old_new_or_both_names(old, new, after, failed):
    """Without renameat2 a rename is a hard link and an unlink: a kill between them leaves the
    file under both names (one file, nothing lost, nothing torn). No order of calls without
    renameat2 avoids an in-between state without risking to replace someone else's file."""
    if failed or after in (old, new):
        return old_or_new(old, new, after, failed)
    both = dict(old)
    both.update(new)
    return [] if after == both else ["neither the old, the new nor the doubly named state"]


def describe(state):
    return {name: data[:80] + (b"..." if len(data) > 80 else b"") for name, data in state.items()}


def check_operation(driver, op):
    problems = []
    root = driver.prepare(op)
    old = normalized(snapshot(root))
    clean = driver.run(op, root)
    if clean.status != 0:
        return [f"{op.name}: the clean run failed ({clean.status}): {clean.stderr!r}"], 0
    new = normalized(snapshot(root))
    shutil.rmtree(root)
    rule = op.rule or old_or_new
    total = len(clean.calls)
    for n in range(1, total + 1):
        call = clean.calls[n - 1]
        for action in (ERRNOS[n % len(ERRNOS)], "KILL"):
            root = driver.prepare(op)
            run = driver.run(op, root, n, action)
            after = normalized(snapshot(root))
            where = f"{op.name}: call {n} ({call[0]} {os.path.basename(call[1])}) {action}"
            found = []
            if action == "KILL":
                if run.status != -9:
                    found.append(f"not killed (status {run.status})")
                if op.rerun:
                    found += check_rerun(driver, op, root, new)
                found += check_leftovers(driver, op, root, after)
                after = {k: v for k, v in after.items()
                         if not any(re.search(p, k) for p in op.work_files)}
            else:
                if run.status == 0 and not harmless(clean.calls, n):
                    found.append("a failed call was not reported")
                if run.status != 0 and op.failure:
                    found += check_reason(op, run, action)
                stray = [k for k in after if k not in old and k not in new]
                if stray:
                    found.append(f"work files left: {stray}")
            found += rule(old, new, after, action != "KILL")
            for problem in found:
                problems.append(f"{where}: {problem}")
            if found:
                problems.append(f"    old {describe(old)}\n    new {describe(new)}\n"
                                f"    after {describe(after)}\n    stderr {run.stderr!r}")
            shutil.rmtree(root)
    return problems, total


def check_rerun(driver, op, root, new):
    """The command run again after a kill ends where a run that was never killed ends (run on
    a copy of the files, which the other checks keep looking at)."""
    again_root = root + "-again"
    shutil.copytree(root, again_root)
    rerun = driver.run(op, again_root)
    again = normalized(snapshot(again_root))
    shutil.rmtree(again_root)
    if rerun.status != 0 or again != new:
        return [f"run again it ended in {describe(again)} ({rerun.status}, {rerun.stderr!r})"]
    return []


def check_reason(op, run, action):
    """A failed catalogue change gives its fixed message and, on the line below, the reason of
    the call that failed: the injected errno's."""
    expected = (f"snipcase-cli: {op.failure}\n"
                f"snipcase-cli: {os.strerror(getattr(errno, action))}\n").encode()
    if run.stderr != expected:
        return [f"said {run.stderr!r}, not {expected!r}"]
    return []


def check_leftovers(driver, op, root, after):
    """After a kill: no work file left behind is listed as a category, and the next compaction
    of the category goes through."""
    problems = []
    leftovers = [k for k in after if any(re.search(p, k) for p in op.work_files)]
    listed = subprocess.run([driver.cli] + driver.cli_dir(root)[1:] + ["categories"],
                            capture_output=True)
    names = sorted(listed.stdout.decode("utf-8", "replace").splitlines())
    expected = sorted(os.path.basename(k)[:-4] for k in after
                      if os.path.dirname(k) == "Logs" and k.lower().endswith(".log")
                      and k not in leftovers and k != COPY)
    if names != expected:
        problems.append(f"categories lists {names}, the category files are {expected}")
    if op.category in names:
        compact = subprocess.run([driver.cli] + driver.cli_dir(root)[1:] +
                                 ["compact", op.category], capture_output=True)
        if compact.returncode != 0:
            problems.append(f"the next compaction failed: {compact.stderr!r}")
    return problems


# ---- fixtures ----

A = record(b"one", [b"first memo", b"line two"])
B_DELETED = record(b"two", [b"deleted memo"], DELETED)
C = record(b"three", [b"third memo"])
D_DELETED = record(b"four", [b"deleted too"], DELETED)
E = record(b"five", [b"last memo"])
MIXED = A + B_DELETED + C + D_DELETED + E
TORN = A + C + b"!HEaDER 99/01/01\t00:00:00\tcut\twin\t\r\nhalf a li"
TORN_3999 = A + b"x" * 3999
SETTINGS = "[Options]\r\nHotKeyEnabled=1\r\n[Files]\r\nLastName=old\r\n".encode()


COPY = "Logs/Memo.sync-conflict-20261215-101010-ABCDEFG.Log"
MERGED_COPY = "Logs/merged/Memo.sync-conflict-20261215-101010-ABCDEFG.Log"
MINE = record(b"mine", [b"filed here"])
THEIRS = record(b"theirs", [b"from the other machine"])
# The other machine deleted "three" and filed a memo of its own; this one filed "mine".
MERGE_FILE = MIXED + MINE
MERGE_COPY = A + B_DELETED + C.replace(LIVE, DELETED, 1) + D_DELETED + E + THEIRS


def merge_rule(old, new, after, failed):
    """The file: its old bytes, then whole records appended in the copy's order, then the
    deletion marks in file order; the conflict copy stays where it was until the file is
    complete, and is then moved into Logs/merged/."""
    problems = []
    o, n, a = old["Logs/Memo.Log"], new["Logs/Memo.Log"], after.get("Logs/Memo.Log")
    appended = o + n[len(o):]
    states = copy_prefixes(o, appended) + marked_prefixes(appended, n)
    if a not in states:
        problems.append(f"Memo.Log is in none of its {len(states)} allowed states")
    copy_at = [k for k in after if k in (COPY, MERGED_COPY)]
    if copy_at != [COPY] and not (copy_at == [MERGED_COPY] and a == n):
        problems.append(f"the conflict copy is at {copy_at} with the file "
                        f"{'complete' if a == n else 'incomplete'}")
    for name in set(old) | set(after):
        if name not in ("Logs/Memo.Log", COPY, MERGED_COPY) and old.get(name) != after.get(name):
            problems.append(f"{name} changed")
    return problems


def cli(*args):
    return lambda root: ["cli", "--dir", os.path.join(root, "Logs")] + list(args)


def settings(*args):
    return lambda root: ["settings", os.path.join(root, "conf", "snipcase.ini")] + list(args)


OTHER = {"Logs/Other.Log": C + A}     # a category no operation targets: must never change

OPERATIONS = [
    Operation("add", {"Logs/Memo.Log": MIXED, **OTHER}, cli("add", "Memo", "--subject", "s"),
              b"new memo\nsecond line\n"),
    Operation("add to an empty file", {"Logs/Memo.Log": b"", **OTHER}, cli("add", "Memo"),
              b"new memo\n"),
    Operation("add after a torn tail", {"Logs/Memo.Log": TORN, **OTHER}, cli("add", "Memo"),
              b"after the tear\n"),
    Operation("add after an open 3999-byte line", {"Logs/Memo.Log": TORN_3999, **OTHER},
              cli("add", "Memo"), b"after the long line\n"),
    Operation("compact", {"Logs/Memo.Log": MIXED, **OTHER}, cli("compact", "Memo"),
              ),
    Operation("compact a torn file", {"Logs/Memo.Log": B_DELETED + TORN, **OTHER},
              cli("compact", "Memo")),
    Operation("compact over a killed compaction's work file",
              {"Logs/Memo.Log": MIXED, "Logs/Memo.tmp": A + b"!HEaDER 99/01", **OTHER},
              cli("compact", "Memo"), rule=without_work_files),
    Operation("create a category", dict(OTHER), cli("new", "Fresh"),
              failure="新規の分類作成に失敗しました"),
    Operation("rename a category", {"Logs/Memo.Log": MIXED, **OTHER},
              cli("rename", "Memo", "Renamed"), failure="分類の名称変更に失敗しました"),
    Operation("rename a category where renameat2 is missing", {"Logs/Memo.Log": MIXED, **OTHER},
              cli("rename", "Memo", "Renamed"), rule=old_new_or_both_names,
              env={"SNIPCASE_FAULT_UNSUPPORTED": "renameat2"},
              failure="分類の名称変更に失敗しました"),
    Operation("delete a category", {"Logs/Memo.Log": MIXED, **OTHER}, cli("delete", "Memo"),
              failure="分類の削除に失敗しました"),
    # The records list numbers MIXED's live records from the newest: "one" is 3, "three" 2,
    # "five" 1 (equal dates list in reverse file order).
    Operation("remove records", {"Logs/Memo.Log": MIXED, **OTHER}, cli("remove", "Memo", "1", "3"),
              rule=per_file(delete_marked)),
    Operation("copy records", {"Logs/Memo.Log": MIXED, **OTHER},
              cli("copy", "Memo", "3", "1", "Other"), rule=per_file(copy_marked)),
    Operation("copy records after a torn tail", {"Logs/Memo.Log": MIXED, "Logs/Torn.Log": TORN},
              cli("copy", "Memo", "2", "3", "Torn"), rule=per_file(copy_marked)),
    Operation("move records", {"Logs/Memo.Log": MIXED, **OTHER},
              cli("move", "Memo", "1", "3", "Other"), rule=move_rule),
    Operation("edit a record", {"Logs/Memo.Log": MIXED, **OTHER},
              cli("edit", "Memo", "2", "--subject", "edited", "--body", "-"),
              b"a new body\nof two lines\n", rule=edit_rule),
    Operation("merge a conflict copy", {"Logs/Memo.Log": MERGE_FILE, COPY: MERGE_COPY, **OTHER},
              cli("merge", "Memo"), rule=merge_rule, rerun=True),
    Operation("merge a conflict copy into a torn file",
              {"Logs/Memo.Log": TORN, COPY: A + C + THEIRS, **OTHER}, cli("merge", "Memo"),
              rule=merge_rule, rerun=True),
    Operation("edit a record's subject after a torn tail", {"Logs/Memo.Log": TORN, **OTHER},
              cli("edit", "Memo", "1", "--subject", "edited"), rule=edit_rule),
    Operation("write the settings", {"conf/snipcase.ini": SETTINGS, **OTHER},
              settings("new name"), work_files=(r"conf/\.snipcase\.ini\.",)),
]


# Three records of one length: compacting away the deleted first one puts "tri" exactly where
# "two" was read. Listed from the newest, equal dates in reverse file order: "tri" is 1, "two" 2.
SAME_LENGTH = (record(b"one", [b"memo 1"], DELETED) + record(b"two", [b"memo 2"]) +
               record(b"tri", [b"memo 3"]))
CHANGED_UNDERNEATH = [
    ("remove", cli("remove", "Memo", "2"), b""),
    ("move", cli("move", "Memo", "2", "Other"), b""),
    ("edit", cli("edit", "Memo", "2", "--subject", "edited", "--body", "-"), b"new body\n"),
]


def check_changed_underneath(driver):
    """Another program compacts the category after the command read it and before it changes
    it: another live record now starts where the named one was read. The command must refuse
    with the changed-file message and leave every record as the compaction left it."""
    problems = []
    for name, argv, stdin in CHANGED_UNDERNEATH:
        op = Operation(f"{name} after a compaction from outside",
                       {"Logs/Memo.Log": SAME_LENGTH, **OTHER}, argv, stdin)
        root = driver.prepare(op)
        opens = [n for n, call in enumerate(driver.run(op, root).calls, 1)
                 if call[:2] == ("open", "Logs/Memo.Log")]
        shutil.rmtree(root)
        if len(opens) < 2:
            problems.append(f"{op.name}: the category was not opened again after it was read")
            continue
        root = driver.prepare(op)
        compact = " ".join([driver.cli, "--dir", os.path.join(root, "Logs"), "compact", "Memo"])
        op.env = {"SNIPCASE_FAULT_RUN": compact}
        run = driver.run(op, root, opens[1], "RUN")
        after = snapshot(root)
        expected = dict(op.files, **{"Logs/Memo.Log": SAME_LENGTH[len(records_of(SAME_LENGTH)[0]):]})
        if run.status != 2 or "読み込み時と変化している".encode() not in run.stderr:
            problems.append(f"{op.name}: status {run.status}, stderr {run.stderr!r}")
        if after != expected:
            problems.append(f"{op.name}: files changed:\n    after {describe(after)}")
        shutil.rmtree(root)
    print(f"changed underneath: {len(CHANGED_UNDERNEATH)} commands, {len(problems)} problems",
          flush=True)
    return problems


# A sync tool brings another machine's version of a file: it deletes the file (ignoring any
# lock) and renames its own temporary file into place a moment later.
def marked_deleted(data, subject):
    at = data.index(LIVE + FIXED_STAMP + b"\t" + subject + b"\t")
    return data[:at] + DELETED + data[at + len(DELETED):]


def edited_once(memo):
    return (memo.startswith(marked_deleted(MIXED, b"three") + THEIRS) and
            memo.count(b"\tedited\t") == 1)


# (command, its command line, standard input, the file replaced, what replaces it, the rule
# for that file afterwards, whether the command succeeds). MIXED's live records are numbered
# from the newest: "one" 3, "three" 2, "five" 1.
REPLACED_UNDERNEATH = [
    ("add", cli("add", "Memo", "--subject", "s"), b"new memo\n", "Memo", THEIRS,
     lambda memo: memo.startswith(THEIRS) and memo.count(b"new memo") == 1, True),
    ("compact", cli("compact", "Memo"), b"", "Memo", THEIRS, lambda memo: memo == THEIRS, False),
    ("copy", cli("copy", "Memo", "3", "1", "Other"), b"", "Other", THEIRS,
     lambda other: other == THEIRS + A + E, True),
    ("move", cli("move", "Memo", "1", "Other"), b"", "Other", THEIRS,
     lambda other: other == THEIRS + E, True),
    # The other machine appended a memo: the records read are where they were.
    ("remove", cli("remove", "Memo", "1"), b"", "Memo", MIXED + THEIRS,
     lambda memo: memo == marked_deleted(MIXED, b"five") + THEIRS, True),
    ("edit", cli("edit", "Memo", "2", "--subject", "edited"), b"", "Memo", MIXED + THEIRS,
     edited_once, True),
    # The other machine's file holds other records: nothing may be marked in it.
    ("remove from another version", cli("remove", "Memo", "1"), b"", "Memo", THEIRS,
     lambda memo: memo == THEIRS, False),
    # Another version that holds the records read elsewhere: they are found by their bytes,
    # and only where exactly one record has them.
    ("remove from a version that moved it", cli("remove", "Memo", "1"), b"", "Memo",
     THEIRS + MIXED, lambda memo: memo == THEIRS + marked_deleted(MIXED, b"five"), True),
    ("remove from a version that holds it twice", cli("remove", "Memo", "1"), b"", "Memo",
     MIXED + MIXED, lambda memo: memo == MIXED + MIXED, False),
    ("edit in a version that moved it", cli("edit", "Memo", "2", "--subject", "edited"), b"",
     "Memo", THEIRS + MIXED,
     lambda memo: (memo.startswith(THEIRS + marked_deleted(MIXED, b"three")) and
                   memo.count(b"\tedited\t") == 1), True),
    # Merged again into the version there now, which holds only the copy's last record.
    ("merge", cli("merge", "Memo"), b"", "Memo", THEIRS,
     lambda memo: memo == THEIRS + MERGE_COPY[:-len(THEIRS)], True),
]


def check_replaced_underneath(driver):
    """A category file is replaced right after a command wrote to it and before it checked that
    the path still names the file it wrote: the write is made again, once, on the file that is
    there now, and checked against it as the first one was; a compaction gives up."""
    problems = []
    for name, argv, stdin, target, replacement, rule, succeeds in REPLACED_UNDERNEATH:
        path = f"Logs/{target}.Log"
        sync_tmp = f"Logs/.syncthing.{target}.Log.tmp"
        files = {"Logs/Memo.Log": MIXED, sync_tmp: replacement, **OTHER}
        if name == "merge":
            files[COPY] = MERGE_COPY
        op = Operation(f"{name} while a sync tool replaces {target}", files, argv, stdin)
        root = driver.prepare(op)
        checks = [n for n, call in enumerate(driver.run(op, root).calls, 1)
                  if call[:2] == ("stat", path)]
        shutil.rmtree(root)
        if not checks:
            problems.append(f"{op.name}: the path was never checked after the write")
            continue
        root = driver.prepare(op)
        op.env = {"SNIPCASE_FAULT_RUN":
                  f"cd {root} && rm {path}; (sleep 0.3 && mv {sync_tmp} {path}) &"}
        run = driver.run(op, root, checks[0], "RUN")
        time.sleep(0.5)  # the sync tool's rename, for a writer that does not wait for it
        after = snapshot(root)
        data = after.get(path, b"")
        if (run.status == 0) != succeeds or not rule(data):
            problems.append(f"{op.name}: status {run.status}, {path} {data!r}, {run.stderr!r}")
        if target == "Other" and after.get("Logs/Memo.Log") != (
                marked_deleted(MIXED, b"five") if name == "move" else MIXED):
            problems.append(f"{op.name}: the source is {after.get('Logs/Memo.Log')!r}")
        stray = [k for k in after if k.endswith(".tmp")]
        if stray:
            problems.append(f"{op.name}: left {stray}")
        shutil.rmtree(root)
    print(f"replaced underneath: {len(REPLACED_UNDERNEATH)} commands, {len(problems)} problems",
          flush=True)
    return problems


def check_missing_for_a_moment(driver):
    """A sync tool deletes a category file a moment before it renames the new version into
    place. An add whose category was there when it started (it looked before reading its memo)
    waits for that moment, at its second look and at its open, and files the memo in the new
    version."""
    problems = []
    for name in ("looked up", "opened"):
        op = Operation(f"add while its category is {name} during a replace",
                       {"Logs/Memo.Log": MIXED, "Logs/.syncthing.Memo.Log.tmp": THEIRS, **OTHER},
                       cli("add", "Memo"), b"new memo\n")
        def replace(root):
            return (f"cd {root} && rm Logs/Memo.Log; "
                    "(sleep 0.3 && mv Logs/.syncthing.Memo.Log.tmp Logs/Memo.Log) &")
        root = driver.prepare(op)
        if name == "opened":
            opens = [n for n, call in enumerate(driver.run(op, root).calls, 1)
                     if call[:2] == ("open", "Logs/Memo.Log")]
            shutil.rmtree(root)
            root = driver.prepare(op)
            op.env = {"SNIPCASE_FAULT_RUN": replace(root)}
            run = driver.run(op, root, opens[0], "RUN")
            status, stderr = run.status, run.stderr
        else:
            # Between its first look (before it reads the memo from standard input) and its
            # second: the replace starts once the program waits on standard input.
            proc = subprocess.Popen([driver.cli] + op.argv(root)[1:], stdin=subprocess.PIPE,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    env=dict(os.environ, LC_ALL="C"))
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                with open(f"/proc/{proc.pid}/syscall") as f:
                    if f.read().startswith("0 0x0 "):  # read(2) on standard input
                        break
                time.sleep(0.01)
            subprocess.run(["sh", "-c", replace(root)], check=True)
            _, stderr = proc.communicate(op.stdin)
            status = proc.returncode
        time.sleep(0.5)  # the sync tool's rename, for a writer that does not wait for it
        memo = snapshot(root).get("Logs/Memo.Log", b"")
        if status != 0 or not memo.startswith(THEIRS) or memo.count(b"new memo") != 1:
            problems.append(f"{op.name}: status {status}, {memo!r}, {stderr!r}")
        shutil.rmtree(root)
    print(f"missing for a moment: 2 commands, {len(problems)} problems", flush=True)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--settings-writer", required=True)
    parser.add_argument("--only", help="run the operations whose name contains this")
    args = parser.parse_args()
    started = time.monotonic()
    base = tempfile.mkdtemp(prefix="snipcase-faults-")
    driver = Driver(args.cli, args.settings_writer, base)
    problems = []
    try:
        for op in OPERATIONS:
            if args.only and args.only not in op.name:
                continue
            found, calls = check_operation(driver, op)
            print(f"{op.name}: {calls} calls, {len(found)} problems", flush=True)
            problems += found
        if not args.only or args.only in "changed underneath":
            problems += check_changed_underneath(driver)
        if not args.only or args.only in "replaced underneath":
            problems += check_replaced_underneath(driver)
        if not args.only or args.only in "missing for a moment":
            problems += check_missing_for_a_moment(driver)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print(f"{driver.runs} runs in {time.monotonic() - started:.1f} s")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
