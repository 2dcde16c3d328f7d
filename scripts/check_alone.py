#!/usr/bin/env python3
"""Checks that every header, and the sources of the folders named, compile on their own.

A unity build compiles the files of a batch as one, so a header that uses a
name without including what declares it still compiles there when an
earlier file of the batch included that, and so does a source. A batch's
make-up changes whenever a file is added, and a build without batches (the
debug preset, a plain `cmake -S . -B build`) compiles each source alone:
such a file breaks them, or the batches themselves later.

Each C++ header of the given folders that a compile of the build reaches (a
source includes it, directly or through other headers) is compiled alone,
for syntax: a translation unit that includes just the header, with the
include path and defines of the compile that reaches it nearest to its own
folder. Each C++ source of the folders given with --sources is compiled
alone too, with its own compile's flags (its batch's) and the headers the
build forces into it (a precompiled header of the build's). Prints one line
per file that does not compile, with the compiler's first error, and exits
1 when there is any.

Parsing the standard library and the common headers is most of each
compile, so files share a few precompiled prefixes, each one header: the one
that spares them the most text, then the one that spares the rest the most.
A file takes a prefix only when it surely includes that header before its
first line of code, outside any #if and found where the prefix found it: the
prefix is then what the file reads before its code anyway, and the file's
code sees just what it sees alone. (A header of the prefix read before
another header the file includes earlier is checked on its own.)
"""
import argparse
import concurrent.futures
import os
import re
import shlex
import subprocess
import sys
import tempfile

import compile_commands

HEADER_EXTENSIONS = (".h", ".hpp")
SOURCE_EXTENSIONS = (".cpp", ".cc")
FOLDERS = ("src", "game", "tests", "bench", "fuzz", "tools")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]')
CONDITION = re.compile(r"^[ \t]*#[ \t]*(if|ifdef|ifndef|endif)\b")
PRAGMA = re.compile(r"^[ \t]*#[ \t]*pragma\b")
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)
# A precompiled prefix costs about two parses of it: one is made where it
# spares at least as much as this many files parsing it, and no more than
# this many in all.
PREFIX_MIN_FILES = 4
MOST_PREFIXES = 40


def compiler_of(entry):
    return (entry["arguments"] if "arguments" in entry else shlex.split(entry["command"]))[0]


def option_values(flags, option):
    """The values of one option of a compile's flags, given apart or joined."""
    out = []
    for n, word in enumerate(flags):
        if word == option and n + 1 < len(flags):
            out.append(flags[n + 1])
        elif word.startswith(option) and word != option and option != "-include":
            out.append(word[len(option) :])
    return out


def without_forced_includes(flags):
    out = []
    for n, word in enumerate(flags):
        if word != "-include" and (n == 0 or flags[n - 1] != "-include"):
            out.append(word)
    return tuple(out)


def include_path(flags):
    return tuple(option_values(flags, "-I") + option_values(flags, "-isystem"))


def inside(path, folders):
    return any(path.startswith(folder + os.sep) for folder in folders)


def system_include_path(compiler):
    """Where the compiler finds <...> headers after the include path."""
    result = subprocess.run([compiler, "-E", "-x", "c++", "-", "-v"], input="", capture_output=True, text=True)
    lines = result.stderr.splitlines()
    start = next((n for n, line in enumerate(lines) if line.startswith("#include <...>")), len(lines))
    return tuple(line.strip() for line in lines[start + 1 :] if line.startswith(" "))


