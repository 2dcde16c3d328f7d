"""Real input for a client in a real window under Xvfb: the pointer, its
buttons and the keys pressed on the X server itself (the XTest extension),
so they reach the game through SDL's own event queue, as a player's do.

    x = XInput()                 # $DISPLAY; the game's window is found by size
    x.move(234, 330); x.click()
    x.tap(ENTER)
"""
import ctypes
import ctypes.util
import os

# X keysyms of the Windows virtual-key codes the journeys press.
KEYSYMS = {8: 0xff08, 9: 0xff09, 13: 0xff0d, 16: 0xffe1, 17: 0xffe3, 27: 0xff1b, 32: 0x20,
           37: 0xff51, 38: 0xff52, 39: 0xff53, 40: 0xff54}
for _code in range(ord("0"), ord("9") + 1):
    KEYSYMS[_code] = _code
for _code in range(ord("A"), ord("Z") + 1):
    KEYSYMS[_code] = _code + 32      # the lower-case keysym names the key


class XInputError(Exception):
    pass


def _library(name):
    path = ctypes.util.find_library(name)
    if path is None:
        raise XInputError("lib%s is not installed" % name)
    return ctypes.cdll.LoadLibrary(path)


class XInput:
    def __init__(self, display=None):
        self.x11 = _library("X11")
        self.xtst = _library("Xtst")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                        ctypes.POINTER(ctypes.c_uint)]
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        name = (display or os.environ.get("DISPLAY", "")).encode()
        self.display = self.x11.XOpenDisplay(name)
        if not self.display:
            raise XInputError("cannot open the X display %r" % name)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def window(self, width, height):
        """The top-level window of that size (the game's)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                            ctypes.byref(count))
        try:
            for n in range(count.value):
                geometry = [ctypes.c_int(), ctypes.c_int()] + [ctypes.c_uint() for _ in range(4)]
                self.x11.XGetGeometry(self.display, children[n], ctypes.byref(root),
                                      *[ctypes.byref(v) for v in geometry])
                if (geometry[2].value, geometry[3].value) == (width, height):
                    return children[n]
        finally:
            if children:
                self.x11.XFree(children)
        raise XInputError("no window of %d x %d" % (width, height))

    def move(self, x, y, window):
        """The pointer to (x, y) of the window."""
        self.x11.XWarpPointer(self.display, 0, window, 0, 0, 0, 0, int(x), int(y))
        self.x11.XSync(self.display, 0)

    def button(self, number, down):
        self.xtst.XTestFakeButtonEvent(self.display, {1: 1, 2: 3, 3: 2}[number], 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def key(self, code, down):
        """A key by its Windows virtual-key code."""
        keycode = self.x11.XKeysymToKeycode(self.display, KEYSYMS[code])
        if not keycode:
            raise XInputError("the X server has no key for %d" % code)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None
