#!/usr/bin/env python3
"""Checks the include picture of src/: files as rooms, project includes as arrows.

- Inside core/ and inside ui/, the folders form no cycle: each folder stands on the folders it
  uses, never the other way round as well.
- No two rooms of ui/ (a .h and its .cpp are one room) need each other, directly or round a loop.
- Outside platform/x11/, only the desktop backend chooser includes an X11 header; outside
  platform/wayland/, only it includes a Wayland header (libwayland's, our protocol glue's or one
  of platform/wayland/).
- The registration window implements no host interface (the resident program does).

Usage: include_picture.py SRC_DIR. Prints every breach and exits 1 when there is one.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
X11_HEADER = re.compile(r'^(xcb/|X11/|platform/x11/)')
WAYLAND_HEADER = re.compile(r'^(wayland-|platform/wayland/|.*-client-protocol\.h$)')
BACKEND_CHOOSER = 'platform/DesktopBackend.cpp'


def sources(src):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src), open(path, encoding='utf-8').read()


def cycles(graph):
    """The strongly connected components with more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main(src):
    breaches = []
    folders = {}  # layer -> {folder: set(folder)}
    rooms = {}    # ui room -> set(room)
    for rel, text in sources(src):
        layer = rel.split('/')[0]
        room = os.path.splitext(rel)[0]
        for quote, target in INCLUDE.findall(text):
            if X11_HEADER.match(target) and not rel.startswith('platform/x11/') \
                    and rel != BACKEND_CHOOSER:
                breaches.append(f'{rel} includes the X11 header {target}')
            if WAYLAND_HEADER.match(target) and not rel.startswith('platform/wayland/') \
                    and rel != BACKEND_CHOOSER:
                breaches.append(f'{rel} includes the Wayland header {target}')
            if quote != '"' or not os.path.exists(os.path.join(src, target)):
                continue
            if target.split('/')[0] != layer or layer not in ('core', 'ui'):
                continue
            source_folder, target_folder = os.path.dirname(rel), os.path.dirname(target)
            if source_folder != target_folder:
                folders.setdefault(layer, {}).setdefault(source_folder, set()).add(target_folder)
            target_room = os.path.splitext(target)[0]
            if layer == 'ui' and target_room != room:
                rooms.setdefault(room, set()).add(target_room)
        if rel.endswith('TMainForm.h'):
            declaration = re.search(r'class\s+TMainForm\b[^{;]*\{', text)
            if declaration and 'Host' in declaration.group(0):
                breaches.append(f'{rel}: TMainForm implements a host interface')
    for layer, graph in sorted(folders.items()):
        for component in cycles(graph):
            breaches.append(f'the folders of {layer}/ need each other: ' + ' <-> '.join(component))
    for component in cycles(rooms):
        breaches.append('files of ui/ need each other: ' + ' <-> '.join(component))
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