class Includes:
    """What the files include, read once: every include of a file, or only those outside #if blocks (what
    every compile of it includes)."""

    def __init__(self, folders, system_path):
        self.folders, self.system_path = folders, system_path
        self.read, self.found, self.closures, self.sizes = {}, {}, {}, {}

    def of(self, path):
        """{"every": [(kind, name)], "always": [...], "leading": [...]}: every include of the file, those
        outside #if blocks, and of those the ones before its first line of code or other directive; kind is <
        or "."""
        if path not in self.read:
            with open(path, errors="replace") as f:
                text = BLOCK_COMMENT.sub(lambda m: "\n" * m.group().count("\n"), f.read())
            found, in_lead, depth = {"every": [], "always": [], "leading": []}, True, 0
            for line in text.split("\n"):
                condition, include = CONDITION.match(line), INCLUDE.match(line)
                if condition:
                    depth += -1 if condition.group(1) == "endif" else 1
                elif include:
                    found["every"].append(include.groups())
                    if depth == 0:
                        found["always"].append(include.groups())
                        if in_lead:
                            found["leading"].append(include.groups())
                elif line.strip() and not line.lstrip().startswith("//") and not PRAGMA.match(line):
                    in_lead = False  # code, or a directive such as a #define that the includes after it may read
            self.read[path] = found
        return self.read[path]

    def find(self, kind, name, including, dirs):
        """The file an include names, searched as the compiler does (None: not found)."""
        if not inside(including, self.folders):
            dirs = ()  # the system's headers find theirs in the system's folders
        search = ((os.path.dirname(including),) if kind == '"' else ()) + dirs + self.system_path
        key = (name, search)
        if key not in self.found:
            self.found[key] = next(
                (os.path.realpath(os.path.join(d, name)) for d in search if os.path.isfile(os.path.join(d, name))),
                None,
            )
        return self.found[key]

    def closure(self, path, dirs, which="every"):
        """The files `path` includes, directly or through the files it includes: every one it may, or
        (which="always") only those it always does."""
        key = (path, dirs if inside(path, self.folders) else (), which)
        if key not in self.closures:
            self.closures[key] = frozenset()  # an include cycle ends here
            out = set()
            for kind, name in self.of(path)[which]:
                found = self.find(kind, name, path, dirs)
                if found is not None:
                    out.add(found)
                    out |= self.closure(found, dirs, which)
            self.closures[key] = frozenset(out)
        return self.closures[key]

    def before_code(self, path, dirs, forced=()):
        """The files a compile of `path` has surely read when its code begins: those forced in, those it
        always includes before its code, and those they always include."""
        out = set()
        leading = [self.find(kind, name, path, dirs) for kind, name in self.of(path)["leading"]]
        for found in [os.path.realpath(f) for f in forced] + leading:
            if found is not None:
                out.add(found)
                out |= self.closure(found, dirs, "always")
        return out

    def size(self, files):
        for path in files:
            if path not in self.sizes:
                self.sizes[path] = os.path.getsize(path)
        return sum(self.sizes[path] for path in files)


class Job:
    """One file compiled alone: a header through a translation unit of its own, or a source itself with the
    headers its compile forces in (a precompiled header of the build's)."""

    def __init__(self, path, compiler, flags, header, forced=()):
        self.path, self.compiler, self.flags, self.header, self.forced = path, compiler, flags, header, forced
        self.prefix = None  # the key of the shared prefix it takes, if any


def jobs_of(entries, folders, source_folders, includes_of, compiler=None):
    """The headers of `folders` the build's C++ compiles reach, each with the compile nearest to it, and the
    C++ sources of `source_folders`, compiled by `compiler` (or each by the build's)."""
    owners, jobs = {}, []
    for entry in entries:
        path = os.path.realpath(compile_commands.source_of(entry))
        if compile_commands.is_batch(path):
            if not path.endswith(".cxx") or not os.path.isfile(path):
                continue
            members = [os.path.realpath(m) for m in compile_commands.batch_members(path)]
        elif path.endswith(SOURCE_EXTENSIONS):
            members = [path]
        else:
            continue
        every, own_compiler = compile_commands.flags_of(entry), compiler or compiler_of(entry)
        flags, forced = without_forced_includes(every), tuple(option_values(every, "-include"))
        includes, dirs = includes_of(own_compiler), include_path(flags)
        for member in members:
            if inside(member, source_folders):
                jobs.append(Job(member, own_compiler, flags, False, forced))
            for header in includes.closure(member, dirs, "always"):
                if not header.endswith(HEADER_EXTENSIONS) or not inside(header, folders):
                    continue
                nearness = len(os.path.commonpath([member, header]))
                if header not in owners or nearness > owners[header][0]:
                    owners[header] = (nearness, own_compiler, flags)
    jobs += [Job(header, compiler, flags, True) for header, (_, compiler, flags) in sorted(owners.items())]
    return jobs


def choose_prefixes(includes, jobs):
    """{header: the flags it is made with} of the shared prefixes; each job that takes one notes it
    (job.prefix). A prefix is a header the tree's files include by name (or one the build forces in), made
    with the include path of the header's own check or of the first file that includes it."""
    seen = {job: includes.before_code(job.path, include_path(job.flags), job.forced) for job in jobs}
    named = {os.path.realpath(f) for job in jobs for f in job.forced}
    for job in jobs:
        dirs = include_path(job.flags)
        for path in seen[job] | {job.path}:
            if inside(path, includes.folders):
                named.update(filter(None, (includes.find(*i, path, dirs) for i in includes.of(path)["every"])))
    flags = {job.path: job.flags for job in jobs if job.header}
    takers = {}
    for job in jobs:
        for path in seen[job] & named:
            flags.setdefault(path, job.flags)
            takers.setdefault(path, []).append(job)
    covered = {path: includes.closure(path, include_path(flags[path])) for path in takers}
    for path, users in takers.items():
        takers[path] = {
            job
            for job in users
            if job.path not in covered[path] and includes.closure(path, include_path(job.flags)) == covered[path]
        }
    sizes = {path: includes.size(covered[path] | {path}) for path in takers}
    # Each round takes the prefix that spares the most text over what the files' prefixes so far spare them.
    spared, chosen = {job: 0 for job in jobs}, []
    while len(chosen) < MOST_PREFIXES:
        gains = {
            path: sum(max(0, sizes[path] - spared[job]) for job in users) - PREFIX_MIN_FILES * sizes[path]
            for path, users in takers.items()
        }
        path = max(gains, key=lambda path: (gains[path], path), default=None)
        if path is None or gains[path] <= 0:
            break
        chosen.append(path)
        for job in takers.pop(path):
            if sizes[path] > spared[job]:
                spared[job], job.prefix = sizes[path], path
    # Made with only the defines all its files have: the compiler takes a precompiled header only where every
    # macro defined as it was made is defined alike (and none defined otherwise is one it names).
    made_with = {}
    for path in chosen:
        users = [set(defines(job.flags)) for job in jobs if job.prefix == path]
        if users:
            shared = tuple(sorted(set.intersection(*users)))
            made_with[path] = tuple(w for w in flags[path] if not w.startswith("-D")) + shared
    return made_with


