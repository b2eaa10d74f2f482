#!/usr/bin/env python3
"""The largest contributors to a linked program, from the GNU linker's map file (-Wl,-Map):
the bytes each input object and each library put into the sections that a stripped program
keeps; and, when the program lies beside its map (kandrel.exe by kandrel.map), the bytes of its
symbols by namespace, read from its symbol table: with link-time optimisation the program's
own objects are the optimiser's partitions, which name nothing.
Usage: map_contributors.py MAP [COUNT]"""

import collections
import os
import re
import subprocess
import sys

# Sections a stripped PE program does not keep, or that take no room in the file.
_DROPPED = (".debug", ".bss", ".stab", ".comment", ".gnu_debuglink")
# " .text$name  0x0000000140001000  0x4c0  path/to/object.obj", with the name alone on a line
# of its own when it is long.
_ENTRY = re.compile(r"^ (\.\S*)?\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
_NAME_ONLY = re.compile(r"^ (\.\S+)\s*$")


def contributions(path):
    """Bytes by input file (archive members as "lib.a(member.o)")."""
    sizes = collections.Counter()
    in_map = False
    section = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not in_map:
                in_map = line.startswith("Linker script and memory map")
                continue
            line = line.rstrip("\n")
            named = _NAME_ONLY.match(line)
            if named:
                section = named.group(1)
                continue
            entry = _ENTRY.match(line)
            if not entry:
                section = None
                continue
            name = entry.group(1) or section
            section = None
            size = int(entry.group(3), 16)
            source = entry.group(4).strip()
            if not name or size == 0 or name.startswith(_DROPPED) or source.startswith("*"):
                continue
            sizes[source] += size
    return sizes


def _short(source):
    # "/usr/lib/gcc/.../libstdc++.a(locale_init.o)" -> "libstdc++.a(locale_init.o)"
    archive, _, member = source.partition("(")
    archive = archive.rsplit("/", 1)[-1]
    if member:
        return f"{archive}({member}"
    marker = "CMakeFiles/"
    return source.split(marker, 1)[-1] if marker in source else source.rsplit("/", 1)[-1]


def by_library(sizes):
    """Bytes by library (an archive's name, or "objects of the program")."""
    grouped = collections.Counter()
    for source, size in sizes.items():
        archive, _, member = source.partition("(")
        grouped[archive.rsplit("/", 1)[-1] if member else "objects of the program"] += size
    return grouped


# The program's sections whose symbols are counted: code, constants, initialised data.
_COUNTED = (".text", ".rdata", ".data")
_SECTION = re.compile(r"^\s*\d+\s+(\S+)\s+([0-9a-fA-F]+)\s+([0-9a-fA-F]+)\s")


def _tool(name):
    return "x86_64-w64-mingw32-" + name


def _outside_brackets(name):
    """(index, character) of each character of `name` outside <...> and (...), up to the
    parameter list: the first "(" outside them."""
    depth = 0
    for i, c in enumerate(name):
        if c in "<(":
            if depth == 0 and c == "(":
                return
            depth += 1
        elif c in ">)":
            depth = max(depth - 1, 0)
        elif depth == 0:
            yield i, c


def namespace_of(symbol):
    """"kandrel::url::(anonymous namespace)::parse(...)" -> "kandrel::url"; a name outside any
    namespace (the C runtime's) -> "(no namespace)"."""
    name = symbol.replace("(anonymous namespace)", "{anonymous}")
    for prefix in ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ",
                   "guard variable for ", "construction vtable for "):
        name = name.removeprefix(prefix)
    # A template function's return type comes first: "void std::f<int>(int)".
    space = next((i for i, c in _outside_brackets(name) if c == " "), None)
    if space is not None:
        name = name[space + 1:]
    parts, start = [], 0
    for i, c in _outside_brackets(name):
        if c == ":" and name.startswith("::", i) and i >= start:
            parts.append(name[start:i])
            start = i + 2
            if len(parts) == 2:
                break
    if not parts:
        return "(no namespace)"
    return "::".join(parts)


def symbol_sizes(program):
    """Bytes by symbol: from each symbol's address to the next one's, within its section (a
    symbol without a name of its own, a local constant say, counts with the one before it)."""
    headers = subprocess.run([_tool("objdump"), "-h", program], check=True, capture_output=True,
                             text=True).stdout
    sections = []
    for line in headers.splitlines():
        found = _SECTION.match(line)
        if found and found.group(1) in _COUNTED:
            start = int(found.group(3), 16)
            sections.append((start, start + int(found.group(2), 16)))
    listing = subprocess.run([_tool("nm"), "-n", "-C", "--defined-only", program], check=True,
                             capture_output=True, text=True).stdout
    symbols = []
    for line in listing.splitlines():
        fields = line.split(" ", 2)
        if len(fields) == 3 and fields[1].lower() in "trd" and not fields[2].startswith("."):
            symbols.append((int(fields[0], 16), fields[2]))
    sizes = collections.Counter()
    for i, (address, name) in enumerate(symbols):
        section = next(((a, b) for a, b in sections if a <= address < b), None)
        if section is None:
            continue
        end = symbols[i + 1][0] if i + 1 < len(symbols) else section[1]
        sizes[name] += max(min(end, section[1]) - address, 0)
    return sizes


def by_namespace(sizes):
    grouped = collections.Counter()
    for name, size in sizes.items():
        grouped[namespace_of(name)] += size
    return grouped


def report(path, count=12):
    """Lines naming the largest libraries and objects, bytes first."""
    sizes = contributions(path)
    lines = [f"largest contributors of {path.rsplit('/', 1)[-1]} "
             f"(sections kept when stripped; {sum(sizes.values())} bytes in all)"]
    lines.append("  by library:")
    for name, size in by_library(sizes).most_common(count):
        lines.append(f"    {size:>9}  {name}")
    lines.append("  by object:")
    for source, size in sizes.most_common(count):
        lines.append(f"    {size:>9}  {_short(source)}")
    program = path[: -len(".map")] + ".exe" if path.endswith(".map") else None
    if program and os.path.exists(program):
        lines.append("  by namespace (symbols of the unstripped program, code and data):")
        for name, size in by_namespace(symbol_sizes(program)).most_common(count):
            lines.append(f"    {size:>9}  {name}")
    return lines


if __name__ == "__main__":
    print("\n".join(report(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 12)))
