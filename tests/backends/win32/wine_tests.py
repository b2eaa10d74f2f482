#!/usr/bin/env python3
"""The Windows build's tests, run on the Linux build machine (ctest calls this script).

    wine_tests.py unit EXE                          the Win32 layer's self-checking test program
    wine_tests.py resources KANDREL_EXE ICO MANIFEST  the executable's resources, read from the file
    wine_tests.py program KANDREL_EXE PROBE_EXE NULL_VERSION_LOADER_DLL
                                                    kandrel.exe as a user starts it under Wine, and
                                                    beside a loader that finds no runtime
    wine_tests.py webview KANDREL_EXE FAKE_DLL FAKE_RUNTIME_DLL
                                                    kandrel.exe's whole road with the stand-in runtime,
                                                    through the loader and through the registry
    wine_tests.py lifecycle KANDREL_EXE FAKE_DLL PROBE_EXE
                                                    with the stand-in runtime: focus and moves reach
                                                    the web view, a second start keeps a hidden
                                                    window hidden, the session's end saves the state
    wine_tests.py profile-file KANDREL_EXE LOADER_DLL
                                                    a file where the profile folder belongs ends
                                                    start-up with its error
    wine_tests.py recovery KANDREL_EXE FAKE_DLL     with the stand-in runtime: its processes fail;
                                                    the page is reloaded, the web view made again,
                                                    and a runtime that keeps failing ends the run
    wine_tests.py template FOLDER                   boots the prefix that the others start from
    wine_tests.py remove-template FOLDER            removes it again

Each Wine run gets a prefix of its own in a temporary folder and a virtual display (Xvfb) of its
own; every wait is bounded, so a hang fails the test instead of blocking the run. Booting a
prefix is most of a run's time, so when KANDREL_WINE_TEMPLATE names a booted prefix (ctest's
fixture "wine_prefix" makes one) each run starts from a copy of it instead. Needs wine64, Xvfb
and xdotool (scripts/setup.sh installs them for the test command).
"""

import argparse
import contextlib
import difflib
import glob
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[3]
IDENTIFIER = "com.quellmark.palvery.desktop"
STATE_FILE = ".window-state.json"
HANDOVER_TAG = 1542


class Failure(Exception):
    pass


def expect(condition, what, seen=None):
    """A check; on failure its message shows what was seen, so a rare failure explains itself."""
    if not condition:
        raise Failure(what if seen is None else f"{what}: saw {seen!r}")
    print(f"ok: {what}", flush=True)


# --- Wine and the virtual display ---------------------------------------------------------------

def find_program(*candidates):
    for candidate in candidates:
        found = shutil.which(candidate) or (candidate if os.access(candidate, os.X_OK) else None)
        if found:
            return found
    raise Failure(f"none of {', '.join(candidates)} is installed (scripts/setup.sh test)")


class VirtualDisplay:
    """An Xvfb server on a display number it picks itself."""

    def __enter__(self):
        xvfb = find_program("Xvfb")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [xvfb, "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xvfb did not report its display")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def wine_environment(prefix, display=None):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No Mono or Gecko installer prompts.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    })
    if display is not None:
        env["DISPLAY"] = display.name
    env.pop("WAYLAND_DISPLAY", None)
    return env


def boot_prefix(env):
    wine = find_program("wine64", "/usr/lib/wine/wine64", "wine")
    wineserver = find_program("wineserver", "/usr/lib/wine/wineserver")
    boot = subprocess.run([wine, "wineboot", "-i"], env=env, timeout=180,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    expect(boot.returncode == 0, "the Wine prefix is made", (boot.returncode, boot.stderr))
    # Its wineserver has ended once every file of the prefix is written.
    subprocess.run([wineserver, "-w"], env=env, timeout=120)


def template_folder():
    folder = os.environ.get("KANDREL_WINE_TEMPLATE")
    if folder and (pathlib.Path(folder) / "system.reg").exists():
        return pathlib.Path(folder)
    return None


def make_template(folder):
    folder = pathlib.Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.parent.mkdir(parents=True, exist_ok=True)
    # Booted without a display: nothing of the boot needs one.
    boot_prefix(wine_environment(folder))


class WinePrefix:
    """A fresh Wine prefix (a copy of the template, or booted here), torn down with its
    wineserver at the end."""

    def __init__(self, display):
        self.wine = find_program("wine64", "/usr/lib/wine/wine64", "wine")
        self.wineserver = find_program("wineserver", "/usr/lib/wine/wineserver")
        self.path = tempfile.mkdtemp(prefix="kandrel-wine-")
        self.env = wine_environment(self.path, display)

    def __enter__(self):
        template = template_folder()
        if template is None:
            boot_prefix(self.env)
        else:
            # The drive letters are links inside the prefix (c: to ../drive_c, z: to /), so a
            # copy that keeps links as links is a prefix of its own.
            shutil.copytree(template, self.path, symlinks=True, dirs_exist_ok=True)
        return self

    def __exit__(self, *exc):
        subprocess.run([self.wineserver, "-k"], env=self.env, timeout=60)
        shutil.rmtree(self.path, ignore_errors=True)

    def command(self, exe, *args):
        return [self.wine, str(exe), *args]

    def roaming_folder(self):
        return self.app_data_folder("Roaming")

    def app_data_folder(self, kind):
        """The user's "Roaming" or "Local" application-data folder in the prefix."""
        found = glob.glob(os.path.join(self.path, "drive_c", "users", "*", "AppData", kind))
        found = [path for path in found if "Public" not in path]
        if not found:
            raise Failure(f"the prefix has no {kind} application-data folder")
        return pathlib.Path(found[0])


def xdotool(env, *args):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                            timeout=20)
    return result.stdout.split()


def dialogs(env):
    return xdotool(env, "search", "--onlyvisible", "--name", "^Error$")


def visible_windows(env):
    return set(xdotool(env, "search", "--onlyvisible", "--name", ""))


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what}")


# --- unit ---------------------------------------------------------------------------------------

def run_unit(exe):
    exe = pathlib.Path(exe)
    with VirtualDisplay() as display, WinePrefix(display) as prefix:
        result = subprocess.run(prefix.command(exe), env=prefix.env, cwd=exe.parent,
                                capture_output=True, text=True, timeout=240)
        sys.stdout.write(result.stdout)
        sys.stdout.write(result.stderr)
        summary = re.search(r"^(\d+) passed, (\d+) failed$", result.stdout, re.MULTILINE)
        expect(summary is not None, "the test program ran to its summary")
        expect(result.returncode == 0 and summary.group(2) == "0", "every Win32 test passed",
               result.returncode)


# --- resources ----------------------------------------------------------------------------------

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
LANGUAGE = 1033


