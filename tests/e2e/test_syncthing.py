"""Two machines whose Logs/ folders a real Syncthing keeps in step, over 127.0.0.1 only.

    test_syncthing.py TEST SNIPCASE_CLI

TEST is one of:
  merge_one_side   both sides file memos while apart; Syncthing keeps the older file as a
                   conflict copy; `merge` on one side brings every memo into the category once
  merge_both_sides the same with `merge` on both sides, each side filing one more memo first:
                   the two merged files differ, Syncthing keeps one as a further conflict
                   copy, and another round of merges on both sides settles the folder
  locked_replace   a program holds the category file's lock while Syncthing replaces the file
                   with a remote change; an append that waited for the lock lands in the new file

The test runs in a network namespace of its own with only loopback up (it re-runs itself under
`unshare --net`, which needs root), so the two Syncthing instances reach nothing but each other.
Their configurations are generated and edited before the first start: no discovery, relays, NAT
traversal, crash or usage reports, upgrades or browser. Side "a" only accepts (its entry for
"b" has the address "dynamic", which nothing can resolve); side "b" dials a's port. The file
watcher is off: the test asks for every scan itself through the REST API, so nothing happens
behind its back. Syncthing runs as a monitor process and its child; both end when the monitor
(the process the test started) gets SIGTERM, and the test checks that the child is gone too.

Every wait gives up after STEP_TIMEOUT seconds naming what it waited for; on a failure the end
of both instances' logs is printed.
"""
import ctypes
import fcntl
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import xml.etree.ElementTree as ET

import harness
from harness import expect

STEP_TIMEOUT = 6.0
FOLDER_ID = "snipcase-logs"
CATEGORY = "メモ"
# Ports inside the private namespace: nothing else listens there.
PORTS = {"a": (22001, 28401), "b": (22002, 28402)}  # side -> (sync port, GUI/REST port)
# What a data folder holds that is not synced: compaction work files and merged conflict copies.
STIGNORE = "merged\n*.tmp\n"
# Syncthing's conflict copy: NAME.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.EXT, where XXXXXXX
# starts the device ID of the side whose version won NAME.EXT.
CONFLICT_COPY = re.compile(
    r"^(?P<base>.+)\.sync-conflict-\d{8}-\d{6}-(?P<winner>[A-Z2-7]{7})(?P<ext>\.[^.]*)?$")
NETNS_MARK = "SNIPCASE_E2E_NETNS"


def conflict_copies(names):
    return sorted(n for n in names if CONFLICT_COPY.match(n))


