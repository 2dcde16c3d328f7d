#!/usr/bin/env python3
"""Checks that no two files of one batch of a unity build share a file-local name.

A unity build compiles the files of a batch as one: a helper one file keeps
to itself (a static function, or a function or type in an anonymous
namespace) is then seen by the files after it in the batch. Where another
file of the batch has a helper of the same name, the compiler may take the
first file's for the second's (an overload that fits better, a type found
in a nearer scope) without a word. So the file-local functions and types
of the files of each batch (the build's own, from its
compile_commands.json) must have names of their own. Prints one line per
name shared and exits 1 when there is any.

The files are read by a small scanner of C++ declarations at namespace
scope (comments, literals and preprocessor lines set aside), not compiled:
a run over every batch takes a second or two.
"""
import argparse
import os
import re
import sys

import compile_commands

# What the scanner sets aside: comments, directives and the text of literals
# (a prefix such as u8 is left as a word of its own). Each begins with one of
# a few characters, which the look-ahead tries first.
SET_ASIDE = re.compile(
    r"""
    (?=[/"'\#R])
    (?: (?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<raw>R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)")
      | (?P<literal>"(?:\\.|[^"\\\n])*"|(?<![\w'])'(?:\\.|[^'\\\n])*')
      | (?P<directive>^[ \t]*\#(?:\\\n|[^\n])*) )
""",
    re.S | re.M | re.X,
)
# The tokens of what is left, and its line ends.
TOKEN = re.compile(r'\n|[A-Za-z_]\w*|::|""|\S')
CLASS_KEYS = {"struct", "class", "union", "enum"}
# Words followed by parentheses that are not the name of what is declared.
# fmt: off
NOT_A_NAME = {"decltype", "alignas", "alignof", "sizeof", "noexcept", "__attribute__", "requires", "static_assert",
              "explicit", "operator", "__declspec"}
# fmt: on
OPENING, CLOSING = {"(": ")", "[": "]", "{": "}"}, {")", "]", "}"}
# A function-like macro named in capitals, as the project writes them
# (GAME_EVENT, TEST_F, ...): what it declares is its own business.
MACRO = re.compile(r"^[A-Z][A-Z0-9_]*$")


def tokens_of(text):
    """[(token, line)] of a source, without comments, literals' contents and directives."""

    def set_aside(match):
        # Every line end stays, so that the lines count as in the file.
        kept = '""' if match.lastgroup in ("raw", "literal") else " "
        return kept + "\n" * match.group().count("\n")

    out, line = [], 1
    for token in TOKEN.findall(SET_ASIDE.sub(set_aside, text)):
        if token == "\n":
            line += 1
        else:
            out.append((token, line))
    return out


