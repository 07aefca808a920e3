#!/usr/bin/python3
"""Packaging tests: the Debian package that CPack makes from this build, the autostart entry
that the built program writes, and the desktop entries that grant KWin's window management
(the package's, made at configure time, and the one a portable copy writes for itself).

Usage: check_package.py deb BUILD_DIR SOURCE_DIR INSTALL_PREFIX
       check_package.py autostart BUILD_DIR SOURCE_DIR INSTALL_PREFIX
       check_package.py kde_permission BUILD_DIR SOURCE_DIR INSTALL_PREFIX
Exit 0 pass, 1 fail, 77 skipped (a tool is missing, or the build is not configured for /usr).

The deb test builds the package from the objects this build already has (CPack installs the
build tree into a staging folder and packs it), so the test build must be configured with
-DCMAKE_INSTALL_PREFIX=/usr: the programs compile that binary folder in. Run from the build
tree they still keep the portable layout, since they do not run from /usr/bin. The package is
left in BUILD_DIR/package/ for the end-to-end test of the installed program.
"""
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
EXPECTED_FILES = {
    "./usr/bin/snipcase",
    "./usr/bin/snipcase-cli",
    "./usr/share/applications/snipcase.desktop",
    "./usr/share/snipcase/snipcase-help.html",
    "./usr/share/man/man1/snipcase.1.gz",
    "./usr/share/man/man1/snipcase-cli.1.gz",
} | {"./usr/share/icons/hicolor/%dx%d/apps/snipcase.png" % (s, s) for s in ICON_SIZES}


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def lacking(what):
    if os.environ.get("CI") == "true":
        print("FAIL: %s is missing (scripts/deps.sh and scripts/test.sh provide it)" % what)
        return 1
    print("skipped: %s is missing" % what)
    return 77


def run(argv, **kwargs):
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    expect(result.returncode == 0, "%s failed (%d): %s%s" % (
        " ".join(argv), result.returncode, result.stdout[-2000:], result.stderr[-2000:]))
    return result.stdout


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, _, value = line.partition("=")
                keys[key] = value
    return keys


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG")
    return struct.unpack(">II", head[16:24])


