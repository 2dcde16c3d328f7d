"""A heaptrack profile read once from start to end: the heap alive at
chosen moments of the run, by the call stack that allocated it.

heaptrack's own printer gives the heap at its peak and what was left at the
end; a memory that grows from one cycle of the run to the next needs the
heap at two moments side by side. The profile (heaptrack 1.4's interpreted
file, zstd or gzip compressed) is a stream of lines:

    s LEN TEXT          a string (function, file and module names)
    i IP MODULE [FUNCTION FILE LINE]...
                        an instruction pointer and its frames, the
                        innermost first (the later ones inlined it)
    t IP PARENT         a call stack: its innermost pointer and its caller's
    a SIZE TRACE        an allocation's size and stack
    + ALLOCATION        one allocated, - one freed
    c MS                the time since the start

with every number in hexadecimal, strings, pointers and stacks counted from
1 (0 is none) and allocations from 0.
"""
import collections
import subprocess

# Frames that only pass an allocation on: the allocator, the standard
# library, and the render thread's replay of the device's calls.
# fmt: off
PASSING = ("operator new", "malloc", "calloc", "realloc", "std::", "__gnu", "void std", "aligned_alloc",
           "posix_memalign", "GR_CommandList", "GR_RenderWorker")
# fmt: on

# Modules that only pass an allocation on: the C library, the C++ runtime
# and the profiler's own.
PASSING_MODULES = ("libc.so", "libstdc++.so", "libheaptrack", "ld-linux")


def holder_of(frames):
    """The innermost named frame of a stack (innermost first) that is not
    one of PASSING; frames of code without symbols are skipped."""
    for frame in frames:
        if frame and not frame.startswith(("0x", "??") + PASSING):
            return frame
    return "(no named frame)"


def demangled(names):
    """C++ names as written in the source, through binutils' c++filt."""
    done = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True, check=True)
    return done.stdout.split("\n")[: len(names)]


class Profile:
    """The heap alive at each of `moments` (milliseconds since the start,
    rising), as bytes by call stack."""

    def __init__(self, path, moments):
        self.strings = [""]
        self.ips = [()]  # function string indices, innermost first
        self.modules = [0]  # the module string index of each pointer
        self.traces = [(0, 0)]  # (ip, parent)
        sizes, stacks, alive = [], [], []
        self.snapshots = []
        self.moments = list(moments)
        self.end_ms = 0
        decompress = "zstd" if path.endswith(".zst") else "gzip"
        reader = subprocess.Popen([decompress, "-dc", path], stdout=subprocess.PIPE)
        for line in reader.stdout:
            kind = line[0]
            if kind == 43:  # +
                alive[int(line[2:], 16)] += 1
            elif kind == 45:  # -
                alive[int(line[2:], 16)] -= 1
            elif kind == 97:  # a
                _, size, trace = line.split()
                sizes.append(int(size, 16))
                stacks.append(int(trace, 16))
                alive.append(0)
            elif kind == 116:  # t
                _, ip, parent = line.split()
                self.traces.append((int(ip, 16), int(parent, 16)))
            elif kind == 105:  # i
                fields = line.split()
                self.modules.append(int(fields[2], 16))
                self.ips.append(tuple(int(f, 16) for f in fields[3:][0::3]))
            elif kind == 115:  # s
                self.strings.append(line.rstrip(b"\n").split(b" ", 2)[2].decode("utf-8", "replace"))
            elif kind == 99:  # c
                self.end_ms = int(line[2:], 16)
                while len(self.snapshots) < len(self.moments) and self.end_ms >= self.moments[len(self.snapshots)]:
                    self.snapshots.append(self._alive(sizes, stacks, alive))
        if reader.wait() != 0:
            raise RuntimeError("%s could not read %s" % (decompress, path))
        self._names = {}

    @staticmethod
    def _alive(sizes, stacks, alive):
        by_stack = collections.Counter()
        for n, count in enumerate(alive):
            if count > 0:
                by_stack[stacks[n]] += count * sizes[n]
        return by_stack

    def frames(self, trace, depth=1 << 30):
        """The stack's function names, innermost first."""
        out = []
        while trace and len(out) < depth:
            ip, trace = self.traces[trace]
            out.extend(self._name(function) for function in self.ips[ip])
        return out

    def _name(self, function):
        if function not in self._names:
            self._names[function] = demangled([self.strings[function]])[0] if function else ""
        return self._names[function]

    def demangle_all(self):
        """Every function name demangled at once (one c++filt for all)."""
        used = sorted({f for ip in self.ips for f in ip if f} - set(self._names))
        self._names.update(zip(used, demangled([self.strings[f] for f in used])))

    def module_of(self, trace):
        """The file name of the innermost module of a stack that is not
        one of PASSING_MODULES: the program itself or the library (a
        driver's, say) that asked for the memory."""
        while trace:
            ip, trace = self.traces[trace]
            module = self.strings[self.modules[ip]].rpartition("/")[2]
            if module and not module.startswith(PASSING_MODULES):
                return module
        return "(no module)"

    def modules_holding(self, by_stack):
        """Bytes by stack as bytes by module (module_of each stack)."""
        held = collections.Counter()
        for trace, size in by_stack.items():
            held[self.module_of(trace)] += size
        return held

    def holders(self, by_stack):
        """Bytes by stack as bytes by holder (holder_of each stack)."""
        held = collections.Counter()
        for trace, size in by_stack.items():
            held[holder_of(self.frames(trace, depth=64))] += size
        return held