def defines(flags):
    return [word for word in flags if word.startswith("-D")]


def build_prefix(scratch, number, compiler, flags, included):
    """The precompiled prefix's header, or None when it does not build (a header that does not compile alone
    is reported on its own)."""
    header = os.path.join(scratch, f"prefix_{number}.h")
    with open(header, "w") as f:
        f.write(f'#include "{included}"\n')
    result = subprocess.run(
        [compiler, *flags, "-w", "-x", "c++-header", header, "-o", header + ".gch"], capture_output=True, text=True
    )
    return header if result.returncode == 0 else None


def first_error(stderr):
    lines = [line for line in stderr.splitlines() if line.strip()]
    errors = [n for n, line in enumerate(lines) if " error: " in line or line.startswith("error:")]
    return "\n    ".join(lines[errors[0] : errors[0] + 3] if errors else lines[:3])


def compile_alone(job, prefix_header):
    """(the compiler's complaint, or None when the job's file compiles alone; whether it took its prefix)."""
    command = [job.compiler, *job.flags, "-fsyntax-only", "-Winvalid-pch"]
    for header in ([prefix_header] if prefix_header else []) + list(job.forced):
        command += ["-include", header]
    if job.header:
        result = subprocess.run(
            command + ["-x", "c++", "-"], input=f'#include "{job.path}"\n', capture_output=True, text=True
        )
    else:
        result = subprocess.run(command + [job.path], capture_output=True, text=True)
    complaint = None if result.returncode == 0 else first_error(result.stderr)
    return complaint, prefix_header is not None and f"{prefix_header}.gch: not used" not in result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compile-commands", required=True, help="the build's compile_commands.json")
    parser.add_argument("--root", required=True, help="the project folder")
    parser.add_argument(
        "--folder", action="append", help=f"a folder below the root whose files are checked (default: {FOLDERS})"
    )
    parser.add_argument("--compiler", help="the C++ compiler to use (default: the build's)")
    parser.add_argument(
        "--sources", action="append", default=[], help="a folder below the root whose sources compile alone too"
    )
    parser.add_argument("--no-prefix", action="store_true", help="every file parses all its headers itself")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    folders = [os.path.join(root, folder) for folder in (args.folder or FOLDERS)]
    includes = {}

    def includes_of(compiler):
        if compiler not in includes:
            includes[compiler] = Includes(folders, system_include_path(compiler))
        return includes[compiler]

    source_folders = [os.path.join(root, folder) for folder in args.sources]
    entries = compile_commands.load(args.compile_commands)
    jobs = jobs_of(entries, folders, source_folders, includes_of, args.compiler)
    prefixes = {}
    for compiler in [] if args.no_prefix else sorted(includes):
        chosen = choose_prefixes(includes[compiler], [job for job in jobs if job.compiler == compiler])
        prefixes.update({(compiler, path): flags for path, flags in chosen.items()})
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        keys = sorted(prefixes)
        made = pool.map(lambda n: build_prefix(scratch, n, keys[n][0], prefixes[keys[n]], keys[n][1]), range(len(keys)))
        built = dict(zip(keys, made))
        results = list(pool.map(lambda job: compile_alone(job, built.get((job.compiler, job.prefix))), jobs))
    failed = [(job, complaint) for job, (complaint, _) in zip(jobs, results) if complaint is not None]
    for job, complaint in failed:
        where = (
            "only after what the files that include it include before it"
            if job.header
            else "only after the files before it in its unity batch"
        )
        print(
            f"{os.path.relpath(job.path, root)}: the {'header' if job.header else 'source'} does not compile on "
            f"its own ({where}); include what it uses:\n    {complaint}"
        )
    headers = sum(1 for job in jobs if job.header)
    print(
        f"{headers} headers and {len(jobs) - headers} sources compiled alone ({sum(took for _, took in results)} "
        f"after one of {len(prefixes)} shared precompiled prefixes), {len(failed)} failed"
    )
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