class PortableExecutable:
    def __init__(self, data):
        self.data = data
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise Failure("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", data, header + 6)
        optional = header + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise Failure("not a PE32+ (x86-64) image")
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        self.stack_reserve = struct.unpack_from("<Q", data, optional + 72)[0]
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, optional + 112 + 16)
        self.sections = []
        table = optional + optional_size
        for index in range(sections):
            _, virtual_size, address, raw_size, raw_at = struct.unpack_from(
                "<8sIIII", data, table + 40 * index)
            self.sections.append((address, max(virtual_size, raw_size), raw_at))

    def at(self, rva):
        for address, size, raw_at in self.sections:
            if address <= rva < address + size:
                return raw_at + rva - address
        raise Failure(f"address {rva:#x} is in no section")

    def resources(self):
        """{(type, name, language): bytes}; names and types are numbers or texts."""
        base = self.at(self.resource_rva)
        found = {}

        def entries(offset):
            named, numbered = struct.unpack_from("<12xHH", self.data, base + offset)
            for index in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * index)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        for kind, kind_target in entries(0):
            for name, name_target in entries(kind_target & 0x7FFFFFFF):
                for language, leaf in entries(name_target & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.at(rva)
                    found[(kind, name, language)] = self.data[start:start + size]
        return found


def version_node(data, at=0):
    """(key, value bytes, children, wValueLength, wType) of one version-block node."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node = version_node(data, child)
        children.append(node)
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, children, value_length, kind


def default_window_icon_pixels():
    source = (ROOT / "context" / "default_window_icon.cpp").read_text()
    return bytes(int(byte, 16) for byte in re.findall(r"0x([0-9a-f]{2}),", source))


def run_resources(exe, ico, manifest):
    sys.path.insert(0, str(ROOT / "tools"))
    import gen_icons  # the icon generator's own PNG and ICO readers

    image = PortableExecutable(pathlib.Path(exe).read_bytes())
    expect(image.subsystem == 2, "a GUI-subsystem executable (no console window)")
    expect(image.stack_reserve == 1 << 20, "the main thread reserves 1 MiB of stack")
    resources = image.resources()
    expect(all(language == LANGUAGE for _, _, language in resources),
           "every resource is language 1033")
    expect({kind for kind, _, _ in resources} == {RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST},
           "icons, the icon group, the version block and the manifest, nothing else")

    # The icon group: the six images of the bundle icon, in their order.
    groups = [key for key in resources if key[0] == RT_GROUP_ICON]
    expect(groups == [(RT_GROUP_ICON, 32512, LANGUAGE)], "one icon group, named 32512")
    group = resources[groups[0]]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    expect((reserved, kind, count) == (0, 1, 6), "the group lists six icons")
    bundle = pathlib.Path(ico).read_bytes()
    bundle_entries = [struct.unpack_from("<BBBBHHII", bundle, 6 + 16 * index) for index in range(6)]
    bundle_images = gen_icons.decode_ico(bundle)
    sides = []
    for index in range(6):
        width, height, colours, _, planes, bits, size, name = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        b_width, b_height, b_colours, _, b_planes, b_bits, b_size, _ = bundle_entries[index]
        expect((width, height, colours, planes, bits, size) ==
               (b_width, b_height, b_colours, b_planes, b_bits, b_size) and name == index + 1,
               f"group entry {index + 1}: {width or 256} px, {size} bytes, icon {name}")
        png = resources.get((RT_ICON, name, LANGUAGE))
        expect(png == bundle_images[index][2], f"icon {name} is the bundle's image, byte for byte")
        depth, colour_type, interlace = png[24], png[25], png[28]
        expect((depth, colour_type, interlace) == (8, 6, 0),
               f"icon {name}: 8-bit RGBA PNG, not interlaced")
        sides.append(width or 256)
    expect(sides == [32, 16, 24, 48, 64, 256], "sizes 32, 16, 24, 48, 64, 256 in that order")
    width, height, pixels = gen_icons.decode_png(resources[(RT_ICON, 1, LANGUAGE)])
    expect((width, height) == (32, 32) and pixels == default_window_icon_pixels(),
           "the 32 by 32 image has the default window icon's pixels")
    expect(pixels[:4] == bytes([0x05, 0x96, 0x69, 0xFF]), "its first pixel is #059669, opaque")

    # The version block.
    expect(list(key for key in resources if key[0] == RT_VERSION) == [(RT_VERSION, 1, LANGUAGE)],
           "one version block, named 1")
    key, fixed, children, _, _ = version_node(resources[(RT_VERSION, 1, LANGUAGE)])
    expect(key == "VS_VERSION_INFO" and len(fixed) == 52, "VS_VERSION_INFO with its fixed part")
    fields = struct.unpack("<13I", fixed)
    expect(fields == (0xFEEF04BD, 0x00010000, 0x00010000, 0, 0x00010000, 0, 0x3F, 0, 0x00040004,
                      1, 0, 0, 0),
           "fixed part: signature, 1.0, versions 1.0.0.0, mask 0x3F, NT/Win32, application")
    by_key = {child[0]: child for child in children}
    expect(list(by_key) == ["StringFileInfo", "VarFileInfo"], "StringFileInfo, then VarFileInfo")
    tables = by_key["StringFileInfo"][2]
    expect([table[0] for table in tables] == ["000004b0"], "one string table, 000004b0")
    strings = [(node[0], node[1], node[3]) for node in tables[0][2]]
    expect([name for name, _, _ in strings] == ["CompanyName", "FileDescription", "FileVersion",
                                                "LegalCopyright", "ProductName", "ProductVersion"],
           "the six keys in order")
    values = {}
    for name, value, length in strings:
        expect(value.endswith(b"\0\0") and length == len(value) // 2,
               f"{name}: its terminating NUL counted in its length")
        values[name] = value[:-2].decode("utf-16-le")
    expect(values["CompanyName"] == "Quellmark LLC", "CompanyName")
    expect(values["FileDescription"] == "Kandrel" and values["ProductName"] == "Kandrel",
           "FileDescription and ProductName")
    expect(values["FileVersion"] == "1.0.0" and values["ProductVersion"] == "1.0.0", "versions")
    expect("Quellmark LLC" in values["LegalCopyright"], "LegalCopyright names the company")
    translations = by_key["VarFileInfo"][2]
    expect([(node[0], node[1]) for node in translations] ==
           [("Translation", struct.pack("<HH", 0x0000, 0x04B0))],
           "VarFileInfo: Translation 0x0000, 0x04B0")

    # The manifest.
    expect([key for key in resources if key[0] == RT_MANIFEST] == [(RT_MANIFEST, 1, LANGUAGE)],
           "one manifest, named 1")
    text = resources[(RT_MANIFEST, 1, LANGUAGE)]
    expect(len(text) == 334 and text == pathlib.Path(manifest).read_bytes(),
           "the manifest's 334 bytes")
    decoded = text.decode("utf-8")
    expect(decoded.count("<dependentAssembly>") == 1 and
           'name="Microsoft.Windows.Common-Controls"' in decoded and
           'version="6.0.0.0"' in decoded and 'publicKeyToken="6595b64144ccf1df"' in decoded,
           "exactly the Common-Controls 6.0.0.0 dependency")
    expect(all(word not in decoded for word in ("requestedExecutionLevel", "dpiAware",
                                                "supportedOS")),
           "no execution level, display scaling or supported systems")


# --- program ------------------------------------------------------------------------------------

class Run:
    """One kandrel.exe process with its standard error in a file."""

    def __init__(self, prefix, exe, *args, env=None):
        self.stderr_path = pathlib.Path(prefix.path) / f"stderr-{time.monotonic_ns()}.txt"
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen(prefix.command(exe, *args), env=env or prefix.env,
                                        cwd=pathlib.Path(exe).parent, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def wait(self, seconds):
        try:
            code = self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(f"kandrel.exe did not end within {seconds} s")
        finally:
            self.stderr.close()
        return code

    def standard_error(self):
        return self.stderr_path.read_bytes()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()


def snapshot(path):
    if not path.exists():
        return None
    return path.read_bytes(), path.stat().st_mtime_ns


def probe(prefix, probe_exe, *args):
    result = subprocess.run(prefix.command(probe_exe, *args), env=prefix.env,
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout.strip()


def close_dialog(env, dialog, key):
    xdotool(env, "windowfocus", "--sync", dialog)
    xdotool(env, "key", "--clearmodifiers", key)


def second_start(prefix, exe, first):
    """Starts kandrel.exe again while `first` runs; returns its exit code and what it showed."""
    before = visible_windows(prefix.env)
    started = time.monotonic()
    second = Run(prefix, exe, "alpha", "b|c")
    appeared = set()
    while second.process.poll() is None and time.monotonic() - started < 30:
        appeared |= visible_windows(prefix.env) - before
        time.sleep(0.05)
    code = second.wait(5)
    elapsed = time.monotonic() - started
    expect(first.process.poll() is None, "the first instance still runs")
    return code, elapsed, appeared, second.standard_error()


@contextlib.contextmanager
def beside_loader(exe, loader, name, *needed):
    """A temporary folder holding kandrel.exe and `loader` as its WebView2Loader.dll; `needed`
    are further files the run needs, checked alongside."""
    exe, loader = pathlib.Path(exe), pathlib.Path(loader)
    for path in (exe, loader, *(pathlib.Path(other) for other in needed)):
        if not path.exists():
            raise Failure(f"{path} was not built")
    folder = pathlib.Path(tempfile.mkdtemp(prefix=f"kandrel-{name}-"))
    try:
        shutil.copy2(exe, folder / "kandrel.exe")
        shutil.copy2(loader, folder / "WebView2Loader.dll")
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def check_loader_without_version(prefix, exe, loader):
    """kandrel.exe beside a loader whose version call succeeds but hands back no version, as
    Microsoft's may without a runtime: the missing-runtime dialog, once, then a quiet end."""
    with beside_loader(exe, loader, "null-version") as beside:
        run = Run(prefix, beside / "kandrel.exe")
        try:
            shown = wait_for(lambda: dialogs(prefix.env) or run.process.poll() is not None, 120,
                             'the dialog "Error" or the end of the run')
            expect(shown is not True, "beside a loader that reports no version: the dialog",
                   run.process.returncode)
            time.sleep(1)
            found = dialogs(prefix.env)
            expect(len(found) == 1, 'exactly one dialog titled "Error"', found)
            close_dialog(prefix.env, found[0], "Return")
            code = run.wait(60)
        finally:
            run.kill()
        expect(code == 0 and run.standard_error() == b"",
               "after OK the run ends with 0 and nothing on standard error",
               (code, run.standard_error()))


def run_program(exe, probe_exe, null_version_loader):
    exe = pathlib.Path(exe)
    null_version_loader = pathlib.Path(null_version_loader)
    for needed in (exe, null_version_loader):
        if not needed.exists():
            raise Failure(f"{needed} was not built")
    class_name, title = IDENTIFIER + "-sic", IDENTIFIER + "-siw"
    with VirtualDisplay() as display, WinePrefix(display) as prefix:
        state = prefix.roaming_folder() / IDENTIFIER / STATE_FILE
        runs = []
        try:
            # A first start under Wine, which has no WebView2 runtime: one dialog titled "Error".
            first = Run(prefix, exe)
            runs.append(first)
            shown = wait_for(lambda: dialogs(prefix.env), 120, 'the dialog "Error"')
            time.sleep(1)
            found = dialogs(prefix.env)
            expect(len(found) == 1, 'exactly one dialog titled "Error"', found)
            expect(probe(prefix, probe_exe, "find", class_name, title)[0] == 0,
                   "the first instance's hand-over window exists")

            # Copy-data messages reach its hand-over window, which answers every one with 1.
            answer = probe(prefix, probe_exe, "copydata", class_name, title, "7", "C:\\|x.exe")
            expect(answer == (0, "answer 1"), "a copy-data message with another dwData returns 1",
                   answer)
            answer = probe(prefix, probe_exe, "copydata", class_name, title, str(HANDOVER_TAG),
                           "C:\\work|C:\\kandrel.exe|--flag")
            expect(answer == (0, "answer 1"), "the first instance takes a hand-over payload", answer)
            expect(first.process.poll() is None and len(dialogs(prefix.env)) == 1,
                   "and nothing else happens: the first instance and its dialog stay")

            # A second start hands over and ends at once, showing nothing.
            code, elapsed, appeared, errors = second_start(prefix, exe, first)
            expect(code == 0, "the second start ends with exit code 0", code)
            expect(elapsed < 8, f"within seconds ({elapsed:.1f} s)")
            expect(not appeared, "the second start opens no window", appeared)
            expect(errors == b"", "the second start writes nothing to standard error", errors)
            expect(not state.exists(), "no state file is written by a second start")

            # OK closes the dialog; the window never appears and the program ends.
            close_dialog(prefix.env, shown[0], "Return")
            code = first.wait(60)
            expect(code == 0, "after OK the first instance ends with exit code 0", code)
            expect(first.standard_error() == b"", "the first instance wrote nothing to standard error",
                   first.standard_error())
            expect(state.exists(), f"the state file is {IDENTIFIER}\\{STATE_FILE} in the "
                                   "prefix's roaming application data")

            # A save cut short leaves "<state file>.<pid>.tmp" behind; the next save removes it
            # and leaves other names alone.
            stale = state.parent / (STATE_FILE + ".4242.tmp")
            unrelated = state.parent / (STATE_FILE + ".4242x.tmp")
            stale.write_bytes(b"{")
            unrelated.write_bytes(b"{")

            # With a state file in place, a second start leaves it untouched.
            first = Run(prefix, exe)
            runs.append(first)
            shown = wait_for(lambda: dialogs(prefix.env), 60, 'the dialog "Error" again')
            before = snapshot(state)
            code, _, appeared, errors = second_start(prefix, exe, first)
            expect(code == 0 and not appeared and errors == b"",
                   "a second start again ends with 0, showing and writing nothing",
                   (code, appeared, errors))
            expect(snapshot(state) == before, "and leaves the state file untouched")
            # Closing the dialog from its window (the close button's Alt+F4) ends it as OK does.
            # (Wine's task dialog ignores a synthetic Escape, so that key is not tried here.)
            close_dialog(prefix.env, shown[0], "alt+F4")
            code = first.wait(60)
            expect(code == 0, "closed from its window, the dialog ends the run with 0 too", code)
            expect(not stale.exists() and unrelated.exists(),
                   "the save at the end removed the stale temporary file, and only that one",
                   sorted(p.name for p in state.parent.iterdir()))

            check_loader_without_version(prefix, exe, null_version_loader)
        finally:
            for run in runs:
                run.kill()


def run_profile_file(exe, loader_dll):
    """A file where the profile folder belongs, with a runtime reported installed so that the
    start gets as far as the web view: start-up ends with the error naming the path."""
    with beside_loader(exe, loader_dll, "profile-file") as folder:
        with VirtualDisplay() as display, WinePrefix(display) as prefix:
            local = prefix.app_data_folder("Local")
            profile = local / IDENTIFIER
            profile.write_bytes(b"not a folder")
            run = Run(prefix, folder / "kandrel.exe")
            try:
                code = run.wait(120)
            finally:
                run.kill()
            errors = run.standard_error().decode("utf-8", errors="replace")
            path = f"C:\\users\\{local.parts[-3]}\\AppData\\Local\\{IDENTIFIER}"
            expect(code == 101 and
                   f'\nFailed to setup app: the profile folder "{path}" exists and is not a '
                   f'folder\n' in errors,
                   "a file at the profile folder's path ends start-up with exit code 101 and an "
                   "error that names the path", (code, errors))
            expect(profile.read_bytes() == b"not a folder", "the file is left as it was")
            expect(not (prefix.roaming_folder() / IDENTIFIER / STATE_FILE).exists(),
                   "a fatal end writes no state file")


# --- webview ------------------------------------------------------------------------------------

FRONTEND = "https://app.quellmark.example/?app=palvery"
BROWSER_ARGUMENTS = ("--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
                     "--autoplay-policy=no-user-gesture-required")
WRONG_KEY = "wrong-key-0123456789"
# What the stand-in journals when the program misuses it.
FAULTS = ("wrong thread", "unexpected ", "deferral completed twice", "request hook failed",
          "play list", "no dispatcher",
          # A request of the program's schemes let go without a response: it goes on to the
          # network.
          "no answer (deferral completed without a response)", "no answer (none given)")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def unquote(text):
    """The fake journal's quoted text, unescaped."""
    out, at = bytearray(), 0
    raw = text.encode("utf-8")
    while at < len(raw):
        if raw[at:at + 1] == b"\\":
            kind = raw[at + 1:at + 2]
            if kind == b"x":
                out.append(int(raw[at + 2:at + 4], 16))
                at += 4
                continue
            out += {b"n": b"\n", b"r": b"\r", b"t": b"\t"}.get(kind, kind)
            at += 2
        else:
            out += raw[at:at + 1]
            at += 1
    return out.decode("utf-8", errors="replace")


def quoted_values(line):
    return [unquote(value) for value in QUOTED.findall(line)]


def fnv1a(data):
    value = 0xcbf29ce484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def main_window_user_agent():
    source = (ROOT / "context" / "window" / "user_agent.hpp").read_text()
    body = source.split("main_window_user_agent =", 1)[1].split(";\n", 1)[0]
    return "".join(re.findall(r'"([^"]*)"', body))


def encoded(command):
    return command.replace(":", "%3A").replace("|", "%7C")


def played(command, method="POST"):
    """The journal's line for a played request of `command`."""
    return f'play request {method} "http://ipc.localhost/{encoded(command)}"'


def page_request(command, callback, key="{key}", method="POST", body="{}"):
    """A page call to the custom scheme, as the invoke transport sends it."""
    return "\n".join([
        f"request {method} http://ipc.localhost/{encoded(command)}",
        "header Content-Type: application/json",
        f"header Corvel-Callback: {callback}",
        f"header Corvel-Error: {callback + 1}",
        f"header Corvel-Invoke-Key: {key}",
        "header Origin: {origin}",
        f"body {body}",
    ])


MINIMIZE = played("plugin:window|minimize")
# Addresses of the application's own content, which the shell answers itself.
APP_CONTENT = ("http://corvel.localhost/x", "https://corvel.localhost:8443/y?z")

# The first run's list: the window commands change the real window, a refused command, a wrong
# method and a body that is not JSON are answered with their texts, a wrong key gets no answer,
# the message road answers by script, and close ends the run.
FIRST_RUN = "\n".join([
    "wait 300",
    "state",
    page_request("plugin:window|minimize", 1),
    page_request("plugin:window|toggle_maximize", 3),
    page_request("plugin:window|maximize", 5),
    page_request("plugin:window|minimize", 7, method="GET"),
    page_request("plugin:window|hide", 15, body="{"),
    page_request("plugin:window|minimize", 9, key=WRONG_KEY),
    f"request GET {APP_CONTENT[0]}",
    f"request GET {APP_CONTENT[1]}",
    'message {"cmd":"plugin:window|is_maximized","callback":11,"error":12,'
    '"options":{"customProtocolIpcBlocked":true},"payload":{},"__CORVEL_INVOKE_KEY__":"{key}"}',
    page_request("plugin:window|close", 13),
    "",
])
# The second run's: the restored window at start, then close.
SECOND_RUN = "\n".join(["wait 1000", "state", page_request("plugin:window|close", 1), ""])


# Calls answered later (a window command, from a worker) and at once (a wrong method), then
# close.
REFUSED_RUN = "\n".join([
    "wait 300",
    page_request("plugin:window|is_maximized", 1),
    page_request("plugin:window|minimize", 3, method="GET"),
    page_request("plugin:window|close", 5),
    "",
])


class FakeRun:
    """kandrel.exe beside the stand-in loader, playing `play_list`; its journal once it ended."""

    def __init__(self, prefix, folder, name, play_list, **variables):
        self.folder = pathlib.Path(folder)
        self.journal_path = self.folder / f"{name}-journal.txt"
        script_path = self.folder / f"{name}-play-list.txt"
        script_path.write_text(play_list)
        env = dict(prefix.env)
        env.update({
            "KANDREL_FAKE_WEBVIEW_JOURNAL": windows_path(self.journal_path),
            "KANDREL_FAKE_WEBVIEW_SCRIPT": windows_path(script_path),
        })
        env.update(variables)
        self.lines, self.errors = [], ""
        self.run = Run(prefix, self.folder / "kandrel.exe", env=env)

    def finish(self, seconds):
        self.code = self.run.wait(seconds)
        self.errors = self.run.standard_error().decode("utf-8", errors="replace")
        self.read()
        return self

    def read(self):
        """The journal as far as it is written now."""
        self.lines = self.journal_path.read_text(errors="replace").splitlines() \
            if self.journal_path.exists() else []
        return self.lines

    def wait_for_line(self, prefix, start, seconds):
        """The index of the first journal line from `start` on that starts with `prefix`, once
        the running program has written it."""
        def found():
            self.read()
            return next((at + 1 for at in range(start, len(self.lines))
                         if self.lines[at].startswith(prefix)), None)
        return wait_for(found, seconds, f"the journal line {prefix!r}") - 1

    def index(self, prefix, start=0):
        for at in range(start, len(self.lines)):
            if self.lines[at].startswith(prefix):
                return at
        raise Failure(f"the journal has no line {prefix!r} after line {start}")

    def having(self, prefix):
        return [line for line in self.lines if line.startswith(prefix)]

    def after(self, line_prefix, occurrence=1):
        """The journal lines of the played entry whose line starts with `line_prefix` (its
        `occurrence`-th), up to the next entry."""
        start = -1
        for _ in range(occurrence):
            start = self.index(line_prefix, start + 1)
        end = start + 1
        while end < len(self.lines) and not self.lines[end].startswith("play "):
            end += 1
        return self.lines[start + 1:end]


@contextlib.contextmanager
def journal_shown_on_failure(run):
    try:
        yield
    except Failure:
        print("the journal:\n" + "\n".join(run.lines), flush=True)
        print("standard error:\n" + run.errors, flush=True)
        raise


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def answer_of(lines):
    found = [line for line in lines if line.startswith(("answer ", "no answer"))]
    if len(found) != 1:
        raise Failure(f"not one answer among {lines}")
    line = found[0]
    if line.startswith("no answer"):
        return None
    status = int(re.search(r"status=(\d+)", line).group(1))
    headers_text, body = quoted_values(line)[1:3]
    headers = dict(header.split(": ", 1) for header in headers_text.split("\n") if header)
    return status, headers, body


def window_of(lines):
    found = [line for line in lines if line.startswith("window ")]
    if not found:
        raise Failure(f"no window state among {lines}")
    return dict(field.split("=", 1) for field in found[-1].split()[1:])


def check_creation_order(run, later_interfaces):
    lines = run.lines
    at = run.index
    environment = at("CreateCoreWebView2EnvironmentWithOptions")
    navigate = at("web_view Navigate")
    expect(lines[environment + 1:environment + 7] == [
        f'options AdditionalBrowserArguments "{BROWSER_ARGUMENTS}"',
        lines[environment + 2],
        'options TargetCompatibleBrowserVersion "143.0.3650.58"',
        "options AllowSingleSignOnUsingOSPrimaryAccount 0",
        "options AreBrowserExtensionsEnabled 0",
        "options ScrollBarStyle 0"],
        "the environment options: the browser arguments, the target version, no single sign-on, "
        "no extensions, the default scroll bars")
    expect(re.fullmatch(r'options Language "[A-Za-z]{2,3}(-[A-Za-z0-9]+)*"',
                        lines[environment + 2]) is not None,
           f"the language is a locale name ({lines[environment + 2]})")
    completed = at("completion CreateCoreWebView2EnvironmentWithOptions")
    controller = at("environment CreateCoreWebView2Controller", completed)
    settings = [index for index, line in enumerate(lines) if line.startswith("settings ")]
    scripts = [index for index, line in enumerate(lines)
               if line.startswith("web_view AddScriptToExecuteOnDocumentCreated")]
    expect(settings and len(scripts) > 1, "settings and page scripts are registered")
    expect(environment < completed < controller < at("controller get_CoreWebView2") < settings[0],
           "the environment, then its completion, the controller, the web view, the settings")
    expect(settings[-1] < scripts[0], "every setting is applied before the first page script")
    shim = (ROOT / "src" / "page_scripts" / "js" / "web_view_shim.js").read_bytes()
    first = lines[scripts[0]]
    expect(f"length={len(shim)} " in first and f"digest={fnv1a(shim)} " in first,
           "the first page script is the web-view shim, byte for byte")
    unconfirmed = [number for number, index in enumerate(scripts, start=1)
                   if not at(f"completion AddScriptToExecuteOnDocumentCreated #{number}", index) <
                   (scripts[number] if number < len(scripts) else navigate)]
    expect(not unconfirmed, f"each of the {len(scripts)} page scripts is confirmed before the "
                            f"next, the last before Navigate (unconfirmed: {unconfirmed})")
    carrier = run.having("invoke key found in script #")
    expect(len(carrier) == 1 and carrier[0] != "invoke key found in script #1",
           "one later page script carries the invoke key")
    expect(settings[-1] < at("web_view add_WindowCloseRequested") <
           at("web_view add_NewWindowRequested") < scripts[0],
           "the window-close hook, then the new-window hook, before the shim")
    hooks = [at("web_view add_WebMessageReceived"), at("web_view add_WebResourceRequested")]
    expect(scripts[0] < hooks[0] < hooks[1] < scripts[1],
           "after the shim: the message hook, then the request hook, then the other scripts")
    filters = [line for line in lines if "AddWebResourceRequestedFilter" in line]
    expect([quoted_values(line) for line in filters] ==
           [["http://ipc.*"], ["http://*corvel.localhost*"], ["https://*corvel.localhost*"]] and
           all(line.endswith(' 0 0xffffffff' if later_interfaces else ' 0') for line in filters),
           "one filter for the custom scheme, then both forms of the application's own address, "
           f"for all resource kinds and request sources ({filters})")
    expect(lines[navigate] == f'web_view Navigate "{FRONTEND}"',
           "Navigate goes to the frontend address with its query")
    later = [at("controller put_IsVisible 1", navigate), at("controller MoveFocus 0", navigate)]
    if later_interfaces:
        later.append(at("controller put_AllowExternalDrop 0", navigate))
    else:
        expect(not run.having("controller put_AllowExternalDrop"),
               "external drops are left alone where the controller lacks the interface")
    expect(later == sorted(later), "then visible, focused, and external drops left to the shell")
    agents = run.having("settings put_UserAgent")
    if later_interfaces:
        expect(agents == [f'settings put_UserAgent "{main_window_user_agent()}"'],
               "the user agent is the main window's")
    else:
        expect(agents == [], "no user agent is set where the runtime lacks the interface")
    faults = [line for line in lines
              if line.startswith(FAULTS) or "(not made by the environment)" in line]
    expect(not faults, "every call came on the web view's thread, to a method the layer declares "
                       f"as used; no hook failed, no request was answered twice ({faults})")


def check_first_run(run, prefix):
    check_creation_order(run, later_interfaces=True)
    # The settings of creation in their order; accelerator keys, a fixed setting, may stand
    # anywhere among them.
    puts = [line.split()[1] for line in run.having("settings put_")]
    expect([name for name in puts if name != "put_AreBrowserAcceleratorKeysEnabled"] == [
        "put_IsStatusBarEnabled", "put_AreDefaultContextMenusEnabled", "put_IsZoomControlEnabled",
        "put_AreDevToolsEnabled", "put_IsScriptEnabled", "put_UserAgent",
        "put_IsGeneralAutofillEnabled", "put_IsPinchZoomEnabled", "put_IsSwipeNavigationEnabled",
        "put_IsNonClientRegionSupportEnabled"], f"the settings in their order ({puts})")
    flags = {line.split()[1]: line.split()[2] for line in run.having("settings put_")
             if not line.startswith("settings put_UserAgent")}
    expect(flags == {
        "put_IsStatusBarEnabled": "0", "put_AreDefaultContextMenusEnabled": "1",
        "put_IsZoomControlEnabled": "0", "put_AreDevToolsEnabled": "0", "put_IsScriptEnabled": "1",
        "put_AreBrowserAcceleratorKeysEnabled": "1", "put_IsGeneralAutofillEnabled": "1",
        "put_IsPinchZoomEnabled": "0", "put_IsSwipeNavigationEnabled": "0",
        "put_IsNonClientRegionSupportEnabled": "1"},
        "with the main window's values: no status bar, zoom, developer tools or swipe; scripts, "
        "autofill, context menus, accelerator keys and non-client regions on")
    colour = run.index("controller put_DefaultBackgroundColor")
    expect(run.index("controller get_CoreWebView2") < run.index("profile put_PreferredColorScheme")
           < colour < run.index("settings put_"),
           "the web view, the profile's colour scheme, the colour, then the settings")
    expect(run.having("controller put_DefaultBackgroundColor") ==
           ["controller put_DefaultBackgroundColor a=255 r=5 g=150 b=105"],
           "the background colour #059669, opaque, on the controller")

    # The profile folder, made before the runtime was asked for it.
    folder = quoted_values(run.lines[run.index("CreateCoreWebView2EnvironmentWithOptions")])
    local = glob.glob(os.path.join(prefix.path, "drive_c", "users", "*", "AppData", "Local",
                                   IDENTIFIER))
    local = [path for path in local if "Public" not in path]
    expect(local and folder == [f"C:\\users\\{pathlib.Path(local[0]).parts[-4]}\\AppData"
                                f"\\Local\\{IDENTIFIER}"],
           f"the profile folder is {IDENTIFIER} in the prefix's local application data ({folder})")

    before = window_of([run.lines[run.index("window ")]])
    expect(before["visible"] == "1" and before["iconic"] == "0" and before["zoomed"] == "0",
           "at start the window is shown, neither minimised nor maximised")
    ok = {"Corvel-Response": "ok", "Content-Type": "application/json",
          "Access-Control-Allow-Origin": "*", "Access-Control-Expose-Headers": "Corvel-Response"}

    minimize = run.after(MINIMIZE)
    status, headers, body = answer_of(minimize)
    expect(status == 200 and body == "null" and all(headers.get(k) == v for k, v in ok.items()),
           f"minimize is answered 200, ok, null, with both CORS headers ({headers})")
    expect(window_of(minimize)["iconic"] == "1", "and the Wine window is minimised")

    toggle = run.after(played("plugin:window|toggle_maximize"))
    status, headers, body = answer_of(toggle)
    expect(status == 200 and headers.get("Corvel-Response") == "ok" and body == "null",
           "toggle_maximize is answered ok")
    state = window_of(toggle)
    expect(state["zoomed"] == "1" and state["iconic"] == "0",
           "and the minimised window comes back maximised")

    refused = answer_of(run.after(played("plugin:window|maximize")))
    expect(refused[0] == 200 and refused[1].get("Corvel-Response") == "error" and
           refused[2] == '"Command plugin:window|maximize not allowed by ACL"',
           f"a command without a grant is answered with its refusal text ({refused})")
    wrong_method = answer_of(run.after("play request GET"))
    expect(wrong_method[0] == 405 and wrong_method[1].get("Content-Type") == "text/plain" and
           wrong_method[2] == "only POST and OPTIONS are allowed" and
           "Corvel-Response" not in wrong_method[1],
           f"a GET is answered 405 with its text ({wrong_method})")

    # The body is read from the request: not JSON, it is refused before the command runs.
    bad_body = run.after(played("plugin:window|hide"))
    status, headers, body = answer_of(bad_body)
    expect(status == 500 and headers.get("Content-Type") == "text/plain" and
           re.search(r" at line 1 column \d+$", body) is not None,
           f"a body that is not JSON is answered 500 with the reader's message ({body!r})")
    expect(window_of(bad_body)["visible"] == "1", "and the window is not hidden")

    wrong_key = run.after(MINIMIZE, occurrence=2)
    expect(answer_of(wrong_key) is None, "a call with a wrong key gets no answer")
    expect(window_of(wrong_key)["zoomed"] == "1" and window_of(wrong_key)["iconic"] == "0",
           "and leaves the window as it was")
    error_lines = run.errors.splitlines()
    expect(len(error_lines) == 1 and WRONG_KEY in error_lines[0],
           f"exactly one standard-error line, showing the key received ({run.errors!r})")
    raw = run.run.standard_error()
    expect(raw.endswith(b"\n") and b"\r" not in raw,
           f"the line ends in a bare line feed, as on Linux ({raw!r})")

    for address in APP_CONTENT:
        status, headers, body = answer_of(run.after(f'play request GET "{address}"'))
        expect(status == 404 and headers.get("Content-Type") == "text/plain" and
               body == "not found" and headers.get("Access-Control-Allow-Origin") == "*" and
               headers.get("Access-Control-Expose-Headers") == "Corvel-Response",
               f"{address} is answered by the shell: 404, not found, with both CORS headers "
               f"({status}, {headers}, {body!r})")

    scripts = [line for line in run.after("play message")
               if line.startswith("web_view ExecuteScript")]
    expect(scripts == ['web_view ExecuteScript "window.__CORVEL_INTERNALS__.runCallback(11, true)"'],
           f"a posted call is answered by a script in the web view ({scripts})")
    expect(run.code == 0, f"plugin:window|close ends the program with exit code 0 ({run.code})")


# What the web view is told when the window moves or gets the focus: these follow the window
# system's own timing.
WINDOW_NOTICES = ("controller NotifyParentWindowPositionChanged", "controller MoveFocus")


def comparable(run):
    """The journal up to the close request, which races with the end of the process, without
    the window's notices after the first navigation."""
    lines = run.lines[:run.index(played("plugin:window|close"))]
    navigate = run.index("web_view Navigate")
    focus = run.index("controller MoveFocus", navigate)
    return [line for at, line in enumerate(lines)
            if at <= navigate or at == focus or not line.startswith(WINDOW_NOTICES)]


RUNTIME_VERSION = "143.0.3650.58"
RUNTIME_USER_KEY = ("HKCU\\Software\\Microsoft\\EdgeUpdate\\Clients\\"
                    "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}")
# The journal's lines of the two ways into the stand-in: the loader's exports, and the runtime
# client library's entry.
ENTRY_LINES = ("GetAvailableCoreWebView2BrowserVersionString ",
               "CreateCoreWebView2EnvironmentWithOptions ",
               "CreateWebViewEnvironmentWithOptionsInternal ")


def register_runtime(prefix, location):
    """The runtime's per-user client entry in the prefix, naming `location` and the version."""
    for name, value in (("pv", RUNTIME_VERSION), ("location", windows_path(location))):
        added = subprocess.run(prefix.command("reg", "add", RUNTIME_USER_KEY, "/v", name, "/t",
                                              "REG_SZ", "/d", value, "/f"),
                               env=prefix.env, capture_output=True, text=True, timeout=60)
        expect(added.returncode == 0, f"the runtime's entry has its {name} {value}",
               (added.returncode, added.stdout, added.stderr))


def check_runs_without_loader(prefix, exe, fake_runtime, first):
    """kandrel.exe alone in its folder: the runtime is found through the registry and the road
    is the first run's; a registered folder without the client library shows the dialog."""
    alone = pathlib.Path(tempfile.mkdtemp(prefix="kandrel-no-loader-"))
    try:
        shutil.copy2(exe, alone / "kandrel.exe")
        location = alone / "runtime"
        library = location / RUNTIME_VERSION / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll"
        library.parent.mkdir(parents=True)
        shutil.copy2(fake_runtime, library)
        register_runtime(prefix, location)
        found = FakeRun(prefix, alone, "registered", FIRST_RUN).finish(180)
        with journal_shown_on_failure(found):
            expect(found.code == 0 and found.errors == first.errors,
                   "without the loader the run ends as the first did",
                   (found.code, found.errors))
            profile = first.lines[first.index(ENTRY_LINES[1])].split(" user_data_folder=", 1)[1]
            expect(found.having(ENTRY_LINES[2]) == [
                f"{ENTRY_LINES[2]}flag=1 kind=0 user_data_folder={profile}"] and
                   not found.having(ENTRY_LINES[0]) and not found.having(ENTRY_LINES[1]),
                   "the environment comes from the client library's entry, for the installed "
                   "runtime, with the profile folder")
            difference = "\n".join(difflib.unified_diff(
                [line for line in comparable(first) if not line.startswith(ENTRY_LINES)],
                [line for line in comparable(found) if not line.startswith(ENTRY_LINES)],
                "first", "registered", lineterm=""))
            expect(not difference, "and the rest of its journal is the first run's, line for line" +
                   (":\n" + difference if difference else ""))

        # The entry names a folder without the client library: no runtime.
        empty = alone / "empty"
        (empty / RUNTIME_VERSION).mkdir(parents=True)
        register_runtime(prefix, empty)
        missing = Run(prefix, alone / "kandrel.exe")
        try:
            shown = wait_for(lambda: dialogs(prefix.env), 120, 'the dialog "Error"')
            close_dialog(prefix.env, shown[0], "Return")
            code = missing.wait(60)
        finally:
            missing.kill()
        expect(code == 0 and missing.standard_error() == b"",
               "a registered folder without the library: the missing-runtime dialog, then the "
               "program ends with 0, quietly", (code, missing.standard_error()))
    finally:
        shutil.rmtree(alone, ignore_errors=True)


def check_refused_responses(prefix, folder):
    """A runtime that will not make the program's responses: refused once, the fixed 500
    reaches the page; refused always, the request is held, its deferral never completed, so
    that nothing goes on to the network."""
    once = FakeRun(prefix, folder, "refused-once", REFUSED_RUN,
                   KANDREL_FAKE_WEBVIEW_REFUSED_RESPONSES="1").finish(120)
    with journal_shown_on_failure(once):
        expect(once.code == 0 and once.errors == "", "refused once, the run ends with 0, quietly",
               (once.code, once.errors))
        lines = once.after(played("plugin:window|is_maximized"))
        expect("environment refused the response, as asked" in lines and
               answer_of(lines) == (500, {"Content-Type": "text/plain",
                                          "Access-Control-Allow-Origin": "*"},
                                    "failed to create the response"),
               "a response the runtime refuses becomes the fixed 500, readable by the page "
               f"({lines})")
        expect(answer_of(once.after("play request GET"))[0] == 405,
               "and the next response is the handler's own")
    always = FakeRun(prefix, folder, "refused-always", REFUSED_RUN,
                     KANDREL_FAKE_WEBVIEW_REFUSED_RESPONSES="always").finish(120)
    with journal_shown_on_failure(always):
        expect(always.code == 0 and always.errors == "",
               "refused always, the run still ends with 0, quietly", (always.code, always.errors))
        for entry in (played("plugin:window|is_maximized"), "play request GET"):
            lines = always.after(entry)
            expect("no answer (timed out)" in lines and "GetDeferral" in lines and
                   "deferral Complete" not in lines and
                   not [line for line in lines if line.startswith("put_Response")],
                   "no response can be made: the request is deferred and held until the "
                   f"stand-in stops waiting ({lines})")
        faults = [line for line in always.lines if line.startswith(FAULTS)]
        expect(not always.having("deferral Complete") and not faults,
               f"no deferral is completed, none without a response ({faults})")


def run_webview(exe, fake_dll, fake_runtime):
    exe, fake_runtime = pathlib.Path(exe), pathlib.Path(fake_runtime)
    # The program beside the stand-in loader, in a folder of its own.
    with beside_loader(exe, fake_dll, "fake-webview", fake_runtime) as folder:
        with VirtualDisplay() as display, WinePrefix(display) as prefix:
            state = prefix.roaming_folder() / IDENTIFIER / STATE_FILE
            first = FakeRun(prefix, folder, "first", FIRST_RUN).finish(180)
            with journal_shown_on_failure(first):
                check_first_run(first, prefix)
                expect(state.exists(), "the state file is in the prefix's roaming application data")
                record = json.loads(state.read_text()).get("main", {})
                expect(record.get("maximized") is True and record.get("visible") is True,
                       f"and holds the main window's record, maximised ({record})")

            # Again, with a runtime that lacks the later interfaces: the state is restored at
            # start, and the settings of those interfaces are skipped.
            second = FakeRun(prefix, folder, "second", SECOND_RUN,
                             KANDREL_FAKE_WEBVIEW_BASIC="1").finish(120)
            with journal_shown_on_failure(second):
                expect(second.code == 0 and second.errors == "",
                       "the second run ends with 0, quietly", (second.code, second.errors))
                restored = window_of([second.lines[second.index("window ")]])
                expect(restored["zoomed"] == "1" and restored["visible"] == "1",
                       "the second run restores the maximised window")
                check_creation_order(second, later_interfaces=False)
                expect(second.having("environment CreateCoreWebView2Controller") ==
                       ["environment CreateCoreWebView2Controller"] and
                       not second.having("profile ") and
                       [line.split()[1] for line in second.having("settings put_")] == [
                           "put_IsStatusBarEnabled", "put_AreDefaultContextMenusEnabled",
                           "put_IsZoomControlEnabled", "put_AreDevToolsEnabled",
                           "put_IsScriptEnabled"],
                       "without the later interfaces: the plain controller, the first five "
                       "settings, no colour scheme")
            check_refused_responses(prefix, folder)

        # Automation mode, in a fresh prefix so that the run starts as the first did.
        with VirtualDisplay() as display, WinePrefix(display) as prefix:
            automated = FakeRun(prefix, folder, "automated", FIRST_RUN,
                                CORVEL_WEBVIEW_AUTOMATION="true").finish(180)
            expect(automated.code == 0, "with CORVEL_WEBVIEW_AUTOMATION=true the run ends with 0",
                   (automated.code, automated.errors))
            difference = "\n".join(difflib.unified_diff(
                comparable(first), comparable(automated), "first", "automated", lineterm=""))
            expect(not difference, "and its journal is the first run's, line for line" +
                   (":\n" + difference if difference else ""))

            # In the same prefix, without the loader; the state file goes first, so that the
            # run starts as the first did.
            (prefix.roaming_folder() / IDENTIFIER / STATE_FILE).unlink(missing_ok=True)
            check_runs_without_loader(prefix, exe, fake_runtime, first)


MAIN_WINDOW = ("Window Class", "Kandrel")


def window_state(prefix, probe_exe):
    code, text = probe(prefix, probe_exe, "state", *MAIN_WINDOW)
    expect(code == 0, "the probe finds the main window", text)
    return dict(field.split("=", 1) for field in text.split())


def run_lifecycle(exe, fake_dll, probe_exe):
    with beside_loader(exe, fake_dll, "lifecycle", probe_exe) as folder:
        minimised_handed_over = folder / "minimised-handed-over"
        hidden_handed_over = folder / "hidden-handed-over"
        # Minimised, the page waits for a second start; then minimised and hidden, it waits for
        # another; then the session ends.
        play_list = "\n".join([
            "wait 300",
            "state",
            page_request("plugin:window|minimize", 1),
            f"await {windows_path(minimised_handed_over)}",
            "state",
            page_request("plugin:window|minimize", 3),
            page_request("plugin:window|hide", 5),
            f"await {windows_path(hidden_handed_over)}",
            "state",
            "",
        ])
        with VirtualDisplay() as display, WinePrefix(display) as prefix:
            state = prefix.roaming_folder() / IDENTIFIER / STATE_FILE
            run = FakeRun(prefix, folder, "lifecycle", play_list)
            try:
                with journal_shown_on_failure(run):
                    check_lifecycle(run, prefix, folder / "kandrel.exe", probe_exe, state,
                                    minimised_handed_over, hidden_handed_over)
            finally:
                run.run.kill()


def check_lifecycle(run, prefix, exe, probe_exe, state, minimised_handed_over,
                    hidden_handed_over):
    first_await = run.wait_for_line("play await", 0, 120)
    expect(window_of(run.lines[:first_await])["iconic"] == "1", "the page minimised the window")
    moved = [line for line in run.lines[run.index(MINIMIZE):first_await]
             if line == "controller NotifyParentWindowPositionChanged"]
    expect(moved, "the web view is told that the window moved as it was minimised")

    # A second start brings the minimised window back: its focus goes on into the web view, and
    # the web view is told of the move back.
    code, _, _, errors = second_start(prefix, exe, run.run)
    expect(code == 0 and errors == b"", "the second start hands over and ends with 0",
           (code, errors))
    focus = run.wait_for_line("controller MoveFocus 0", first_await, 30)
    expect(focus > first_await, "the window's focus goes on into the web view")
    move = run.wait_for_line("controller NotifyParentWindowPositionChanged", first_await, 30)
    expect(move > first_await, "and the web view hears that the window moved back")
    shown = window_state(prefix, probe_exe)
    expect(shown["visible"] == "1" and shown["iconic"] == "0" and shown["foreground"] == "1",
           "the window is back, in front", shown)
    minimised_handed_over.touch()

    second_await = run.wait_for_line("play await", first_await + 1, 60)
    hidden = window_of(run.lines[:second_await])
    expect(hidden["visible"] == "0" and hidden["iconic"] == "1",
           "the page minimised the window, then hid it", hidden)
    focused = len(run.having("controller MoveFocus"))
    code, _, appeared, errors = second_start(prefix, exe, run.run)
    expect(code == 0 and errors == b"" and not appeared,
           "a second start hands over again, showing nothing", (code, errors, appeared))
    # Time for a window that would be shown after all.
    time.sleep(2)
    kept = window_state(prefix, probe_exe)
    expect(kept["visible"] == "0" and kept["foreground"] == "0",
           "the hidden window stays hidden and out of the foreground", kept)
    expect(kept["iconic"] == "0", "its placement is restored all the same", kept)
    run.read()
    expect(len(run.having("controller MoveFocus")) == focused,
           "and no focus goes to its web view")
    hidden_handed_over.touch()
    run.wait_for_line("play end", second_await, 30)
    expect(not state.exists(), "no state file before the end")

    # The session ends: the program ends as at a normal end, saving the window's state.
    code, text = probe(prefix, probe_exe, "endsession", *MAIN_WINDOW)
    expect(code == 0 and text == "answer 1", "the window lets the session end", (code, text))
    run.finish(60)
    expect(run.code == 0 and run.errors == "", "the program ends with 0, quietly",
           (run.code, run.errors))
    expect(state.exists(), "the state file is written at the session's end")
    record = json.loads(state.read_text()).get("main", {})
    expect(record.get("visible") is False and record.get("maximized") is False,
           f"with the window's state at that moment: hidden, not maximised ({record})")
    expect("controller Close" in run.lines[second_await:],
           "and the web view was released before the process ended")
    expect(not [line for line in run.lines if line.startswith(FAULTS) or line == "await timed out"],
           "no fault in the journal")


# The runtime's main-frame renderer fails: three reloads in the minute; the failures of other
# processes are the runtime's own; the fourth renderer failure gets a new web view, which plays
# the rest of the list and closes.
RENDERER_FAILURES = "\n".join([
    "wait 300",
    "state",
    "process-failed render",
    "process-failed gpu",
    "process-failed frame",
    "process-failed unresponsive",
    "process-failed render",
    "process-failed render",
    page_request("plugin:window|close", 1),
    "",
])
# The browser process ends: a new web view, whose page maximises the window; the browser process
# ends again within the minute, and the run with it.
BROWSER_FAILURES = "\n".join([
    "wait 300",
    "state",
    "process-failed browser",
    page_request("plugin:window|toggle_maximize", 1),
    "process-failed browser",
    "",
])
ENVIRONMENT_REQUEST = "CreateCoreWebView2EnvironmentWithOptions "


def creation(run, occurrence):
    """The journal of one creation of the web view, from the environment's request to the first
    navigation, without the window's notices."""
    start = -1
    for _ in range(occurrence):
        start = run.index(ENVIRONMENT_REQUEST, start + 1)
    navigate = run.index("web_view Navigate", start)
    return [line for line in run.lines[start:navigate + 1] if not line.startswith(WINDOW_NOTICES)]


def check_made_again(run, failure, first):
    """After the played entry `failure`, the old web view is closed and a new one is made in
    its place as the first was: a new environment and controller, every hook, filter and page
    script again, the same first navigation, then shown and focused."""
    lines = run.after(failure[0], failure[1])
    expect(lines and lines[0] == "controller Close",
           f"after {failure[0]!r} the old web view is closed first", lines)
    again = creation(run, 2)
    difference = "\n".join(difflib.unified_diff(first, again, "first", "again", lineterm=""))
    expect(not difference, "and made again as it was first made, line for line: the environment "
                           "with its options and profile folder, the controller, the settings, "
                           "the hooks, the page scripts and filters, the navigation to "
                           f"{FRONTEND}" + (":\n" + difference if difference else ""))
    navigate = run.index("web_view Navigate", run.index(ENVIRONMENT_REQUEST,
                                                        run.index(ENVIRONMENT_REQUEST) + 1))
    run.index("controller put_IsVisible 1", navigate)
    run.index("controller MoveFocus 0", navigate)
    run.index("controller put_AllowExternalDrop 0", navigate)


def check_no_dead_use(run):
    """No call reached the objects of a failed browser process, but the window's notices that
    came before the failure was answered."""
    dead = [line[len("dead "):] for line in run.having("dead ")]
    expect(all(line.startswith(WINDOW_NOTICES + ("controller put_Bounds",)) for line in dead),
           "nothing of the failed web view's objects is used", dead)
    faults = [line for line in run.lines
              if line.startswith(FAULTS + ("process-failed hook failed",)) or
              line == "await timed out"]
    expect(not faults, "no fault in the journal", faults)


def check_renderer_failures(prefix, folder):
    renderer = FakeRun(prefix, folder, "renderer", RENDERER_FAILURES).finish(180)
    with journal_shown_on_failure(renderer):
        expect(renderer.code == 0 and renderer.errors == "",
               "the run ends with 0, quietly", (renderer.code, renderer.errors))
        failed = "play process-failed "
        reloads = [[line for line in renderer.after(failed + kind, occurrence)
                    if line == "web_view Reload"]
                   for kind, occurrence in (("render", 1), ("gpu", 1), ("frame", 1),
                                            ("unresponsive", 1), ("render", 2))]
        expect([len(found) for found in reloads] == [1, 0, 0, 1, 1],
               "an ended or unresponsive main-frame renderer: the page is reloaded; a GPU or "
               "sub-frame process is left to the runtime", reloads)
        expect(not [line for line in renderer.after(failed + "render", 3)
                    if line == "web_view Reload"],
               "the fourth renderer failure in the minute gets no reload")
        check_made_again(renderer, (failed + "render", 3), creation(renderer, 1))
        expect(len(renderer.having(ENVIRONMENT_REQUEST)) == 2, "one web view made again, no more")
        check_no_dead_use(renderer)


def check_browser_failures(prefix, folder, state):
    """The browser process ends twice within the minute: a new web view, then the normal end
    with exit code 1 and the window's state saved."""
    state.unlink(missing_ok=True)
    browser = FakeRun(prefix, folder, "browser", BROWSER_FAILURES)
    try:
        with journal_shown_on_failure(browser):
            first = browser.wait_for_line(ENVIRONMENT_REQUEST, 0, 120)
            browser.wait_for_line(ENVIRONMENT_REQUEST, first + 1, 60)
            browser.finish(60)
            expect(browser.code == 1 and browser.errors == "",
                   "a second browser failure within the minute ends the run with 1, quietly",
                   (browser.code, browser.errors))
            check_made_again(browser, ("play process-failed browser", 1), creation(browser, 1))
            maximised = answer_of(browser.after(played("plugin:window|toggle_maximize")))
            expect(maximised is not None and maximised[:2] == (200, {
                "Content-Type": "application/json", "Corvel-Response": "ok",
                "Access-Control-Allow-Origin": "*",
                "Access-Control-Expose-Headers": "Corvel-Response"}),
                   "the new web view carries the page's calls", maximised)
            end = [line for line in browser.after("play process-failed browser", 2)
                   if not line.startswith("dead ")]
            expect(end == ["controller Close"],
                   "after the second failure the web view is released, and no other is made", end)
            expect(state.exists(), "the state file is written at that end")
            record = json.loads(state.read_text()).get("main", {})
            expect(record.get("maximized") is True and record.get("visible") is True,
                   f"with the window as the page left it: shown, maximised ({record})")
            check_no_dead_use(browser)
    finally:
        browser.run.kill()


def check_next_start(prefix, folder):
    """The single-instance lock went with the ended run: the next start is a first instance."""
    after = FakeRun(prefix, folder, "after", SECOND_RUN).finish(120)
    with journal_shown_on_failure(after):
        expect(after.code == 0 and after.errors == "" and
               len(after.having(ENVIRONMENT_REQUEST)) == 1,
               "the next start makes its own window and web view, and ends with 0",
               (after.code, after.errors))
        restored = window_of([after.lines[after.index("window ")]])
        expect(restored["zoomed"] == "1", "restoring the state saved at the end")


def run_recovery(exe, fake_dll):
    with beside_loader(exe, fake_dll, "recovery") as folder, VirtualDisplay() as display, \
            WinePrefix(display) as prefix:
        check_renderer_failures(prefix, folder)
        check_browser_failures(prefix, folder, prefix.roaming_folder() / IDENTIFIER / STATE_FILE)
        check_next_start(prefix, folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("unit").add_argument("exe")
    resources = commands.add_parser("resources")
    for name in ("exe", "ico", "manifest"):
        resources.add_argument(name)
    program = commands.add_parser("program")
    program.add_argument("exe")
    program.add_argument("probe")
    program.add_argument("null_version_loader")
    webview = commands.add_parser("webview")
    webview.add_argument("exe")
    webview.add_argument("fake_dll")
    webview.add_argument("fake_runtime")
    lifecycle = commands.add_parser("lifecycle")
    for name in ("exe", "fake_dll", "probe"):
        lifecycle.add_argument(name)
    profile_file = commands.add_parser("profile-file")
    profile_file.add_argument("exe")
    profile_file.add_argument("loader_dll")
    recovery = commands.add_parser("recovery")
    for name in ("exe", "fake_dll"):
        recovery.add_argument(name)
    commands.add_parser("template").add_argument("folder")
    commands.add_parser("remove-template").add_argument("folder")
    args = parser.parse_args()
    try:
        if args.command == "template":
            make_template(args.folder)
        elif args.command == "remove-template":
            shutil.rmtree(args.folder, ignore_errors=True)
        elif args.command == "unit":
            run_unit(args.exe)
        elif args.command == "resources":
            run_resources(args.exe, args.ico, args.manifest)
        elif args.command == "program":
            run_program(args.exe, args.probe, args.null_version_loader)
        elif args.command == "lifecycle":
            run_lifecycle(args.exe, args.fake_dll, args.probe)
        elif args.command == "profile-file":
            run_profile_file(args.exe, args.loader_dll)
        elif args.command == "recovery":
            run_recovery(args.exe, args.fake_dll)
        else:
            run_webview(args.exe, args.fake_dll, args.fake_runtime)
    except (Failure, subprocess.TimeoutExpired, OSError) as problem:
        print(f"FAILED: {problem}", file=sys.stderr, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