class SyncthingSide:
    """One machine: a Logs/ folder (the Snipcase data folder, shared by Syncthing) and a
    Syncthing home beside it."""

    def __init__(self, root, name, cli):
        self.name = name
        self.cli = cli
        self.dir = os.path.join(root, name)
        self.home = os.path.join(self.dir, "syncthing")
        self.logs = os.path.join(self.dir, "Logs")
        self.log_path = os.path.join(self.dir, "syncthing.log")
        self.sync_port, self.gui_port = PORTS[name]
        self.proc = None
        self.device_id = None
        self.api_key = None
        os.makedirs(self.logs)
        # The folder marker Syncthing looks for before it touches the folder.
        os.mkdir(os.path.join(self.logs, ".stfolder"))
        with open(os.path.join(self.logs, ".stignore"), "w") as f:
            f.write(STIGNORE)

    # ----- configuration -----
    def generate(self):
        result = subprocess.run(
            ["syncthing", "generate", "--home=" + self.home, "--no-default-folder",
             "--skip-port-probing"], capture_output=True, text=True, timeout=STEP_TIMEOUT)
        output = result.stdout + result.stderr
        expect(result.returncode == 0, "syncthing generate failed: " + output)
        match = re.search(r"Device ID: ([A-Z2-7]{7}(?:-[A-Z2-7]{7}){7})", output)
        expect(match, "syncthing generate printed no device ID: " + output)
        self.device_id = match.group(1)

    def configure(self, peer, dial):
        """Edits the generated config.xml: loopback only, nothing that reaches out, the peer
        device (dialled at its port when dial, else never dialled) and the shared folder."""
        path = os.path.join(self.home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        options = root.find("options")
        settings = {
            "listenAddress": "tcp://127.0.0.1:%d" % self.sync_port,
            "globalAnnounceEnabled": "false",
            "localAnnounceEnabled": "false",
            "relaysEnabled": "false",
            "natEnabled": "false",
            "announceLANAddresses": "false",
            "urAccepted": "-1",  # usage reporting declined
            "crashReportingEnabled": "false",
            "autoUpgradeIntervalH": "0",
            "startBrowser": "false",
            "stunKeepaliveStartS": "0",
            "reconnectionIntervalS": "5",  # the least Syncthing takes
        }
        for key, value in settings.items():
            element = options.find(key)
            expect(element is not None, "config.xml of syncthing has no options/" + key)
            element.text = value
        gui = root.find("gui")
        gui.find("address").text = "127.0.0.1:%d" % self.gui_port
        self.api_key = gui.find("apikey").text
        expect(self.api_key, "config.xml of syncthing has no API key")

        # The peer and the folder start from the generated defaults.
        defaults = root.find("defaults")
        device = _clone(defaults.find("device"))
        device.set("id", peer.device_id)
        device.set("name", peer.name)
        device.find("address").text = "tcp://127.0.0.1:%d" % peer.sync_port if dial else "dynamic"
        folder = _clone(defaults.find("folder"))
        folder.set("id", FOLDER_ID)
        folder.set("label", "Logs")
        folder.set("path", self.logs)
        folder.set("fsWatcherEnabled", "false")
        folder.set("rescanIntervalS", "0")
        for element in folder.findall("device"):
            folder.remove(element)
        for device_id in (self.device_id, peer.device_id):
            shared = ET.SubElement(folder, "device", {"id": device_id, "introducedBy": ""})
            ET.SubElement(shared, "encryptionPassword")
        # config.xml lists folders before devices.
        root.insert(list(root).index(root.find("device")), folder)
        root.insert(list(root).index(root.find("gui")), device)
        tree.write(path, encoding="utf-8", xml_declaration=False)

    # ----- process -----
    def start(self):
        # STHASHING names the hash package, which skips the benchmark that picks one.
        env = dict(os.environ, STHASHING="minio", HOME=self.dir, LANG="C.UTF-8")
        env.pop("STNORESTART", None)  # the monitor process stays: stop() relies on it
        self.log_file = open(self.log_path, "ab")
        self.proc = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-upgrade",
             "--logflags=3"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log_file, stderr=subprocess.STDOUT)
        harness.wait_until(self._answers, "syncthing %s's REST API" % self.name,
                           timeout=STEP_TIMEOUT, interval=0.1)
        # What the instance runs with, as it read the edited file.
        options = self.rest("GET", "/rest/config/options")
        wanted = {"listenAddresses": ["tcp://127.0.0.1:%d" % self.sync_port],
                  "globalAnnounceEnabled": False, "localAnnounceEnabled": False,
                  "relaysEnabled": False, "natEnabled": False, "announceLANAddresses": False,
                  "urAccepted": -1, "crashReportingEnabled": False, "autoUpgradeIntervalH": 0,
                  "startBrowser": False}
        differ = {k: options.get(k) for k, v in wanted.items() if options.get(k) != v}
        expect(not differ, "syncthing %s runs with the options %r" % (self.name, differ))

    def terminate(self):
        """SIGTERM to the monitor, which ends its child. Returns the processes to reap."""
        if self.proc is None:
            return []
        children = _children(self.proc.pid)
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        return children

    def reap(self, children):
        """Waits for the monitor and its children to end; kills what is left by its own
        process id and returns those ids."""
        if self.proc is None:
            return []
        try:
            self.proc.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        left = []
        deadline = time.monotonic() + STEP_TIMEOUT
        for pid in children:
            while _alive(pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            if _alive(pid):
                left.append(pid)
                os.kill(pid, signal.SIGKILL)
        self.proc = None
        self.log_file.close()
        return left

    def log_tail(self, lines=40):
        try:
            with open(self.log_path, "rb") as f:
                return b"\n".join(f.read().splitlines()[-lines:]).decode("utf-8", "replace")
        except OSError:
            return ""

    # ----- REST API -----
    def rest(self, method, path, timeout=STEP_TIMEOUT):
        request = urllib.request.Request(
            "http://127.0.0.1:%d%s" % (self.gui_port, path), method=method,
            headers={"X-API-Key": self.api_key})
        with urllib.request.urlopen(request, timeout=timeout) as response:
            body = response.read()
        return json.loads(body) if body.strip() else None

    def _answers(self):
        try:
            return self.rest("GET", "/rest/system/ping", timeout=1.0) == {"ping": "pong"}
        except (OSError, ValueError):
            return False

    def connected(self, peer):
        connections = self.rest("GET", "/rest/system/connections")["connections"]
        return connections.get(peer.device_id, {}).get("connected", False)

    def pause(self, peer):
        self.rest("POST", "/rest/system/pause?device=" + peer.device_id)

    def resume(self, peer):
        self.rest("POST", "/rest/system/resume?device=" + peer.device_id)

    def scan(self):
        """Scans the folder; the call returns when the scan is done."""
        self.rest("POST", "/rest/db/scan?folder=" + FOLDER_ID)

    def in_step_with(self, peer):
        """True when this side needs nothing, is idle, and believes the peer needs nothing."""
        status = self.rest("GET", "/rest/db/status?folder=" + FOLDER_ID)
        completion = self.rest("GET", "/rest/db/completion?folder=%s&device=%s"
                               % (FOLDER_ID, peer.device_id))
        return (status["state"] == "idle" and status["needTotalItems"] == 0
                and not status.get("errors") and completion["completion"] == 100
                and completion["needItems"] == 0 and completion["needDeletes"] == 0)

    # ----- the data folder -----
    def snipcase(self, *args, stdin=None, check=True):
        result = subprocess.run([self.cli, "--dir", self.logs] + list(args), input=stdin,
                                capture_output=True, timeout=STEP_TIMEOUT,
                                env=dict(os.environ, LANG="C.UTF-8"))
        out = result.stdout.decode("utf-8", "replace")
        err = result.stderr.decode("utf-8", "replace")
        if check:
            expect(result.returncode == 0, "side %s: snipcase-cli %s exited %d: %s%s"
                   % (self.name, " ".join(args), result.returncode, out, err))
        return result.returncode, out, err

    def add(self, memo):
        subject, body = memo
        self.snipcase("add", CATEGORY, "--subject", subject, stdin=body.encode("utf-8"))

    def listed(self):
        """The folder's entries that Snipcase lists or that are synced: everything but what
        .stignore leaves out and Syncthing's own marker and temporary files."""
        return sorted(n for n in os.listdir(self.logs)
                      if n not in (".stfolder", ".stignore", "merged")
                      and not n.endswith(".tmp"))

    def category_path(self):
        files = [n for n in self.listed() if n.rsplit(".", 1)[0] == CATEGORY]
        expect(len(files) == 1, "side %s: category file of %s: %r" % (self.name, CATEGORY, files))
        return os.path.join(self.logs, files[0])

    def files(self):
        """name -> bytes of every synced file."""
        result = {}
        for name in self.listed():
            with open(os.path.join(self.logs, name), "rb") as f:
                result[name] = f.read()
        return result

    def memos(self):
        """(subject, body) of every live memo of the category, as the CLI's list finds them:
        the body is the file's bytes from BodyPos to EndPos, which show would print."""
        _, out, _ = self.snipcase("list", CATEGORY)
        with open(self.category_path(), "rb") as f:
            data = f.read()
        memos = []
        for line in out.splitlines():
            fields = line.split("\t")
            body_pos, end_pos = int(fields[7]), int(fields[8])
            memos.append((fields[3], data[body_pos:end_pos].decode("cp932")))
        return memos


def _clone(element):
    return ET.fromstring(ET.tostring(element))


def _children(pid):
    """The process ids whose parent is pid."""
    result = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(") ", 1)[1].split()[1]) == pid:
                        result.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    return result


