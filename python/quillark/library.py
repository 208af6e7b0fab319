"""Library: the product library loaded from a path, with a run, the reports
and the halt of a run in progress as Python calls."""
from __future__ import annotations

import ctypes
import enum
import os
import sqlite3
import sys
import warnings
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _engine, _native

PathLike = Union[str, "os.PathLike[str]"]

REPORT_FORMATS = {"text": 0, "csv": 1}
REPORT_SELECTIONS = {"detailed": 0, "summary": 1, "both": 2, "none": 3}


class RunStatus(enum.IntEnum):
    """What GetORVENRunStatus answers."""

    NO_LAYER = -1
    IDLE = 0
    RUNNING = 1
    FINISHED = 2
    HALTED = 3
    FAILED = 4
    STOPPED_CLEAN = -2


class Progress(NamedTuple):
    """One report of a run's progress, as the library makes it every 100
    records and at the end."""

    processed: int
    total: int
    error_records: int
    errors: int
    seconds_remaining: float


@dataclass(frozen=True)
class RunResult:
    """What a run gave: RunORVEN's result (0 done, -1 failed or problems met,
    -2 stopped after a clean record), the run status and the messages;
    from the error database of a finished or halted run, the records with
    errors (None when not known) and the edits that did not run (syntax
    errors, fields the layout lacks), by their display text "NAME [TAG]
    [QUALIFIER]"."""

    result: int
    status: RunStatus
    messages: List[str] = field(default_factory=list)
    edits_not_run: List[str] = field(default_factory=list)
    error_records: Optional[int] = None

    @property
    def passed(self) -> bool:
        """True when the run went through without a problem, every edit ran
        and no record failed: never for edits that did not run."""
        return (self.status == RunStatus.FINISHED and self.result == 0 and
                not self.edits_not_run and self.error_records == 0)


class QuillarkError(Exception):
    """The library could not be loaded or started."""

    def __init__(self, text: str, messages: Sequence[str] = ()):
        super().__init__(text + "".join("\n  " + m for m in messages))
        self.messages = list(messages)


class RunRefused(QuillarkError):
    """The run did not start, since it would have checked nothing of what
    was asked: an edit set or layout that does not load, a metafile the
    engine refuses, a range without records.  Nothing was written."""


class ReportError(QuillarkError):
    """WriteEditsReport did not write every report asked for; `code` is its
    result (1 summary, 2 detailed report or CSV, 3 both, 4 the error database,
    8 the format)."""

    def __init__(self, code: int, text: str):
        super().__init__(text)
        self.code = code


_WINDOWS = sys.platform == "win32"
LIBRARY_FILE = "quillark.dll" if _WINDOWS else "libquillark.so"
ENGINE_FILE = "ORVEN50.dll" if _WINDOWS else "libORVEN50.so"


def packaged_library() -> Optional[Path]:
    """The library installed with this package (the wheel's quillark/lib/),
    or None when this copy of the binding has none."""
    path = Path(__file__).resolve().parent / "lib" / LIBRARY_FILE
    return path if path.is_file() else None


def _engine_reason(library: str) -> str:
    """Where the library looked for the engine and why it could not load it,
    as the text to put after "Failure to load library ..."."""
    if _WINDOWS:
        where = "in the folder of the library, the folder of the program and PATH"
        engine = os.path.join(os.path.dirname(os.path.abspath(library)), ENGINE_FILE)
        if not os.path.exists(engine):
            engine = ENGINE_FILE
    elif os.sep not in library:
        where = "by the system's library search"
        engine = ENGINE_FILE
    else:
        folder = os.path.dirname(os.path.abspath(library))
        where = "beside " + os.path.join(folder, os.path.basename(library))
        engine = os.path.join(folder, ENGINE_FILE)
    try:
        ctypes.CDLL(engine)
    except OSError as e:
        return " (looked %s: %s)" % (where, e)
    return " (looked %s)" % where


def _why_not_writable(path: Path) -> str:
    """The system's reason why the file at `path` cannot be written now, or
    "" when it can; changes nothing (no file is created or truncated)."""
    try:
        fd = os.open(path, os.O_WRONLY | getattr(os, "O_NONBLOCK", 0))
    except FileNotFoundError:
        folder = path.parent
        if not folder.is_dir():
            return os.strerror(2 if not folder.exists() else 20)  # ENOENT, ENOTDIR
        return "" if os.access(folder, os.W_OK | os.X_OK) else os.strerror(13)  # EACCES
    except OSError as e:
        return e.strerror or str(e)
    os.close(fd)
    return ""


def _with_reason(path: Path, reason: str) -> str:
    return " %s%s" % (path, ": " + reason if reason else "")


