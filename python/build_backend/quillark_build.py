"""The build backend of the Python binding (PEP 517), on the standard
library alone, so that a wheel can be built without anything installed.

As a backend (`pip install python/`, `pip wheel python/`) it makes the pure
wheel quillark-VERSION-py3-none-any.whl.  As a program,

    python3 quillark_build.py --libraries DIR [--out DIR]

it makes the Linux wheel quillark-VERSION-py3-none-manylinux_2_34_x86_64.whl
with the shared libraries of DIR (libquillark.so.1 or libquillark.so,
libORVEN50.so, libquillark_sqlite3.so) in quillark/lib/; the libraries find
each other there through their run path ($ORIGIN).  Prints the wheel's path.
"""
from __future__ import annotations

import argparse
import base64
import hashlib
import os
import re
import sys
import zipfile
from typing import Dict, List, Optional, Tuple

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = os.path.dirname(HERE)            # python/
ROOT = os.path.dirname(PYTHON)            # the repository, when built from it
PACKAGE = os.path.join(PYTHON, "quillark")
# glibc 2.34 is what the Linux libraries need (they are built on Debian 12).
LINUX_TAG = "py3-none-manylinux_2_34_x86_64"
# The wheel's file name of each library, and the names it may have where it
# was built.
LINUX_LIBRARIES = [("libquillark.so", ["libquillark.so.1", "libquillark.so"]),
                   ("libORVEN50.so", ["libORVEN50.so"]),
                   ("libquillark_sqlite3.so", ["libquillark_sqlite3.so"])]
# Zip entries carry a fixed time, so that a wheel's bytes depend only on
# what is in it.
STAMP = (2026, 1, 1, 0, 0, 0)


def version() -> str:
    """The binding's version, checked against the library's when the
    repository is at hand."""
    text = open(os.path.join(PACKAGE, "_version.py"), encoding="utf-8").read()
    found = re.search(r'^__version__ = "([0-9.]+)"$', text, re.M)
    if not found:
        raise RuntimeError("no __version__ in quillark/_version.py")
    header = os.path.join(ROOT, "layer", "library_version.h")
    if os.path.exists(header):
        library = re.search(r'kLibraryVersion\[\] = "([0-9.]+)"', open(header).read())
        if not library or library.group(1) != found.group(1):
            raise RuntimeError("quillark/_version.py (%s) differs from %s"
                               % (found.group(1), header))
    return found.group(1)


def _metadata(v: str) -> str:
    return ("Metadata-Version: 2.1\nName: quillark\nVersion: %s\n"
            "Summary: Checks fixed-length records against the edits of a metafile, "
            "through the ORVEN50 engine\nLicense: Apache-2.0\nRequires-Python: >=3.8\n" % v)


def _digest(data: bytes) -> str:
    return "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(
        b"=").decode("ascii")


def _files(libraries: Optional[str]) -> List[Tuple[str, bytes, bool]]:
    """(name in the wheel, bytes, executable) of everything but dist-info."""
    files = []
    for name in sorted(os.listdir(PACKAGE)):
        if name.endswith(".py") or name == "py.typed":
            with open(os.path.join(PACKAGE, name), "rb") as f:
                files.append(("quillark/" + name, f.read(), False))
    if libraries is not None:
        for target, candidates in LINUX_LIBRARIES:
            found = [c for c in candidates if os.path.isfile(os.path.join(libraries, c))]
            if not found:
                raise RuntimeError("no %s in %s" % (" or ".join(candidates), libraries))
            with open(os.path.join(libraries, found[0]), "rb") as f:
                files.append(("quillark/lib/" + target, f.read(), True))
    return files


def build(out: str, libraries: Optional[str] = None) -> str:
    """Writes the wheel into `out` and returns its file name."""
    v = version()
    tag = LINUX_TAG if libraries is not None else "py3-none-any"
    name = "quillark-%s-%s.whl" % (v, tag)
    info = "quillark-%s.dist-info/" % v
    entries = _files(libraries)
    texts: Dict[str, bytes] = {
        info + "METADATA": _metadata(v).encode(),
        info + "WHEEL": ("Wheel-Version: 1.0\nGenerator: quillark_build\nRoot-Is-Purelib: %s\n"
                         "Tag: %s\n" % ("false" if libraries else "true", tag)).encode(),
    }
    for notice in ("LICENSE", "THIRD-PARTY-NOTICES"):
        path = os.path.join(ROOT, notice)
        if os.path.exists(path):
            with open(path, "rb") as f:
                texts[info + notice] = f.read()
    entries += [(n, data, False) for n, data in texts.items()]
    record = "".join("%s,%s,%d\n" % (n, _digest(data), len(data)) for n, data, _ in entries)
    record += info + "RECORD,,\n"
    entries.append((info + "RECORD", record.encode(), False))
    os.makedirs(out, exist_ok=True)
    with zipfile.ZipFile(os.path.join(out, name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for n, data, executable in entries:
            entry = zipfile.ZipInfo(n, STAMP)
            entry.external_attr = (0o755 if executable else 0o644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return name


# --- The PEP 517 hooks.

def get_requires_for_build_wheel(config_settings: Optional[dict] = None) -> List[str]:
    return []


def get_requires_for_build_sdist(config_settings: Optional[dict] = None) -> List[str]:
    return []


def build_wheel(wheel_directory: str, config_settings: Optional[dict] = None,
                metadata_directory: Optional[str] = None) -> str:
    return build(wheel_directory)


def build_sdist(sdist_directory: str, config_settings: Optional[dict] = None) -> str:
    raise RuntimeError("the binding is shipped as wheels: build one with build_wheel")


def main(argv: List[str]) -> int:
    parser = argparse.ArgumentParser(description="Builds the Linux wheel of the binding.")
    parser.add_argument("--libraries", required=True, help="folder of the shared libraries")
    parser.add_argument("--out", default=".", help="folder for the wheel")
    args = parser.parse_args(argv)
    print(os.path.join(os.path.abspath(args.out), build(args.out, args.libraries)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