class OpenWatch:
    """Counts the opens of one file (its inode) through inotify."""

    IN_OPEN = 0x20

    def __init__(self, path):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, os.fsencode(path), self.IN_OPEN) < 0:
            raise OSError(ctypes.get_errno(), "inotify on " + path)
        self.opens = 0

    def count(self):
        while True:
            try:
                data = os.read(self.fd, 4096)
            except BlockingIOError:
                return self.opens
            offset = 0
            while offset < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, offset)
                self.opens += bool(mask & self.IN_OPEN)
                offset += 16 + length

    def close(self):
        os.close(self.fd)


def _inode(path):
    """The inode that path names, or None while nothing is there."""
    try:
        return os.stat(path).st_ino
    except FileNotFoundError:
        return None


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ")[-1][:1] != "Z"
    except OSError:
        return False


def memo_text(body):
    """A body as show prints it: CR LF line ends and the record's closing empty line."""
    return "".join(line + "\r\n" for line in body.split("\n")) + "\r\n"


def memos(prefix, count):
    """count memos (subject, body) in Japanese, with half-width katakana and a NEC special."""
    return [("%s %d 件目" % (prefix, i), "本文 %s %d\n二行目 ｶﾀｶﾅ と ①" % (prefix, i))
            for i in range(1, count + 1)]


