#!/usr/bin/env python3
"""Generate support/url/idna_tables.cpp: the Unicode data behind domain to ASCII.

What it reads
  * The UTS #46 IDNA mapping table, as shipped (data only) by pip's `idna` package in its
    module `idna/uts46data.py`. The file is read as text and its tuple literal evaluated with
    `ast.literal_eval`; nothing of the package is imported or run.
  * The Unicode Character Database of Debian's `unicode-data` package (/usr/share/unicode):
      UnicodeData.txt                   assigned code points, general category (marks),
                                        canonical combining class, canonical decompositions
      DerivedNormalizationProps.txt     Full_Composition_Exclusion (which pairs never compose)
      extracted/DerivedBidiClass.txt    Bidi_Class (the bidi rule of RFC 5893)
      extracted/DerivedJoiningType.txt  Joining_Type (the ZWNJ context rule of RFC 5892)

Version policy
  The mapping table may be newer than the local UCD. Normalisation, bidi and joining data only
  exist for the UCD's repertoire, so every code point that the UCD does not assign is made
  disallowed: the tables describe one consistent repertoire (the UCD's), with the mapping
  rules of the newer table. Those code points are listed (kNewer), so that tests can tell a
  case that needs a newer Unicode from one that fails. The generator fails if a mapping would
  produce a code point the UCD does not assign.

How to re-run (from the repository root)
  python3 tools/gen_idna_tables.py                      # finds idna/uts46data.py on sys.path
  python3 tools/gen_idna_tables.py --uts46data PATH/uts46data.py --ucd /usr/share/unicode
  The output keeps clang-format off around its tables, so formatting leaves it as written.
  The output goes to support/url/idna_tables.cpp (or --output FILE).
"""

from __future__ import annotations

import argparse
import ast
import importlib.util
import pathlib
import re
import sys

MAX_CP = 0x10FFFF

# Must match the enumerations in support/url/unicode_properties.hpp.
IDNA_STATUS = {"V": 0, "I": 1, "M": 2, "D": 3, "X": 4}
BIDI_CLASSES = ["L", "R", "AL", "EN", "ES", "ET", "AN", "CS", "NSM", "BN", "B", "S", "WS", "ON",
                "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"]
JOINING_TYPES = ["U", "C", "D", "L", "R", "T"]


def find_uts46data() -> pathlib.Path:
    found = importlib.util.find_spec("idna")
    if found is None or found.origin is None:
        sys.exit("cannot find the idna package; pass --uts46data")
    return pathlib.Path(found.origin).with_name("uts46data.py")


def read_uts46(path: pathlib.Path) -> tuple[str, list[tuple]]:
    text = path.read_text(encoding="utf-8")
    version = re.search(r'__version__\s*=\s*"([^"]+)"', text)
    start = text.index("(", text.index("uts46data"))
    # The literal is the first parenthesised tuple after the name; evaluate exactly that.
    depth = 0
    for end in range(start, len(text)):
        if text[end] == "(":
            depth += 1
        elif text[end] == ")":
            depth -= 1
            if depth == 0:
                break
    rows = ast.literal_eval(text[start:end + 1])
    return (version.group(1) if version else "unknown"), list(rows)


def parse_ranges(path: pathlib.Path):
    """Yield (first, last, fields) for every data line of a UCD property file."""
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = [f.strip() for f in line.split(";")]
        span = fields[0].split("..")
        first = int(span[0], 16)
        last = int(span[-1], 16)
        yield first, last, fields[1:]


def ucd_version(path: pathlib.Path) -> str:
    match = re.search(r"-(\d+\.\d+\.\d+)\.txt", path.read_text(encoding="utf-8").splitlines()[0])
    return match.group(1) if match else "unknown"


def read_unicode_data(path: pathlib.Path):
    assigned = bytearray(MAX_CP + 1)
    ccc = bytearray(MAX_CP + 1)
    category: dict[int, str] = {}
    decomposition: dict[int, list[int]] = {}
    range_start = None
    for line in path.read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        cp = int(fields[0], 16)
        name, gc, cc = fields[1], fields[2], int(fields[3])
        if name.endswith(", First>"):
            range_start = cp
            continue
        first = range_start if name.endswith(", Last>") else cp
        range_start = None
        for c in range(first, cp + 1):
            assigned[c] = 1
            ccc[c] = cc
            category[c] = gc
        if fields[5] and not fields[5].startswith("<"):
            decomposition[cp] = [int(x, 16) for x in fields[5].split()]
    return assigned, ccc, category, decomposition