class Scanner:
    """The file-local functions and types of one file: [(name, line, kind)]."""

    def __init__(self, text):
        self.tokens = tokens_of(text)
        self.found = []

    def text(self, i):
        return self.tokens[i][0] if i < len(self.tokens) else ""

    def closing(self, i):
        """The index past the group that opens at i ( "(", "[", "{" )."""
        depth = 0
        while i < len(self.tokens):
            token = self.tokens[i][0]
            if token in OPENING:
                depth += 1
            elif token in CLOSING:
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
        return i

    def past_angles(self, i):
        """The index past a template's parameter list, which opens at i."""
        depth = 0
        while i < len(self.tokens):
            token = self.tokens[i][0]
            if token in OPENING:
                i = self.closing(i)
                continue
            depth += {"<": 1, ">": -1}.get(token, 0)
            i += 1
            if depth == 0:
                break
        return i

    def scan(self, i=0, local=False):
        """Reads declarations from i to the end of the namespace's body; the index past its "}"."""
        while i < len(self.tokens):
            token = self.text(i)
            if token == "}":
                return i + 1
            if token == ";":
                i += 1
            elif token == "namespace" or (token == "inline" and self.text(i + 1) == "namespace"):
                i = self.namespace(i, local)
            elif token == "extern" and self.text(i + 1) == '""' and self.text(i + 2) == "{":
                i = self.scan(i + 3, local)
            elif MACRO.match(token) and self.text(i + 1) == "(":
                i = self.closing(i + 1)
                if self.text(i) == "{":
                    i = self.closing(i)
            else:
                i = self.declaration(i, local)
        return i

    def namespace(self, i, local):
        j = i + 1
        named = False
        while j < len(self.tokens) and self.text(j) not in ("{", ";", "="):
            if self.text(j) == "[":
                j = self.closing(j)
                continue
            named = named or self.text(j) not in ("inline", "namespace", "::")
            j += 1
        if self.text(j) != "{":  # an alias
            while j < len(self.tokens) and self.text(j) != ";":
                j += 1
            return j + 1
        return self.scan(j + 1, local or not named)

    def declaration(self, i, local):
        """Reads one declaration at namespace scope; the index past it."""
        if self.text(i) == "template" and self.text(i + 1) == "<":
            i = self.past_angles(i + 1)
        start, head = i, []
        while i < len(self.tokens) and self.text(i) not in ("{", ";"):
            if self.text(i) in ("(", "["):
                head.append(i)
                i = self.closing(i)
                continue
            if self.text(i) == "}":  # a stray closing brace: leave it to the namespace
                return i
            head.append(i)
            i += 1
        words = [self.text(k) for k in head]
        ends_in_body = self.text(i) == "{"
        if words[:1] == ["using"]:  # an alias is a type; a using-declaration or -directive names none
            if local and len(words) > 2 and words[2] == "=":
                self.add(head[1], "type")
            return self.past_statement(i)
        if "=" in words:  # an object and its initialiser
            return self.past_statement(i)
        if words and words[0] == "typedef":
            if local:
                self.add(self.typedef_name(start, i), "type")
            return self.past_statement(i)
        key = next((n for n, w in enumerate(words) if w in CLASS_KEYS), None)
        paren = next((n for n, w in enumerate(words) if w == "("), None)
        if key is not None and (paren is None or key < paren):
            name = self.class_name(head, key)
            if local and name is not None:
                self.add(name, "type")
            return self.past_statement(i)
        if paren is not None:
            name = self.function_name(head, words)
            if name is not None and (local or "static" in words[: words.index(self.text(name))]):
                self.add(name, "function")
            return self.closing(i) if ends_in_body else i + 1
        return self.past_statement(i)

    def past_statement(self, i):
        """From i, past the ";" that ends the declaration, skipping its braces."""
        while i < len(self.tokens):
            token = self.text(i)
            if token == ";":
                return i + 1
            if token == "}":
                return i
            i = self.closing(i) if token in OPENING else i + 1
        return i

    def class_name(self, head, key):
        """The token index of the name a class key declares; None for an
        unnamed one, or a specialisation (no new name)."""
        n = key + 1
        while n < len(head) and self.text(head[n]) in ("class", "struct", "[", "alignas", "("):
            n += 1
        if n >= len(head) or not re.match(r"^[A-Za-z_]\w*$", self.text(head[n])):
            return None
        if n + 1 < len(head) and self.text(head[n + 1]) in ("<", "::"):
            return None
        return head[n]

    def function_name(self, head, words):
        """The token index of the name before the first parameter list; None
        for an operator, a qualified name (a member's or another namespace's
        function) or a macro's."""
        for n, word in enumerate(words):
            if word != "(" or n == 0 or words[n - 1] in NOT_A_NAME:
                continue
            name = words[n - 1]
            if not re.match(r"^[A-Za-z_]\w*$", name) or MACRO.match(name):
                return None
            if n >= 2 and words[n - 2] in ("::", "operator", "~"):
                return None
            return head[n - 1]
        return None

    def typedef_name(self, start, end):
        """The name a typedef gives: inside "(*name)", or its last word."""
        names = [k for k in range(start, end) if re.match(r"^[A-Za-z_]\w*$", self.text(k))]
        for k in range(start, end - 2):
            if self.text(k) == "(" and self.text(k + 1) == "*":
                return k + 2
        return names[-1] if names else None

    def add(self, index, kind):
        if index is not None:
            token, line = self.tokens[index]
            self.found.append((token, line, kind))


def file_local_names(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        scanner = Scanner(f.read())
    scanner.scan()
    return scanner.found


def batches(commands):
    """{batch file: [its files]} of the build's unity batches."""
    out = {}
    for entry in compile_commands.load(commands):
        path = compile_commands.source_of(entry)
        if compile_commands.is_batch(path) and os.path.isfile(path):
            out[path] = compile_commands.batch_members(path)
    return out


def shared_names(members):
    """[(name, [(file, line, kind)])] of the file-local names two files of a batch share."""
    places = {}
    for member in members:
        seen = set()
        for name, line, kind in file_local_names(member):
            if name not in seen:
                seen.add(name)
                places.setdefault(name, []).append((member, line, kind))
    return sorted((name, where) for name, where in places.items() if len(where) > 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compile-commands", required=True, help="the build's compile_commands.json")
    args = parser.parse_args()
    found = 0
    for batch, members in sorted(batches(args.compile_commands).items()):
        for name, where in shared_names(members):
            found += 1
            places = ", ".join(f"{path}:{line} ({kind})" for path, line, kind in where)
            print(
                f"{batch}: the file-local name {name} is in more than one file of the batch: {places}; "
                f"rename one of them"
            )
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