class Library:
    """The library at `path` (libquillark.so, or quillark.dll on Windows),
    loaded and initialised; close() (or the end of a with block) releases it.
    Without a path, the library installed with this package (the wheel's),
    else the one the system's search finds by name.

    Texts cross the interface as bytes in `encoding`; bytes that do not
    decode come back as surrogate escapes, so nothing is lost.  The library
    has one state per process: use one Library per process at a time.
    """

    def __init__(self, path: Optional[PathLike] = None, *, encoding: str = "utf-8"):
        if path is None:
            path = packaged_library() or LIBRARY_FILE
        self.path = os.fspath(path)
        self.encoding = encoding
        self._run_folder: Optional[Path] = None
        self._engine: Optional[ctypes.CDLL] = None
        if _WINDOWS:
            # The library loads the engine by its bare name, which Windows
            # looks for beside the program (python.exe) and on PATH, not
            # beside the library: an engine of that name already loaded is
            # the one it gets.
            engine = os.path.join(os.path.dirname(os.path.abspath(self.path)), ENGINE_FILE)
            if os.path.exists(engine):
                try:
                    self._engine = _native.load_engine(engine)
                except OSError:
                    pass  # the library's own load then says what is wrong
        try:
            self._dll = _native.load(self.path)
        except OSError as e:
            raise QuillarkError("cannot load %s: %s" % (self.path, e)) from e
        self._open = self._dll.Initialize_API() == 0
        if not self._open:
            messages = self.messages()
            self._dll.Uninitialize_API()
            failure = "Failure to load library " + ENGINE_FILE
            messages = [m + _engine_reason(self.path) if m == failure else m for m in messages]
            raise QuillarkError("the library could not start", messages)

    def __enter__(self) -> "Library":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def close(self) -> None:
        """Releases the library's state and the engine (Uninitialize_API)."""
        if self._open:
            self._open = False
            self._dll.Uninitialize_API()

    @property
    def version(self) -> str:
        version: bytes = self._dll.GetLibraryVersion()
        return version.decode("ascii")

    @property
    def run_folder(self) -> Path:
        """The run folder of the last run (before any, the current
        directory)."""
        return self._run_folder if self._run_folder is not None else Path.cwd()

    @property
    def error_database(self) -> Path:
        """The error database of the last run's folder, which every run in
        that folder replaces."""
        return self.run_folder / "ORVEN Databases" / "errors.db"

    @property
    def run_log(self) -> Path:
        return self.run_folder / "edits_log.txt"

    def status(self) -> RunStatus:
        return RunStatus(self._dll.GetORVENRunStatus())

    def halt(self) -> None:
        """Asks the run in progress to stop after its current record; safe to
        call from any thread (the run releases the interpreter's lock)."""
        self._dll.HaltORVEN()

    def messages(self) -> List[str]:
        """The messages the last call left."""
        buffer = ctypes.create_string_buffer(4096)
        texts = []
        for i in range(max(self._dll.GetErrorMessageCount(), 0)):
            if self._dll.GetErrorMessage(i, buffer, len(buffer)) == 0:
                texts.append(self._text(buffer.value))
        return texts

    def run(self, *, metafile: PathLike, layout: str, data: PathLike,
            edit_sets: Sequence[str], identifiers: Sequence[int] = (),
            sort: Sequence[int] = (), flags: int = 0,
            options: Sequence[Sequence[int]] = (), first: int = 0,
            last: Optional[int] = None, suppress_error_records: bool = False,
            detail_limit: int = 0, configuration: str = "",
            metafile_name: Optional[str] = None,
            report: Optional[PathLike] = None, summary: Optional[PathLike] = None,
            title: Optional[str] = None, subtitle: Optional[str] = None,
            format: str = "text", select: str = "both", lines: int = 60,
            first_error: int = 0, last_error: int = -1,
            errors_only_summary: bool = False, stop_on_clean: bool = False,
            progress: Optional[Callable[[Progress], None]] = None,
            check_first: bool = True,
            run_folder: Optional[PathLike] = None) -> RunResult:
        """One run (RunORVEN), with the options and defaults of `quillark
        run`: `last` None runs to the last line of the data file, `options`
        holds one to six words per edit option, the report options are those
        of write_report().  `progress` is called on this thread with a
        Progress; when it raises, the run is halted and the exception raised
        again once the run has ended.

        `edit_sets` is a list of tags: a single str is a TypeError, an empty
        list a ValueError, as are a negative `first` or `last` and `first`
        after `last`.  Before anything is written, the run loads every edit
        set through the engine, as `quillark run` does, and raises RunRefused
        when one does not load or the range holds no record; a `last` past
        the file's end is cut back to it, with a RuntimeWarning.
        `check_first=False` hands the request to the library as it is (which
        then runs, and reports, whatever does not load); the list of edit
        sets is checked all the same.

        The run keeps its log, lock and error database in `run_folder`
        (SetRunFolder; None: the current directory), which must exist:
        QuillarkError otherwise.  The messages about the files there gain
        their path and the system's reason."""
        data_path = os.fspath(data)
        if isinstance(edit_sets, (str, bytes)):
            raise TypeError("edit_sets is a list of edit set tags, not the single text %r"
                            % (edit_sets,))
        edit_sets = list(edit_sets)
        if not all(isinstance(t, str) for t in edit_sets):
            raise TypeError("edit_sets holds edit set tags (str)")
        if not edit_sets:
            raise ValueError("edit_sets is empty: a run without edit sets would check nothing")
        if check_first:
            last = self._check_run(metafile, layout, data_path, edit_sets, first, last)
        elif last is None:
            last = count_records(data_path) - 1
        folder = Path(os.path.abspath(os.fspath(run_folder) if run_folder is not None
                                      else os.getcwd()))
        if self._dll.SetRunFolder(self._bytes(str(folder))) != 0:
            raise QuillarkError("cannot run in %s" % folder, self.messages())
        self._run_folder = folder
        tags = [self._bytes(t) for t in edit_sets]
        tag_array = (ctypes.c_char_p * max(len(tags), 1))(*tags)
        ids = (ctypes.c_int * max(len(identifiers), 1))(*identifiers)
        sorted_ids = (ctypes.c_int * max(len(sort), 1))(*sort)
        edit_options = (_native.EditOption * max(len(options), 1))(
            *[_native.EditOption(*_edit_option(o)) for o in options])
        report_options, keep = self._report_options(
            report, summary, title, subtitle, format, select, lines, first_error, last_error,
            errors_only_summary, stop_on_clean)
        raised: List[BaseException] = []

        def on_progress(_zero: int, processed: int, total: int, error_records: int,
                        errors: int, remaining: float) -> None:
            if progress is None or raised:
                return
            try:
                progress(Progress(processed, total, error_records, errors, remaining))
            except BaseException as e:  # handed back after the run
                raised.append(e)
                self.halt()

        callback = _native.ProgressCallback(on_progress)
        metafile_path = os.fspath(metafile)
        result = self._dll.RunORVEN(
            self._bytes(configuration), self._bytes(data_path), self._bytes(metafile_path),
            self._bytes(metafile_name if metafile_name is not None
                        else os.path.basename(metafile_path)),
            self._bytes(layout), tag_array, len(tags), ids, len(identifiers), sorted_ids,
            len(sort), flags, edit_options, len(options), first, last,
            1 if suppress_error_records else 0, detail_limit, report_options, callback)
        del keep
        status = RunStatus(self._dll.GetORVENRunStatus())
        not_run: List[str] = []
        error_records: Optional[int] = None
        if status in (RunStatus.FINISHED, RunStatus.HALTED):
            not_run, error_records = _run_verdict(self.error_database, self.encoding)
        done = RunResult(result, status, self._with_file_reasons(self.messages()), not_run,
                         error_records)
        if raised:
            raise raised[0]
        return done

    def _check_run(self, metafile: PathLike, layout: str, data: str, edit_sets: List[str],
                   first: int, last: Optional[int]) -> int:
        """What decides whether a run may start, before anything is written;
        the last record to run."""
        if first < 0 or (last is not None and last < 0):
            raise ValueError("first and last are record numbers from 0, not %r and %r"
                             % (first, last))
        if last is not None and first > last:
            raise ValueError("first %d is after last %d: the range holds no record"
                             % (first, last))
        records = count_records(data)
        if records == 0:
            raise RunRefused("the data file %s holds no record" % data)
        if first >= records:
            raise RunRefused("first %d is past the end of %s, which holds %d records"
                             % (first, data, records))
        if last is None:
            last = records - 1
        elif last >= records:
            warnings.warn("last %d is past the end of %s, which holds %d records: the run stops"
                          " at record %d" % (last, data, records, records - 1), RuntimeWarning,
                          stacklevel=3)
            last = records - 1
        engine = _engine.load(self.path)
        if engine is None:
            raise RunRefused("cannot load the engine %s" % _engine.ENGINE_FILE)
        refusals = engine.refusals(self._bytes(os.fspath(metafile)), self._bytes(layout),
                                   [self._bytes(t) for t in edit_sets])
        if refusals:
            raise RunRefused("the run did not start", [self._text(t) for t in refusals])
        return last

    def write_report(self, database: PathLike, *, report: Optional[PathLike] = None,
                     summary: Optional[PathLike] = None, title: Optional[str] = None,
                     subtitle: Optional[str] = None, format: str = "text",
                     select: str = "both", lines: int = 60, first_error: int = 0,
                     last_error: int = -1, errors_only_summary: bool = False) -> None:
        """Writes reports from an error database (WriteEditsReport): `format`
        "text" or "csv"; `select` "detailed", "summary", "both" or "none" for
        the text reports; None for a name means the library's default file
        in the current folder.  Raises ReportError naming what could not be
        written."""
        options, keep = self._report_options(report, summary, title, subtitle, format, select,
                                             lines, first_error, last_error,
                                             errors_only_summary, False)
        code = self._dll.WriteEditsReport(self._bytes(os.fspath(database)), options)
        del keep
        if code != 0:
            raise ReportError(code, _report_problem(code, os.fspath(database), report, summary,
                                                    format))

    def _with_file_reasons(self, messages: List[str]) -> List[str]:
        """The library's fixed texts about the run folder's files, with the
        path and the system's reason after them."""
        database = self.error_database
        out = []
        for m in messages:
            if m == "Could not open run log.":
                m += _with_reason(self.run_log, _why_not_writable(self.run_log))
            elif m == "Could not create error database.":
                folder = database.parent
                if not folder.is_dir():
                    m += _with_reason(folder, _why_not_writable(folder)
                                      or _why_not_writable(folder / database.name))
                else:
                    target = database if database.is_dir() else Path(str(database) + ".new")
                    m += _with_reason(target, _why_not_writable(target))
            elif m == "Another run is using the error database.":
                m += " %s is locked by another run" % (self.run_folder / "edits_run.lock")
            out.append(m)
        return out

    def _report_options(self, report: Optional[PathLike], summary: Optional[PathLike],
                        title: Optional[str], subtitle: Optional[str], format: str,
                        select: str, lines: int, first_error: int, last_error: int,
                        errors_only_summary: bool, stop_on_clean: bool
                        ) -> Tuple[_native.ReportOptions, List[Optional[bytes]]]:
        if format not in REPORT_FORMATS:
            raise ValueError("format is one of %s, not %r" % (", ".join(REPORT_FORMATS), format))
        if select not in REPORT_SELECTIONS:
            raise ValueError("select is one of %s, not %r" % (", ".join(REPORT_SELECTIONS), select))
        texts = [None if t is None else self._bytes(os.fspath(t))
                 for t in (report, summary, title, subtitle)]
        options = _native.ReportOptions(*texts, REPORT_FORMATS[format], REPORT_SELECTIONS[select],
                                        lines, first_error, last_error,
                                        1 if errors_only_summary else 0,
                                        1 if stop_on_clean else 0)
        return options, texts  # the texts must outlive the call

    def _bytes(self, text: str) -> bytes:
        return text.encode(self.encoding, "surrogateescape")

    def _text(self, data: bytes) -> str:
        return data.decode(self.encoding, "surrogateescape")