class Machines:
    """Side a (accepts only) and side b (dials a), in step with one category holding BASE."""

    BASE = memos("共通", 3)

    def __init__(self, root, cli):
        self.a = SyncthingSide(root, "a", cli)
        self.b = SyncthingSide(root, "b", cli)
        self.sides = (self.a, self.b)
        self.started = time.monotonic()

    def note(self, what):
        """One line of progress with the time since the start, to show where a run spends it."""
        print("%5.1f s  %s" % (time.monotonic() - self.started, what), flush=True)

    def start(self):
        a, b = self.sides
        a.snipcase("new", CATEGORY)
        for memo in self.BASE:
            a.add(memo)
        a.generate()
        b.generate()
        a.configure(b, dial=False)
        b.configure(a, dial=True)
        a.start()
        harness.wait_until(lambda: _port_open(a.sync_port), "syncthing a's sync port",
                           timeout=STEP_TIMEOUT)
        b.start()
        self.wait_connected()
        self.note("connected")
        dialled = a.rest("GET", "/rest/system/status").get("lastDialStatus")
        expect(not dialled, "a, which only accepts, dialled %r" % dialled)
        self.wait_in_step("b to receive the category")
        self.check_memos(self.BASE)

    def stop(self):
        """Stops both instances at once; returns the ids of processes that outlived their
        monitor (and were killed)."""
        children = [side.terminate() for side in self.sides]
        return [pid for side, ids in zip(self.sides, children) for pid in side.reap(ids)]

    def wait_connected(self, connected=True):
        a, b = self.sides
        harness.wait_until(lambda: a.connected(b) == connected and b.connected(a) == connected,
                           "the two sides to be %s" % ("connected" if connected else "apart"),
                           timeout=STEP_TIMEOUT, interval=0.1)

    def wait_in_step(self, what):
        """Scans both sides until both are idle, need nothing, and hold the same bytes."""
        a, b = self.sides

        def in_step():
            a.scan()
            b.scan()
            return a.in_step_with(b) and b.in_step_with(a) and a.files() == b.files()
        harness.wait_until(in_step, what + " (both sides in step)", timeout=STEP_TIMEOUT,
                           interval=0.1)
        self.note("in step: " + what)

    def diverge(self, added_a, added_b):
        """Parts the sides, files added_a on a and then added_b on b (so that b's file is the
        newer one and wins), scans, and brings them together again. Returns the name of the
        conflict copy, once both sides have it."""
        a, b = self.sides
        a.pause(b)
        b.pause(a)
        self.wait_connected(False)
        for memo in added_a:
            a.add(memo)
        a.scan()
        for memo in added_b:
            b.add(memo)
        b.scan()
        self.note("apart; memos filed and scanned on both sides")
        a.resume(b)
        b.resume(a)
        self.wait_connected()
        self.note("connected again")

        def copy_on_both():
            a.scan()
            b.scan()
            copies = [conflict_copies(side.listed()) for side in self.sides]
            return copies[0] if copies[0] and copies[0] == copies[1] else None
        copies = harness.wait_until(copy_on_both, "the conflict copy on both sides",
                                    timeout=STEP_TIMEOUT, interval=0.1)
        self.note("conflict copy on both sides: %r" % copies)
        expect(len(copies) == 1, "one conflict copy expected, got %r" % copies)
        match = CONFLICT_COPY.match(copies[0])
        expect(match.group("base") == CATEGORY and match.group("ext").lower() == ".log",
               "conflict copy of an unexpected file: " + copies[0])
        expect(match.group("winner") == b.device_id[:7],
               "the conflict copy names %s as the winner, not b (%s)"
               % (match.group("winner"), b.device_id[:7]))
        for side in self.sides:
            _, out, _ = side.snipcase("categories")
            expect(out.splitlines() == [CATEGORY], "side %s lists the categories %r beside the "
                   "conflict copy" % (side.name, out.splitlines()))
        return copies[0]

    def merge(self, side):
        rc, out, err = side.snipcase("merge", CATEGORY, check=False)
        expect(rc == 0, "side %s: snipcase-cli merge %s exited %d: %s%s"
               % (side.name, CATEGORY, rc, out, err))
        print("side %s: merge printed: %s" % (side.name, out.strip()))

    def check_memos(self, expected):
        """Each side's category holds every memo of expected exactly once and nothing else, the
        folder lists the one category and no conflict copy, and both sides hold the same bytes."""
        wanted = sorted((subject, memo_text(body)) for subject, body in expected)
        for side in self.sides:
            got = sorted(side.memos())
            expect(got == wanted, "side %s holds the memos %r, expected each of %r once"
                   % (side.name, [s for s, _ in got], [s for s, _ in wanted]))
            expect(not conflict_copies(side.listed()),
                   "side %s still has conflict copies: %r" % (side.name, side.listed()))
            _, out, _ = side.snipcase("categories")
            expect(out.splitlines() == [CATEGORY],
                   "side %s lists the categories %r" % (side.name, out.splitlines()))
        expect(self.a.files() == self.b.files(), "the sides hold different bytes")


