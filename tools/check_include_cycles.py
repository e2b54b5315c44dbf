#!/usr/bin/env python3
"""The include graph between the folders of src/ and its cycles.

Every `#include "folder/file.h"` of a source under src/ that names a file
under src/ is an edge from the includer's folder to the included file's
folder (src/sampler/run/setup.cc including "sampler/fast/fast_steps.h" is
sampler/run -> sampler/fast; an include within a folder is no edge). An
edge lies on a cycle when its two folders reach each other, that is when
both are in one strongly connected component of the graph.

The allowed edges on cycles are listed in an allow-list, one `a -> b` a
line (`#` starts a comment). The check fails, saying which and why:
  - on an edge on a cycle that the list does not have: a new cycle, or a
    new way round an old one, printed with the files that make it and the
    way back;
  - on a listed edge that is no longer on a cycle: the list must shrink
    with the graph, so that untangling shows in its history.

  check_include_cycles.py SRC ALLOW_LIST      the check
  check_include_cycles.py SRC --print         the allow-list of today's graph
"""

import argparse
import collections
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cc", ".cpp", ".def", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(relative_path):
    parent = pathlib.PurePosixPath(relative_path).parent
    return "." if str(parent) == "." else str(parent)


def include_edges(src):
    """{(from folder, to folder): [(includer, included), ...]} over src."""
    edges = collections.defaultdict(list)
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        includer = path.relative_to(src).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        for included in INCLUDE.findall(text):
            if not (src / included).is_file():
                continue  # a system's or a generated header, or one beside it
            ends = (folder_of(includer), folder_of(included))
            if ends[0] != ends[1]:
                edges[ends].append((includer, included))
    return edges


def strongly_connected(nodes, successors):
    """The graph's strongly connected components (Tarjan), each a set."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []

    def visit(root):
        # Iterative, so that a deep graph cannot exhaust Python's stack.
        work = [(root, iter(successors[root]))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = len(index)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(successors[child])))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == node:
                        break
                components.append(component)

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return components


def cyclic_edges(edges):
    """The edges whose two folders are in one component, by component."""
    successors = collections.defaultdict(list)
    nodes = set()
    for a, b in sorted(edges):
        successors[a].append(b)
        nodes.update((a, b))
    components = [c for c in strongly_connected(nodes, successors) if len(c) > 1]
    by_component = []
    for component in sorted(components, key=min):
        inside = sorted(e for e in edges if e[0] in component and e[1] in component)
        by_component.append((sorted(component), inside))
    return by_component


def way_back(edges, start, goal):
    """The shortest path of folders from start to goal, by breadth first."""
    successors = collections.defaultdict(list)
    for a, b in sorted(edges):
        successors[a].append(b)
    previous = {start: None}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        if node == goal:
            path = []
            while node is not None:
                path.append(node)
                node = previous[node]
            return list(reversed(path))
        for child in successors[node]:
            if child not in previous:
                previous[child] = node
                queue.append(child)
    return []


def read_allow_list(path):
    allowed = set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        parts = [part.strip() for part in line.split("->")]
        if len(parts) != 2 or not all(parts):
            raise SystemExit(f"{path}:{number}: expected 'from/folder -> to/folder', got {line!r}")
        allowed.add(tuple(parts))
    return allowed


def describe_edge(edges, edge, limit=3):
    pairs = edges[edge]
    shown = ", ".join(f"{a} includes \"{b}\"" for a, b in pairs[:limit])
    more = f", and {len(pairs) - limit} more" if len(pairs) > limit else ""
    return f"{edge[0]} -> {edge[1]} ({shown}{more})"


def print_allow_list(components):
    print("# The include edges between folders of src/ that lie on a cycle today,")
    print("# one 'from -> to' a line (tools/check_include_cycles.py). Remove a line")
    print("# when its cycle is gone; the check fails on any edge on a cycle not here.")
    for folders, inside in components:
        print(f"\n# {', '.join(folders)}")
        for a, b in inside:
            print(f"{a} -> {b}")


def check(edges, components, allowed, out):
    on_cycles = {edge for _, inside in components for edge in inside}
    new = sorted(on_cycles - allowed)
    stale = sorted(allowed - on_cycles)
    for folders, inside in components:
        print(f"cycle among {', '.join(folders)}:", file=out)
        for edge in inside:
            mark = "  " if edge in allowed else "+ "
            print(f"  {mark}{describe_edge(edges, edge)}", file=out)
    for edge in new:
        back = " -> ".join(way_back(edges, edge[1], edge[0]))
        print(f"error: a new include cycle: {describe_edge(edges, edge)}; "
              f"and back: {back}", file=out)
    for edge in stale:
        print(f"error: {edge[0]} -> {edge[1]} is in the allow-list but on no cycle now: "
              f"delete its line", file=out)
    if not new and not stale:
        print(f"{len(on_cycles)} include edges on cycles, all in the allow-list", file=out)
    return 1 if new or stale else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src", type=pathlib.Path, help="the source folder (src/)")
    parser.add_argument("allow_list", type=pathlib.Path, nargs="?",
                        help="the allowed edges on cycles")
    parser.add_argument("--print", action="store_true", dest="print_list",
                        help="print the allow-list of the graph as it is")
    args = parser.parse_args(argv)
    if not args.src.is_dir():
        parser.error(f"{args.src} is not a folder")
    edges = include_edges(args.src)
    components = cyclic_edges(edges)
    if args.print_list:
        print_allow_list(components)
        return 0
    if args.allow_list is None:
        parser.error("give the allow-list, or --print")
    if not args.allow_list.is_file():
        parser.error(f"{args.allow_list}: no such file")
    return check(edges, components, read_allow_list(args.allow_list), sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
