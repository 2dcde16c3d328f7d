"""Pillow, which draws the placeholder pictures and their labels.

Debian's package (python3-pil, scripts/install-deps.sh) installs it for the
system's Python. A Python of the same version built elsewhere (a version
manager's, first on the path) can load the same package, so when Pillow is
not on its own path the system's package folder is looked in last.
"""

from __future__ import annotations

import glob
import os
import sys

SYSTEM_PACKAGES = "/usr/lib/python3/dist-packages"


def _system_pillow_fits() -> bool:
    """Whether the system's Pillow was built for this Python's version."""
    tag = "cpython-%d%d" % sys.version_info[:2]
    return bool(glob.glob(os.path.join(SYSTEM_PACKAGES, "PIL", "_imaging.%s-*.so" % tag)))


try:
    from PIL import Image, ImageDraw, ImageFont  # noqa: F401
except ImportError:
    if not _system_pillow_fits():
        raise ImportError("Pillow is missing: scripts/install-deps.sh installs it (python3-pil)") from None
    sys.path.append(SYSTEM_PACKAGES)
    from PIL import Image, ImageDraw, ImageFont  # noqa: F401,E402
