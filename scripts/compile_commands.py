"""What the build's checks read of its compile_commands.json: each
compile's include path, defines and language, and the sources a unity-build
batch holds."""
import json
import os
import re
import shlex

# A unity-build batch includes each of its sources by its path.
BATCH_MEMBER = re.compile(r'^#include "([^"]+)"', re.M)


def source_of(entry):
    """The file one compile compiles: a source, or a unity-build batch."""
    return entry["file"] if os.path.isabs(entry["file"]) else os.path.join(entry["directory"], entry["file"])


def is_batch(path):
    """Whether a compiled file is a unity-build batch (CMake writes them in a folder Unity/)."""
    return f"{os.sep}Unity{os.sep}" in path


def load(path):
    with open(path) as f:
        return json.load(f)


def flags_of(entry):
    """The include path, defines and language of one compile (a relative
    path made the compile's own)."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags, take_next = [], False
    for word in words[1:]:
        if take_next:
            flags.append(word if not word.startswith(".") else os.path.join(entry["directory"], word))
            take_next = False
        elif word in ("-I", "-isystem", "-D", "-include"):
            flags.append(word)
            take_next = True
        elif word.startswith(("-I", "-D", "-std=", "-isystem")):
            flags.append(word)
    return flags


def batch_members(path):
    """The sources a unity-build batch includes, as it names them."""
    with open(path) as f:
        return BATCH_MEMBER.findall(f.read())