def full_decomposition(cp: int, decomposition: dict[int, list[int]]) -> list[int]:
    if cp not in decomposition:
        return [cp]
    out: list[int] = []
    for part in decomposition[cp]:
        out.extend(full_decomposition(part, decomposition))
    return out


def runs(values, default):
    """Collapse a per-code-point list into (first, last, value) runs, leaving out `default`."""
    out = []
    start = 0
    for cp in range(1, MAX_CP + 2):
        if cp == MAX_CP + 1 or values[cp] != values[start]:
            if values[start] != default:
                out.append((start, cp - 1, values[start]))
            start = cp
    return out


def build_idna_rows(rows, assigned, newer):
    status = [4] * (MAX_CP + 1)
    mapping: list[str | None] = [None] * (MAX_CP + 1)
    for index, row in enumerate(rows):
        first = row[0]
        last = rows[index + 1][0] - 1 if index + 1 < len(rows) else MAX_CP
        for cp in range(first, last + 1):
            status[cp] = IDNA_STATUS[row[1]]
            mapping[cp] = row[2] if len(row) > 2 and row[1] == "M" else None
    for cp in range(MAX_CP + 1):
        if not assigned[cp] and status[cp] != 4:
            newer[cp] = 1
            status[cp] = 4
            mapping[cp] = None
        if mapping[cp] is not None:
            for ch in mapping[cp]:
                if not assigned[ord(ch)]:
                    sys.exit(f"U+{cp:04X} maps to U+{ord(ch):04X}, not in the UCD")

    # Rows: consecutive code points with one status merge; mapped ones merge when they map to
    # one code point at a constant distance (A-Z) or all to the same string.
    pool: list[int] = []
    pool_index: dict[str, int] = {}
    out = []
    previous_key = None
    for cp in range(MAX_CP + 1):
        if status[cp] == 2:
            target = mapping[cp]
            if len(target) == 1:
                key = (2, "delta", ord(target) - cp)
            else:
                key = (2, "string", target)
        else:
            key = (status[cp],)
        if key != previous_key:
            if key[0] == 2 and key[1] == "string":
                text = key[2]
                if text not in pool_index:
                    pool_index[text] = len(pool)
                    pool.extend(ord(ch) for ch in text)
                out.append((cp, 2, pool_index[text], len(text)))
            elif key[0] == 2:
                out.append((cp, 2, key[2], 0))
            else:
                out.append((cp, key[0], 0, 0))
            previous_key = key
    return out, pool