def _edit_option(words: Sequence[int]) -> List[int]:
    if not 1 <= len(words) <= 6:
        raise ValueError("an edit option has one to six words, not %d" % len(words))
    return list(words) + [0] * (6 - len(words))


def _report_problem(code: int, database: str, report: Optional[PathLike],
                    summary: Optional[PathLike], format: str) -> str:
    if code == 4:
        return "cannot open the error database %s" % database
    if code == 8:
        return "unknown report format"
    failed = []
    if code & 2:
        name = report if report is not None else (
            "default_report.csv" if format == "csv" else "default_report.txt")
        failed.append("the %s %s" % ("CSV export" if format == "csv" else "detailed report",
                                     os.fspath(name)))
    if code & 1:
        failed.append("the summary report %s" % os.fspath(
            summary if summary is not None else "default_report_summary.txt"))
    return "cannot write " + " and ".join(failed)


def _run_verdict(database: Path, encoding: str) -> Tuple[List[str], Optional[int]]:
    """The edits that did not run and the records with errors, from the
    error database a run left."""
    try:
        db = sqlite3.connect(Path(database).resolve().as_uri() + "?mode=ro", uri=True)
    except sqlite3.Error:
        return [], None
    db.text_factory = lambda data: data.decode(encoding, "surrogateescape")
    try:
        not_run = [row[0] for row in db.execute(
            "SELECT editname FROM editsummaries WHERE syntax_error != 0 OR skipped != 0 "
            "ORDER BY rowid")]
        row = db.execute("SELECT value FROM editrun WHERE key = 'Total Error Records'").fetchone()
        return not_run, int(row[0]) if row else None
    except (sqlite3.Error, ValueError):
        return [], None
    finally:
        db.close()


def count_records(data: PathLike) -> int:
    """The lines of a data file (a last line without its line feed counts),
    which is what a run over all of it reads."""
    lines = 0
    last = b"\n"
    with open(data, "rb") as f:
        while True:
            chunk = f.read(1 << 20)
            if not chunk:
                break
            lines += chunk.count(b"\n")
            last = chunk[-1:]
    return lines + (0 if last == b"\n" else 1)