def test_deb(build, source):
    out = os.path.join(build, "package")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".deb"):
            os.remove(os.path.join(out, name))
    started = time.monotonic()
    run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out], cwd=build)
    print("cpack took %.1f s" % (time.monotonic() - started))
    arch = run(["dpkg", "--print-architecture"]).strip()
    deb = os.path.join(out, "snipcase_1.2_%s.deb" % arch)
    expect(os.path.isfile(deb), "no %s among %s" % (deb, os.listdir(out)))

    fields = {}
    for line in run(["dpkg-deb", "--field", deb]).splitlines():
        if line[:1] not in (" ", "") and ":" in line:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    expect(fields.get("Package") == "snipcase", "Package %r" % fields.get("Package"))
    expect(fields.get("Version") == "1.2", "Version %r" % fields.get("Version"))
    expect(fields.get("Architecture") == arch, "Architecture %r" % fields.get("Architecture"))
    depends = [d.strip() for d in fields.get("Depends", "").split(",")]
    expect("fonts-ipafont-gothic | fonts-noto-cjk" in depends, "Depends %r" % depends)
    expect("qt6-translations-l10n" in depends, "Depends lacks Qt's translations: %r" % depends)
    expect("qt6-wayland" in depends, "Depends lacks Qt's Wayland platform: %r" % depends)
    # From the shared libraries the programs link (dpkg-shlibdeps), not written by hand.
    for library in ("libc6", "libstdc++6", "libqt6widgets6", "libxcb1"):
        expect(any(d.startswith(library + " ") or d == library for d in depends),
               "Depends lacks %s: %r" % (library, depends))

    listing = run(["dpkg-deb", "--contents", deb]).splitlines()
    files = {}
    for line in listing:
        parts = line.split(None, 5)
        if parts[0].startswith("-"):
            files[parts[5]] = parts[0]
    expect(set(files) == EXPECTED_FILES, "files: extra %s, missing %s" % (
        sorted(set(files) - EXPECTED_FILES), sorted(EXPECTED_FILES - set(files))))
    for program in ("./usr/bin/snipcase", "./usr/bin/snipcase-cli"):
        expect(files[program] == "-rwxr-xr-x", "%s mode %s" % (program, files[program]))

    root = tempfile.mkdtemp(prefix="snipcase-deb-")
    try:
        run(["dpkg-deb", "--extract", deb, root])
        usr = os.path.join(root, "usr")
        desktop = os.path.join(usr, "share/applications/snipcase.desktop")
        run(["desktop-file-validate", desktop])
        entry = desktop_entry(desktop)
        expect(entry.get("Type") == "Application", "Type %r" % entry.get("Type"))
        expect(entry.get("Name") == "Snipcase", "Name %r" % entry.get("Name"))
        for key in ("Name[ja]", "Comment[ja]"):
            expect(any(ord(c) > 0x3000 for c in entry.get(key, "")), "%s %r" % (key, entry.get(key)))
        expect("Utility" in entry.get("Categories", "").split(";"), "Categories")
        expect(entry.get("Icon") == "snipcase", "Icon %r" % entry.get("Icon"))
        # KWin grants its window management to the program Exec= names by its absolute path.
        expect(entry.get("Exec") == "/usr/bin/snipcase", "Exec %r" % entry.get("Exec"))
        expect(entry.get("X-KDE-Wayland-Interfaces") == "org_kde_plasma_window_management",
               "X-KDE-Wayland-Interfaces %r" % entry.get("X-KDE-Wayland-Interfaces"))
        for size in ICON_SIZES:
            icon = os.path.join(usr, "share/icons/hicolor/%dx%d/apps/snipcase.png" % (size, size))
            expect(png_size(icon) == (size, size), "%s is %r" % (icon, png_size(icon)))
        with open(os.path.join(usr, "share/snipcase/snipcase-help.html"), "rb") as f, \
                open(os.path.join(source, "resources/help/snipcase-help.html"), "rb") as g:
            expect(f.read() == g.read(), "the installed help document differs")
        for page in ("snipcase.1.gz", "snipcase-cli.1.gz"):
            with gzip.open(os.path.join(usr, "share/man/man1", page), "rt") as f:
                expect(f.read().startswith(".TH "), page + " is no manual page")
        # The packed programs run, without a display, and were stripped.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for program, version in (("snipcase", "Snipcase 1.2\n"), ("snipcase-cli", "snipcase-cli 1.2\n")):
            path = os.path.join(usr, "bin", program)
            expect(run([path, "--version"], env=env) == version, program + " --version")
            expect(".debug_info" not in run(["objdump", "-h", path]), program + " not stripped")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_autostart(build, source):
    program = os.path.join(build, "bin", "snipcase")
    root = tempfile.mkdtemp(prefix="snipcase autostart $x-")  # a path that needs quoting
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=os.path.join(root, "config"))
        entry = os.path.join(root, "config", "autostart", "snipcase.desktop")
        run([program, "--autostart", "on"], env=env)
        run(["desktop-file-validate", entry])
        keys = desktop_entry(entry)
        expect(keys.get("Exec") == '"%s"' % os.path.realpath(program), "Exec %r" % keys.get("Exec"))
        # A named data folder goes along, quoted as the desktop entry format wants.
        memos = os.path.join(root, "my $memos")
        run([program, "--data-dir", memos, "--autostart", "on"], env=env)
        run(["desktop-file-validate", entry])
        expect(desktop_entry(entry).get("Exec") == '"%s" --data-dir "%s/"' % (
            os.path.realpath(program), memos.replace("$", "\\\\$")),
            "Exec %r" % desktop_entry(entry).get("Exec"))
        run([program, "--autostart", "off"], env=env)
        expect(not os.path.exists(entry), "the entry is still there")
        # Usage errors: one line, exit 1, before any display is needed.
        for argv in ([program, "--autostart", "sometimes"], [program, "--bogus"]):
            result = subprocess.run(argv, env=env, capture_output=True, text=True)
            expect(result.returncode == 1, "%s: exit %d" % (argv[1:], result.returncode))
            expect(result.stderr.splitlines()[-1].startswith("usage: snipcase "), result.stderr)
        expect(not os.path.exists(os.path.join(root, "home")), "something was made in HOME")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def test_kde_permission(build, source, prefix):
    # The package's entry, made at configure time, names the program of the install prefix.
    made = os.path.join(build, "resources", "snipcase.desktop")
    run(["desktop-file-validate", made])
    keys = desktop_entry(made)
    expect(keys.get("Exec") == os.path.join(prefix, "bin", "snipcase"), "Exec %r" % keys.get("Exec"))
    expect(keys.get("X-KDE-Wayland-Interfaces") == "org_kde_plasma_window_management",
           "X-KDE-Wayland-Interfaces %r" % keys.get("X-KDE-Wayland-Interfaces"))
    expect("X-Snipcase-Written" not in keys, "the package's entry carries the portable mark")

    root = tempfile.mkdtemp(prefix="snipcase kde $x-")  # a path that needs quoting
    try:
        folder = os.path.join(root, "a copy $here")
        os.makedirs(folder)
        program = os.path.join(folder, "snipcase")
        shutil.copy2(os.path.join(build, "bin", "snipcase"), program)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=os.path.join(root, "home"), XDG_DATA_HOME=os.path.join(root, "data"))
        applications = os.path.join(root, "data", "applications")

        def entries():
            return sorted(os.listdir(applications)) if os.path.isdir(applications) else []

        def call(value):
            return subprocess.run([program, "--kde-permission", value], env=env,
                                  capture_output=True, text=True, timeout=60)

        expect(call("on").returncode == 0, "on failed")
        expect(len(entries()) == 1 and entries()[0] != "snipcase.desktop", "files %r" % entries())
        entry = os.path.join(applications, entries()[0])
        run(["desktop-file-validate", entry])
        keys = desktop_entry(entry)
        expect(keys.get("Exec") == '"%s"' % os.path.realpath(program).replace("$", "\\\\$"),
               "Exec %r" % keys.get("Exec"))
        expect(keys.get("NoDisplay") == "true" and keys.get("X-Snipcase-Written") == "true",
               "keys %r" % keys)
        expect(call("on").returncode == 0, "on again failed")
        expect(call("off").returncode == 0 and entries() == [], "off left %r" % entries())
        # A file of that name that is not ours is neither replaced nor removed.
        theirs = "[Desktop Entry]\nType=Application\nName=Theirs\nExec=/bin/true\n"
        with open(entry, "w") as f:
            f.write(theirs)
        for value in ("on", "off"):
            result = call(value)
            expect(result.returncode == 2 and "not Snipcase's" in result.stderr,
                   "%s over a foreign file: %d %r" % (value, result.returncode, result.stderr))
            with open(entry) as f:
                expect(f.read() == theirs, "the foreign file was changed by " + value)
        expect(not os.path.exists(os.path.join(root, "home")), "something was made in HOME")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main(argv):
    if len(argv) != 5 or argv[1] not in ("deb", "autostart", "kde_permission"):
        print(__doc__)
        return 2
    name, build, source, prefix = argv[1:]
    if name == "deb":
        if prefix != "/usr":
            return lacking("a test build configured with -DCMAKE_INSTALL_PREFIX=/usr (it is %s)"
                           % prefix)
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "objdump"):
            if shutil.which(tool) is None:
                return lacking(tool)
    elif shutil.which("desktop-file-validate") is None:
        return lacking("desktop-file-validate")
    try:
        if name == "deb":
            test_deb(build, source)
        elif name == "autostart":
            test_autostart(build, source)
        else:
            test_kde_permission(build, source, prefix)
    except (AssertionError, subprocess.TimeoutExpired) as failure:
        print("FAIL %s: %s" % (name, failure))
        return 1
    print("PASS", name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
