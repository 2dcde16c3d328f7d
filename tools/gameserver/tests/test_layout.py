"""The server's modules stand in layers: each imports only modules below
it (at the top of the file or inside a function alike), so that no two
areas need each other to be read first."""
import ast
import os
import unittest

PACKAGE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def imports_of(path):
    """The package's modules that a module names in its relative imports."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    named = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom) and node.level == 1:
            if node.module:
                named.add(node.module.split(".")[0])
            else:
                named.update(alias.name for alias in node.names)
    return named


def circle_from(graph, start):
    """A path of imports that leads from `start` back to it, or None."""
    stack = [(start, [start])]
    seen = set()
    while stack:
        module, path = stack.pop()
        for named in sorted(graph.get(module, ())):
            if named == start:
                return path + [start]
            if named not in seen:
                seen.add(named)
                stack.append((named, path + [named]))
    return None


class Layers(unittest.TestCase):
    def test_no_module_imports_one_that_imports_it_back(self):
        graph = {
            name[:-3]: imports_of(os.path.join(PACKAGE, name))
            for name in sorted(os.listdir(PACKAGE))
            if name.endswith(".py")
        }
        self.assertIn("combat", graph["monsters"])  # the reader sees the imports
        circles = [" -> ".join(c) for c in (circle_from(graph, m) for m in graph) if c]
        self.assertEqual(circles, [])


if __name__ == "__main__":
    unittest.main()
