#!/usr/bin/env python3
"""Checks that the folders of src/, context/ and support/ depend one way.

A folder depends on another when one of its files includes a file of the other (includes are
written from the repository's root: "src/shell/builder.hpp"). Two checks, both over the whole
tree:
- folders as the files directly in them: no circle of includes between any of them;
- folders as whole subtrees: among the subfolders of one folder, no circle either (so
  src/backends/ may use src/platform/ only if nothing under src/platform/ uses src/backends/).
A folder using its own subfolders, or a subfolder using its parent's files, is within one
subtree and is only held to the first check.

Usage: check_layers.py ROOT    (exit 1 and the circles with one include of each step when any)
       check_layers.py --self-test
"""
import collections
import os
import re
import sys
import tempfile

TOPS = ('src', 'context', 'support')
SOURCE_ENDINGS = ('.hpp', '.cpp', '.h', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:src|context|support)/[^"]+)"', re.M)


def read_includes(root):
    """{folder: {included folder: first (file, included file)}} between different folders."""
    edges = collections.defaultdict(dict)
    for top in TOPS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                    text = f.read()
                source = os.path.dirname(path)
                for included in INCLUDE.findall(text):
                    target = os.path.dirname(included)
                    if target != source:
                        edges[source].setdefault(target, (path, included))
    return edges


def circles(nodes, successors):
    """The strongly connected parts of more than one node (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for successor in sorted(successors.get(node, ())):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(max(1000, 4 * len(nodes)))
    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return found


def within(folder, tree):
    return folder == tree or folder.startswith(tree + '/')


def problems(root):
    edges = read_includes(root)
    folders = set(edges) | {target for targets in edges.values() for target in targets}
    reports = []

    direct = {source: set(targets) for source, targets in edges.items()}
    for part in circles(folders, direct):
        reports.append(('folders', part, [
            (a, b, edges[a][b]) for a in part for b in part if b in edges.get(a, {})]))

    every = set()
    for folder in folders:
        steps = folder.split('/')
        every.update('/'.join(steps[:i]) for i in range(1, len(steps) + 1))
    children = collections.defaultdict(set)
    for folder in every:
        parent = folder.rsplit('/', 1)[0] if '/' in folder else ''
        children[parent].add(folder)
    for parent, siblings in sorted(children.items()):
        uses = collections.defaultdict(dict)
        for source, targets in edges.items():
            for target, example in targets.items():
                a = next((s for s in siblings if within(source, s)), None)
                b = next((s for s in siblings if within(target, s)), None)
                if a and b and a != b:
                    uses[a].setdefault(b, example)
        for part in circles(siblings, {a: set(b) for a, b in uses.items()}):
            reports.append(('subtrees', part, [
                (a, b, uses[a][b]) for a in part for b in part if b in uses.get(a, {})]))
    return reports


def print_reports(reports):
    for kind, part, steps in reports:
        print(f'circle between {kind}: ' + ', '.join(part))
        for a, b, (path, included) in steps:
            print(f'  {a} -> {b}: {path} includes "{included}"')


def self_test():
    """A circle round three folders and one between subtrees are found; a clean tree passes."""
    def make(files):
        root = tempfile.mkdtemp()
        for path, includes in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(''.join(f'#include "{i}"\n' for i in includes))
        return root

    clean = make({'src/a/a.hpp': ['support/t/t.hpp'], 'src/b/b.cpp': ['src/a/a.hpp'],
                  'src/b/sub/s.cpp': ['src/b/b.hpp', 'src/a/a.hpp'], 'src/b/b.hpp': [],
                  'support/t/t.hpp': []})
    round_three = make({'src/a/a.hpp': ['src/b/b.hpp'], 'src/b/b.hpp': ['src/c/c.hpp'],
                        'src/c/c.hpp': ['src/a/a.hpp']})
    # No circle between folders' own files, only between the subtrees src/p and src/q.
    subtrees = make({'src/p/iface.hpp': [], 'src/p/impl/x.hpp': ['src/q/q.hpp'],
                     'src/q/q.hpp': ['src/p/iface.hpp']})
    ok = (problems(clean) == []
          and {tuple(r[1]) for r in problems(round_three)} == {('src/a', 'src/b', 'src/c')}
          and [r[:2] for r in problems(subtrees)] == [('subtrees', ['src/p', 'src/q'])])
    print('self-test', 'passed' if ok else 'FAILED')
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    reports = problems(argv[1])
    print_reports(reports)
    if not reports:
        print('the folders depend one way')
    return 1 if reports else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
