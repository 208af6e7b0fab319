"""The edit engine ORVEN50 through ctypes, for what a run must know before
it starts: whether the metafile opens and each edit set loads against the
layout.  The engine is the one beside the library, which the library itself
loads, or else the one its bare name finds."""
from __future__ import annotations

import ctypes
import os
import sys
from typing import List, Optional

ENGINE_FILE = "ORVEN50.dll" if sys.platform == "win32" else "libORVEN50.so"

_c_int_p = ctypes.POINTER(ctypes.c_int)
_PROTOTYPES = {
    "Edit_Initialize": [_c_int_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int, _c_int_p],
    "Edit_Exit": [ctypes.c_int],
    "Edit_LoadEditSet": [ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p],
    "Edit_UnloadEditSet": [ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p],
    "Edit_GetEngineErrorsCount": [ctypes.c_int, _c_int_p],
    "Edit_GetEngineErrorByIndex": [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int],
}


class Engine:
    """The engine beside the library at `library_path`."""

    def __init__(self, library_path: str):
        loader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL  # type: ignore[attr-defined]
        self.path = os.path.join(os.path.dirname(os.path.abspath(library_path)), ENGINE_FILE)
        if not os.path.exists(self.path):
            # The library loads the engine by its bare name: on Windows the
            # search starts at the interpreter's folder, not the library's.
            self.path = ENGINE_FILE
        self._dll = loader(self.path)
        for name, arguments in _PROTOTYPES.items():
            function = getattr(self._dll, name)
            function.restype = ctypes.c_int
            function.argtypes = arguments

    def errors(self) -> List[bytes]:
        """The engine's pending error texts, in order."""
        count = ctypes.c_int(0)
        if self._dll.Edit_GetEngineErrorsCount(-1, ctypes.byref(count)) != 0:
            return []
        texts = []
        buffer = ctypes.create_string_buffer(1000)
        for i in range(1, count.value + 1):
            if self._dll.Edit_GetEngineErrorByIndex(-1, i, buffer, len(buffer)) == 0:
                texts.append(buffer.value)
        return texts

    def refusals(self, metafile: bytes, layout: bytes, edit_sets: List[bytes]) -> List[bytes]:
        """Why a run of `edit_sets` over `layout` of `metafile` would check
        nothing of what it was asked: one text each, none when every set
        loads."""
        handle = ctypes.c_int(-1)
        version = ctypes.c_int(0)
        first = ctypes.create_string_buffer(1000)
        if self._dll.Edit_Initialize(ctypes.byref(handle), metafile, first, len(first),
                                     ctypes.byref(version)) != 0:
            reason = b"; ".join(self.errors()) or first.value or b"the engine gives no reason"
            return [b"Could not initialize metafile. The engine says: " + reason]
        try:
            texts: List[bytes] = []
            for tag in edit_sets:
                self._dll.Edit_UnloadEditSet(handle, tag, layout)
                if self._dll.Edit_LoadEditSet(handle, tag, layout) != 0:
                    reason = b"; ".join(self.errors()) or b"the engine gives no reason"
                    text = (b"edit set " + tag + b" cannot be loaded for layout " + layout +
                            b": " + reason)
                    if text not in texts:
                        texts.append(text)
                    continue
                self._dll.Edit_UnloadEditSet(handle, tag, layout)
            return texts
        finally:
            self._dll.Edit_Exit(handle)


def load(library_path: str) -> Optional[Engine]:
    try:
        return Engine(library_path)
    except OSError:
        return None