def _port_open(port):
    with socket.socket() as s:
        s.settimeout(0.5)
        return s.connect_ex(("127.0.0.1", port)) == 0


# ----- the tests -----
def test_merge_one_side(machines):
    added_a, added_b = memos("家", 2), memos("職場", 2)
    copy = machines.diverge(added_a, added_b)
    machines.merge(machines.a)
    machines.wait_in_step("the merge to reach b")
    machines.check_memos(Machines.BASE + added_a + added_b)
    merged = os.path.join(machines.a.logs, "merged")
    expect(os.listdir(merged) == [copy], "a's merged/ holds %r, expected the copy %s"
           % (os.listdir(merged), copy))
    expect(not os.path.exists(os.path.join(machines.b.logs, "merged")),
           "merged/ was synced to b although .stignore leaves it out")


def test_merge_both_sides(machines):
    added_a, added_b = memos("家", 2), memos("職場", 3)
    machines.diverge(added_a, added_b)
    # Each side files one more memo right before its first merge, so the two merged files
    # differ: Syncthing keeps one of them as a further conflict copy, which the next round of
    # merges settles.
    late = {"a": memos("家で統合前", 1), "b": memos("職場で統合前", 1)}
    rounds, copies_left = 3, []
    for round in range(1, rounds + 1):
        for side in machines.sides:
            if round == 1:
                for memo in late[side.name]:
                    side.add(memo)
            machines.merge(side)
        machines.wait_in_step("round %d of merges on both sides" % round)
        copies_left = conflict_copies(machines.a.listed())
        print("after round %d of merges: conflict copies %r" % (round, copies_left))
        expect(round > 1 or copies_left, "two different merged files gave no conflict copy")
        if not copies_left:
            break
    expect(not copies_left, "conflict copies left after %d rounds of merges: %r"
           % (rounds, copies_left))
    machines.check_memos(Machines.BASE + added_a + added_b + late["a"] + late["b"])