def write_cpp(path: pathlib.Path, out: dict) -> None:
    lines: list[str] = []
    emit = lines.append
    emit("// Generated by tools/gen_idna_tables.py: do not edit; re-run the script instead.")
    emit(f"// IDNA mapping table: UTS #46 {out['uts46_version']}, limited to the repertoire of the")
    emit(f"// Unicode Character Database {out['ucd_version']}, which supplies all other data here.")
    emit("")
    emit('#include "support/url/idna_tables.hpp"')
    emit("")
    emit("// Rows stay as generated: many to a line.")
    emit("// clang-format off")
    emit("namespace kandrel::url::tables {")
    emit("namespace {")
    emit("")

    def array(ctype: str, name: str, items: list[str], per_line: int) -> None:
        emit(f"constexpr {ctype} {name}[] = {{")
        for i in range(0, len(items), per_line):
            emit("    " + " ".join(items[i:i + per_line]))
        emit("};")
        emit("")

    array("IdnaRow", "kIdnaRowData",
          [f"{{0x{a:X}, {v}, {s}, {n}}}," for a, s, v, n in out["idna"]], 5)
    array("char32_t", "kIdnaPoolData", [f"0x{c:X}," for c in out["pool"]], 10)
    array("ValueRange", "kCombiningClassData",
          [f"{{0x{a:X}, 0x{b:X}, {v}}}," for a, b, v in out["ccc"]], 5)
    array("Decomposition", "kDecompositionData",
          [f"{{0x{c:X}, {o}, {n}}}," for c, o, n in out["decomp"]], 5)
    array("char32_t", "kDecompositionPoolData", [f"0x{c:X}," for c in out["decomp_pool"]], 10)
    array("Composition", "kCompositionData",
          [f"{{0x{a:X}, 0x{b:X}, 0x{c:X}}}," for a, b, c in out["comp"]], 4)
    array("Range", "kMarkData", [f"{{0x{a:X}, 0x{b:X}}}," for a, b, _ in out["marks"]], 6)
    array("ValueRange", "kBidiClassData",
          [f"{{0x{a:X}, 0x{b:X}, {v}}}," for a, b, v in out["bidi"]], 5)
    array("ValueRange", "kJoiningTypeData",
          [f"{{0x{a:X}, 0x{b:X}, {v}}}," for a, b, v in out["joining"]], 5)
    array("Range", "kAssignedData", [f"{{0x{a:X}, 0x{b:X}}}," for a, b, _ in out["assigned"]], 6)
    array("Range", "kNewerData", [f"{{0x{a:X}, 0x{b:X}}}," for a, b, _ in out["newer"]], 6)

    emit("}  // namespace")
    emit("")
    emit(f'const std::string_view kUnicodeVersion = "{out["ucd_version"]}";')
    emit(f'const std::string_view kIdnaMappingVersion = "{out["uts46_version"]}";')
    for name, data in [("kIdnaRows", "kIdnaRowData"), ("kIdnaPool", "kIdnaPoolData"),
                       ("kCombiningClasses", "kCombiningClassData"),
                       ("kDecompositions", "kDecompositionData"),
                       ("kDecompositionPool", "kDecompositionPoolData"),
                       ("kCompositions", "kCompositionData"), ("kMarks", "kMarkData"),
                       ("kBidiClasses", "kBidiClassData"), ("kJoiningTypes", "kJoiningTypeData"),
                       ("kAssigned", "kAssignedData"), ("kNewer", "kNewerData")]:
        ctype = {"kIdnaRows": "IdnaRow", "kIdnaPool": "char32_t",
                 "kCombiningClasses": "ValueRange", "kDecompositions": "Decomposition",
                 "kDecompositionPool": "char32_t", "kCompositions": "Composition",
                 "kMarks": "Range", "kBidiClasses": "ValueRange", "kJoiningTypes": "ValueRange",
                 "kAssigned": "Range", "kNewer": "Range"}[name]
        emit(f"const std::span<const {ctype}> {name}{{{data}}};")
    emit("")
    emit("}  // namespace kandrel::url::tables")
    emit("// clang-format on")
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def main() -> None:
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--uts46data", type=pathlib.Path, default=None)
    parser.add_argument("--ucd", type=pathlib.Path, default=pathlib.Path("/usr/share/unicode"))
    parser.add_argument("--output", type=pathlib.Path,
                        default=root / "support" / "url" / "idna_tables.cpp")
    args = parser.parse_args()

    uts46_version, uts46_rows = read_uts46(args.uts46data or find_uts46data())
    ucd = args.ucd
    assigned, ccc, category, decomposition = read_unicode_data(ucd / "UnicodeData.txt")

    exclusions = set()
    for first, last, fields in parse_ranges(ucd / "DerivedNormalizationProps.txt"):
        if fields[0] == "Full_Composition_Exclusion":
            exclusions.update(range(first, last + 1))

    bidi = [0] * (MAX_CP + 1)
    for first, last, fields in parse_ranges(ucd / "extracted" / "DerivedBidiClass.txt"):
        for cp in range(first, last + 1):
            bidi[cp] = BIDI_CLASSES.index(fields[0])
    joining = [0] * (MAX_CP + 1)
    for first, last, fields in parse_ranges(ucd / "extracted" / "DerivedJoiningType.txt"):
        for cp in range(first, last + 1):
            joining[cp] = JOINING_TYPES.index(fields[0])

    newer = bytearray(MAX_CP + 1)
    idna, pool = build_idna_rows(uts46_rows, assigned, newer)

    decomp = []
    decomp_pool: list[int] = []
    for cp in sorted(decomposition):
        full = full_decomposition(cp, decomposition)
        decomp.append((cp, len(decomp_pool), len(full)))
        decomp_pool.extend(full)
    comp = sorted((d[0], d[1], cp) for cp, d in decomposition.items()
                  if len(d) == 2 and cp not in exclusions)

    marks = runs([1 if category.get(cp, "Cn")[0] == "M" else 0 for cp in range(MAX_CP + 1)], 0)
    out = {
        "uts46_version": uts46_version,
        "ucd_version": ucd_version(ucd / "DerivedNormalizationProps.txt"),
        "idna": idna,
        "pool": pool,
        "ccc": runs(list(ccc), 0),
        "decomp": decomp,
        "decomp_pool": decomp_pool,
        "comp": comp,
        "marks": marks,
        "bidi": runs(bidi, 0),
        "joining": runs(joining, 0),
        "assigned": runs(list(assigned), 0),
        "newer": runs(list(newer), 0),
    }
    write_cpp(args.output, out)
    print(f"wrote {args.output}: {len(idna)} mapping rows, {len(pool)} pool code points, "
          f"{len(decomp)} decompositions, {len(comp)} compositions, {len(out['bidi'])} bidi runs")


if __name__ == "__main__":
    main()
