#!/usr/bin/env python3
"""Writes cmake/UnityGroups.cmake: which source files of each target compile together.

A unity build compiles several .cpp files as one translation unit, so the headers they share are
parsed and their inline functions and templates compiled and instrumented once instead of once
per file. Files that each keep a helper of the same name to themselves (an anonymous namespace,
a file-static function, a macro) cannot share a unit, so the groups are chosen here, per target,
from the names each file keeps local (Universal Ctags). A file in no group compiles alone, so a
file added later builds as before until this script is run again.

Usage: scripts/unity_groups.py BUILD_DIR   (a configured tree: its compile_commands.json lists
the targets' sources)
"""
import collections
import json
import os
import re
import subprocess
import sys

# Files per unit: larger units share more, but one edit recompiles the whole unit and two cores
# want several units per target to stay busy. Sixteen files per unit instead of eight cut the
# SDK's compile by a sixth on two cores; 32 gained only a few per cent more.
GROUP_SIZE = 16
# A test program's files share more (GoogleTest's and the fixtures' templates) and are edited
# apart from the code under test: twice the library's files per unit.
TEST_GROUP_SIZE = 32
# Targets left as they are: the programs of one or two files, and what only the fuzz or
# ThreadSanitizer trees build.
SKIP_TARGETS = {"skyvault", "skyvault-scene", "skyvault-content", "m3gview", "skyvault-peers",
                "m3gview_core", "test_end_to_end", "test_online_end_to_end"}
# Files that compile alone whatever their names: a type or function of their own under the name
# of one a header declares is ambiguous once a neighbour has included that header.
ALONE = {
    "tests/common/microedition/m3g/LoaderRoundTripTest.cpp",
    "tools/content/demo/DemoAnimations.cpp",
    "tools/content/demo/SoftGatePictures.cpp",
    # Its main is pulled in only by programs without one of their own.
    "tests/support/test_main.cpp",
    # OpenSSL's headers declare a global UI that the game's own UI namespace clashes with.
    "tests/support/StoreScreen.cpp",
}

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def target_sources(build_dir):
    targets = collections.defaultdict(list)
    for entry in json.load(open(os.path.join(build_dir, "compile_commands.json"))):
        out = re.search(r"-o (\S+)", entry["command"]).group(1)
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", out).group(1)
        path = os.path.relpath(entry["file"], ROOT)
        if path.startswith("..") or "/generated/" in path or path.startswith("build/"):
            continue
        targets[target].append(path)
    return targets


# GoogleTest's test macros read as functions of those names; the classes they define are named
# by suite and test, which one test program keeps apart anyway.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P"}
# Declarations that may be repeated in one namespace when they say the same: a using-declaration
# (kind "name"), a type alias and a namespace alias.
REPEATABLE = {"name", "typedef", "alias", "nsalias"}
OWN_TYPES = {"struct", "class", "union", "enum"}


def local_names(paths):
    """The names each file keeps to itself: name -> the declaration's text for a repeatable one
    (two files may both say it), None for any other (two files may not share it)."""
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+sZKEn", "--kinds-c++=+lzN",
                          "-f", "-"] + [os.path.join(ROOT, p) for p in paths],
                         capture_output=True, text=True, check=True).stdout
    names = collections.defaultdict(dict)
    lines_of = {}
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or tag["name"].startswith("__anon"):
            continue
        kind, scope = tag.get("kind"), tag.get("scope", "")
        if kind in ("member", "parameter", "local", "label") or tag["name"] in TEST_MACROS:
            continue
        anonymous = re.search(r"(^|::)__anon[0-9a-f]+$", scope) and tag.get("scopeKind") == "namespace"
        static = "fileScope" in tag.get("extras", "") and scope == "" and kind in ("function", "variable")
        # A type, alias or using-declaration a source file makes at global scope is its own too.
        own_global = scope == "" and tag["path"].endswith(".cpp") and kind in REPEATABLE | OWN_TYPES
        if not (anonymous or static or own_global or kind == "macro"):
            continue
        path = os.path.relpath(tag["path"], ROOT)
        said = None
        if (anonymous or own_global) and kind in REPEATABLE and "line" in tag:
            if path not in lines_of:
                lines_of[path] = open(os.path.join(ROOT, path), errors="replace").read().splitlines()
            said = " ".join(lines_of[path][tag["line"] - 1].split())
            # Only a declaration on one line is compared whole.
            if not said.endswith(";"):
                said = None
        if tag["name"] in names[path] and names[path][tag["name"]] != said:
            said = None
        names[path][tag["name"]] = said
    # A file-scope using-directive lets a neighbour's names clash with the namespace's own.
    for p in paths:
        text = open(os.path.join(ROOT, p), errors="replace").read()
        if re.search(r"^using namespace ", text, re.M):
            names[p]["using namespace"] = None
    return names


def clash(held, mine):
    """Whether a file's local names may not join a group's."""
    return any(held[n] is None or mine[n] is None or held[n] != mine[n]
               for n in held.keys() & mine.keys())


def groups_of(paths, size):
    names = local_names(paths)
    groups = []  # [names, files]
    for p in sorted(paths):
        if p in ALONE:
            continue
        mine = names.get(p, {})
        # A using-directive file only joins a group whose files have nothing local.
        for g in groups:
            if len(g[1]) >= size or clash(g[0], mine):
                continue
            if ("using namespace" in mine or "using namespace" in g[0]) and (mine.keys() - {"using namespace"} or g[0].keys() - {"using namespace"}):
                continue
            g[0].update(mine)
            g[1].append(p)
            break
        else:
            groups.append([dict(mine), [p]])
    return [g[1] for g in groups if len(g[1]) > 1]


def main():
    build_dir = sys.argv[1]
    lines = ["# Generated by scripts/unity_groups.py; run it again after adding files (a file in no",
             "# group compiles alone).", ""]
    for target, paths in sorted(target_sources(build_dir).items()):
        if target in SKIP_TARGETS or len(paths) < 2:
            continue
        size = TEST_GROUP_SIZE if target.startswith("test_") else GROUP_SIZE
        for i, files in enumerate(groups_of(paths, size)):
            lines.append(f"skyvault_unity_group({target} {i}")
            lines += [f"    {f}" for f in files]
            lines.append(")")
    with open(os.path.join(ROOT, "cmake", "UnityGroups.cmake"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