def test_locked_replace(machines):
    a, b = machines.sides
    path = a.category_path()
    with open(path, "rb+") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        before = held.read()
        old_inode = os.fstat(held.fileno()).st_ino
        opens = OpenWatch(path)
        subject, body = local = ("ロック待ちの追記", "ロックの解けるのを待った\nメモ")
        # --wait outlasts the steps below: waiting for the lock, the replace, the release.
        waiting = subprocess.Popen(
            [a.cli, "--dir", a.logs, "add", CATEGORY, "--subject", subject,
             "--wait", "%g" % (3 * STEP_TIMEOUT)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=dict(os.environ, LANG="C.UTF-8"))
        try:
            waiting.stdin.write(body.encode("utf-8"))
            waiting.stdin.close()
            # The add found the category and opened the file, whose lock we hold.
            harness.wait_until(lambda: opens.count() >= 1, "snipcase-cli add to meet the lock",
                               timeout=STEP_TIMEOUT)
            remote = memos("職場", 1)
            for memo in remote:
                b.add(memo)
            with open(b.category_path(), "rb") as f:
                remote_bytes = f.read()
            b.scan()
            harness.wait_until(lambda: _inode(path) not in (None, old_inode),
                               "syncthing to replace a's locked category file",
                               timeout=STEP_TIMEOUT, interval=0.05)
            fcntl.flock(held, fcntl.LOCK_UN)
            waiting.wait(timeout=STEP_TIMEOUT)
        finally:
            opens.close()
            if waiting.poll() is None:
                waiting.kill()
                waiting.wait()
        output = waiting.stdout.read() + waiting.stderr.read()
        waiting.stdout.close()
        waiting.stderr.close()
        # Syncthing deletes the file before it renames its temporary file into place; an
        # attempt of the waiting add in that gap finds no category file.
        expect(waiting.returncode == 0, "the add that waited for the lock while Syncthing "
               "replaced the file exited %d: %s" % (waiting.returncode,
                                                    output.decode("utf-8", "replace")))
        held.seek(0)
        expect(held.read() == before, "something was written into the replaced file")
    with open(path, "rb") as f:
        now = f.read()
    # The file at the path is b's version with the waited memo appended.
    expect(now.startswith(remote_bytes), "a's file does not start with b's version")
    appended = now[len(remote_bytes):]
    expect(harness.RECORD_HEADER.match(appended) and appended.count(b"HEaDER ") == 1
           and subject.encode("cp932") in appended,
           "after b's version a's file holds %r, not the one waited memo" % appended)
    machines.wait_in_step("the waited append to reach b")
    machines.check_memos(Machines.BASE + remote + [local])


TESTS = {
    "merge_one_side": test_merge_one_side,
    "merge_both_sides": test_merge_both_sides,
    "locked_replace": test_locked_replace,
}


def cannot_run(what):
    """As harness.lacking, for a test that cannot make what it needs."""
    if os.environ.get("CI") == "true":
        print("FAIL: " + what)
        return 1
    print("skipped: " + what)
    return 77


def main():
    usage = "usage: test_syncthing.py {%s} SNIPCASE_CLI" % ",".join(TESTS)
    if len(sys.argv) != 3 or sys.argv[1] not in TESTS:
        print(usage)
        return 2
    for tool in ("syncthing", "unshare", "ip"):
        if shutil.which(tool) is None:
            return harness.lacking(tool)
    name, cli = sys.argv[1], os.path.abspath(sys.argv[2])
    if os.environ.get(NETNS_MARK) != "1":
        probe = subprocess.run(["unshare", "--net", "true"], capture_output=True)
        if probe.returncode != 0:
            return cannot_run("no network namespace of its own (unshare --net needs root): "
                              + probe.stderr.decode(errors="replace").strip())
        sys.stdout.flush()
        os.execvpe("unshare", ["unshare", "--net", "--", sys.executable, os.path.abspath(__file__),
                               name, cli], dict(os.environ, **{NETNS_MARK: "1"}))
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    signal.signal(signal.SIGTERM, harness._exit_on_terminate)

    root = tempfile.mkdtemp(prefix="snipcase-syncthing-")
    machines = Machines(root, cli)

    def body():
        machines.start()
        TESTS[name](machines)

    code = 1
    try:
        code = harness.outcome(name, body)
        machines.note("stopping syncthing")
    finally:
        left = machines.stop()
        if code != 0:
            for side in machines.sides:
                print("----- end of syncthing %s's log -----\n%s" % (side.name, side.log_tail()))
        shutil.rmtree(root, ignore_errors=True)
    if left:
        print("FAIL %s: syncthing processes outlived their monitor: %r" % (name, left))
        code = 1
    print("%s took %.1f s" % (name, time.monotonic() - machines.started))
    return code


if __name__ == "__main__":
    sys.exit(main())
