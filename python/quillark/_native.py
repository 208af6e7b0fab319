"""The library's C interface as ctypes declarations: the two structures, the
progress callback type and the twelve exports with their argument types."""
from __future__ import annotations

import ctypes
import sys


class EditOption(ctypes.Structure):
    """Six words handed to the engine unchanged (24 bytes)."""

    _fields_ = [("value%d" % i, ctypes.c_int) for i in range(1, 7)]


class ReportOptions(ctypes.Structure):
    """The report request, passed by value (40 bytes on 32-bit Windows)."""

    _fields_ = [
        ("reportFileName", ctypes.c_char_p),
        ("summaryFileName", ctypes.c_char_p),
        ("title", ctypes.c_char_p),
        ("subtitle", ctypes.c_char_p),
        ("reportFormat", ctypes.c_int),
        ("reportSelection", ctypes.c_int),
        ("linesPerPage", ctypes.c_int),
        ("firstErrorRecord", ctypes.c_int),
        ("lastErrorRecord", ctypes.c_int),
        ("errorsOnlySummary", ctypes.c_ubyte),
        ("stopOnCleanRecord", ctypes.c_ubyte),
        ("reserved", ctypes.c_ubyte * 2),
    ]


# The callback uses the C convention on every system.
ProgressCallback = ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_double)

_c_int_p = ctypes.POINTER(ctypes.c_int)

_PROTOTYPES = {
    "GetLibraryVersion": (ctypes.c_char_p, []),
    "OpenMetafile": (ctypes.c_int, [ctypes.c_char_p]),
    "CloseMetafile": (ctypes.c_int, []),
    "GetORVENRunStatus": (ctypes.c_int, []),
    "HaltORVEN": (None, []),
    "RunORVEN": (ctypes.c_int, [
        ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
        ctypes.POINTER(ctypes.c_char_p), ctypes.c_int, _c_int_p, ctypes.c_int, _c_int_p,
        ctypes.c_int, ctypes.c_int, ctypes.POINTER(EditOption), ctypes.c_int, ctypes.c_int,
        ctypes.c_int, ctypes.c_ubyte, ctypes.c_int, ReportOptions, ProgressCallback]),
    "GetErrorMessageCount": (ctypes.c_int, []),
    "GetErrorMessage": (ctypes.c_int, [ctypes.c_int, ctypes.c_char_p, ctypes.c_int]),
    "WriteEditsReport": (ctypes.c_int, [ctypes.c_char_p, ReportOptions]),
    "Initialize_API": (ctypes.c_int, []),
    "Uninitialize_API": (ctypes.c_int, []),
    "SetRunFolder": (ctypes.c_int, [ctypes.c_char_p]),
}


def load_engine(path: str) -> ctypes.CDLL:
    """Loads the engine at `path`, only so that the library's load of it by
    name finds it (Windows), without declaring its functions."""
    loader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL  # type: ignore[attr-defined]
    dll: ctypes.CDLL = loader(path)
    return dll


def load(path: str) -> ctypes.CDLL:
    """Loads the library at `path` (__stdcall exports on Windows) and
    declares its exports."""
    loader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL  # type: ignore[attr-defined]
    dll: ctypes.CDLL = loader(path)
    for name, (result, arguments) in _PROTOTYPES.items():
        function = getattr(dll, name)
        function.restype = result
        function.argtypes = arguments
    return dll
