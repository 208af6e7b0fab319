"""Quillark from Python, on the standard library alone: the product library
through ctypes (Library) and the error database through sqlite3
(failures)."""
from ._version import __version__
from .failures import Failure, Field, Message, Problem, failures, problems
from .library import (Library, Progress, QuillarkError, ReportError, RunRefused, RunResult,
                      RunStatus, count_records, packaged_library)

__all__ = ["Library", "RunResult", "RunStatus", "Progress", "QuillarkError", "ReportError",
           "RunRefused", "failures", "problems", "Failure", "Message", "Field", "Problem",
           "count_records", "packaged_library", "__version__"]
