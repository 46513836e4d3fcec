#!/usr/bin/env python3
# Lists the includes between the app's modules (Quelp/<module>), says which are not declared in
# that module's CMakeLists DEPS, and names every include cycle. Usage: scripts/module-includes.py
# [source folder] [modules to list...]
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else '.'
quelp = os.path.join(root, 'Quelp')
inc = re.compile(r'#include "Quelp/([^"]+)"')
def module_of(rel):
    parts = rel.split('/')
    return 'platform/' + parts[1] if parts[0] == 'platform' else parts[0]
def lib_of(mod):
    return 'quelp_' + mod.replace('platform/', 'platform_')
edges = {}
for dirpath, _, files in os.walk(quelp):
    for f in files:
        if not f.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(dirpath, f)
        mod = module_of(os.path.relpath(path, quelp))
        for m in inc.finditer(open(path, encoding='utf-8').read()):
            target = module_of(m.group(1))
            if target != mod:
                edges.setdefault(mod, {}).setdefault(target, set()).add(os.path.relpath(path, root))
focus = set(sys.argv[2:]) if len(sys.argv) > 2 else None
bad = 0
for mod in sorted(edges):
    cm = os.path.join(quelp, mod, 'CMakeLists.txt')
    deps = open(cm).read() if os.path.exists(cm) else ''
    for target in sorted(edges[mod]):
        declared = re.search(r'\b' + re.escape(lib_of(target)) + r'\b', deps) is not None
        if focus is None or mod in focus or target in focus:
            print(f'{mod} -> {target}' + ('' if declared else '   NOT IN DEPS'))
        if not declared:
            bad += 1
# cycles (Tarjan)
index = {}; low = {}; stack = []; on = set(); sccs = []; counter = [0]
def strong(v):
    index[v] = low[v] = counter[0]; counter[0] += 1; stack.append(v); on.add(v)
    for w in edges.get(v, {}):
        if w not in index:
            strong(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v: break
        if len(comp) > 1: sccs.append(sorted(comp))
for v in list(edges):
    if v not in index:
        strong(v)
for comp in sccs:
    print('CYCLE:', ' '.join(comp))
print(f'{bad} undeclared, {len(sccs)} cycles')
