"""A run split by record ranges over the processes of an executor, and
merged exactly: the error database is the one a single run of the whole
file makes (the same rows in every table, with the same failure ids, record
numbers and order; the summaries summed; the run information of the whole
run, only its times differ), and the reports are written once, from it.

    from concurrent.futures import ProcessPoolExecutor
    with ProcessPoolExecutor(4) as pool:
        result = quillark.parallel.run(library="libquillark.so", metafile=...,
                                       layout=..., data=..., edit_sets=[...],
                                       executor=pool)

Any executor with submit(fn, *args) returning a future with result() does:
concurrent.futures' process pool, or a Dask distributed.Client.  Each part
travels as bytes (the metafile and the part's records there, its error
database back), so the workers need no shared file system; each needs the
library at `library` (by default the one installed with the binding, as
Library() finds it).  The library
keeps one state per process, so the parts of one worker process take turns:
give the executor processes, not threads, to run parts at once.

What a run in parts cannot do is refused with a ValueError: a record range
(`first`, `last`), `stop_on_clean` and `errors_only_summary`, whose meanings
follow the records one after another (run those with Library.run).

A run in parts is halted through `halt`, an event its workers can see (a
Halt made for the executor; a KeyboardInterrupt is not passed on): every
part stops, and the error database holds the records up to the first one
not done by every part before it, as a single run halted there would.

    halt = quillark.parallel.Halt(pool)    # halt.set() from any thread
    result = quillark.parallel.run(..., executor=pool, halt=halt)
"""
from __future__ import annotations

import os
import re
import sqlite3
import tempfile
import threading
import time
import uuid
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any, Dict, List, Optional, Sequence, Tuple

from .library import Library, PathLike, Progress, QuillarkError, RunStatus

__all__ = ["run", "ParallelResult", "split", "Halt"]

# How often a part looks at the halt (a look may cost a round trip to the
# host or the scheduler), in seconds.
_HALT_LOOK = 0.1

# How far past a cut the search for a line of the first line's length goes.
_SEARCH_BYTES = 1 << 20

# One Library per process at a time: parts that a worker runs on threads of
# one process take turns.
_turns = threading.Lock()


class Halt:
    """The halt of a run in parts, seen by the workers of `executor`: a
    multiprocessing manager's event for a concurrent.futures process pool
    (or no executor), a distributed.Event for a Dask Client.  set() halts
    the run (from any thread of the host); close() (or the end of a with
    block) releases the manager."""

    def __init__(self, executor: Any = None):
        self._manager = None
        if executor is not None and hasattr(executor, "scheduler_info"):
            import distributed
            self.event: Any = distributed.Event(  # type: ignore[no-untyped-call]
                "quillark-halt-" + uuid.uuid4().hex, client=executor)
        else:
            import multiprocessing
            self._manager = multiprocessing.Manager()
            self.event = self._manager.Event()

    def set(self) -> None:
        self.event.set()

    def is_set(self) -> bool:
        return bool(self.event.is_set())

    def close(self) -> None:
        if self._manager is not None:
            self._manager.shutdown()
            self._manager = None

    def __enter__(self) -> "Halt":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()


@dataclass
class ParallelResult:
    """What the run in parts gave, as Library.run's RunResult says it for
    one run: the worst result of the parts (0 done, -1 problems met), the
    status (FINISHED, or HALTED), the run's messages, and where the merged
    error database is; `processed` is the records it holds."""

    result: int
    status: RunStatus
    database: Path
    parts: int
    messages: List[str] = field(default_factory=list)
    error_records: Optional[int] = None
    processed: int = 0

    @property
    def passed(self) -> bool:
        return self.status == RunStatus.FINISHED and self.result == 0 and not self.error_records


def split(data: bytes, parts: int) -> List[Tuple[int, int]]:
    """The ranges (offset, length) of at most `parts` parts of `data`, cut at
    the starts of lines of exactly the first line's length (so that each part
    measures the record size a run of the whole file measures); a cut that
    finds no such line near it is left out."""
    first = data.find(b"\n")
    record = first if first >= 0 else len(data)
    ranges: List[Tuple[int, int]] = []
    begin = 0
    size = len(data)
    for k in range(1, max(parts, 1)):
        target = size // parts * k + size % parts * k // parts
        if target <= begin:
            continue
        cut = _find_cut(data, record, target)
        if cut is None or cut <= begin:
            continue
        ranges.append((begin, cut - begin))
        begin = cut
    ranges.append((begin, size - begin))
    return ranges


def _find_cut(data: bytes, record: int, target: int) -> Optional[int]:
    at = target - 1
    limit = min(len(data), target + _SEARCH_BYTES)
    while True:
        lf = data.find(b"\n", at, limit)
        if lf < 0 or lf + 1 >= len(data):
            return None
        start = lf + 1
        following = data.find(b"\n", start)
        end = following if following >= 0 else len(data)
        if end - start == record:
            return start
        if following < 0:
            return None
        at = start


def _lines(data: bytes) -> int:
    return data.count(b"\n") + (1 if data and not data.endswith(b"\n") else 0)


def _has_longer_line(data: bytes) -> bool:
    """True when a line of `data` is longer than its first, which by the cut
    is the file's first: the run reads such a line in pieces, each a record,
    so every later record's number is one only a run of the whole file
    gives."""
    first = data.find(b"\n")
    if first < 0:
        return False
    return re.search(rb"[^\n]{%d}" % (first + 1), data, re.DOTALL) is not None


def _run_part(request: Dict[str, Any]) -> Dict[str, Any]:
    """One part, on a worker: the metafile and the part's records written
    into a folder of its own, the run made there, its database sent back."""
    with _turns, tempfile.TemporaryDirectory(prefix="quillark-part-") as folder:
        work = Path(folder)
        metafile = work / request["metafile_name"]
        metafile.write_bytes(request["metafile"])
        data = work / "part.dat"
        data.write_bytes(request["data"])
        lines = _lines(request["data"])
        if _has_longer_line(request["data"]):
            return {"failed": None, "longer": True}
        counts: List[Progress] = []  # the last only: the run's final counts
        halt = request.get("halt")
        look = [0.0]  # when to look at the halt next: at once, then now and then
        with Library(request["library"]) as lib:

            def progress(p: Progress) -> None:
                counts[:] = [p]
                if halt is not None and time.monotonic() >= look[0]:
                    look[0] = time.monotonic() + _HALT_LOOK
                    if halt.is_set():
                        lib.halt()

            last = lines - 1 if request["last"] is None else request["last"]
            done = lib.run(metafile=metafile, data=data, select="none", check_first=False,
                           last=last, run_folder=work, progress=progress,
                           **request["options"])
            messages = done.messages
        database = work / "ORVEN Databases" / "errors.db"
        if done.status not in (RunStatus.FINISHED, RunStatus.HALTED) or not database.exists():
            return {"failed": "the part's run failed (status %d)" % done.status,
                    "messages": messages}
        final = counts[-1] if counts else Progress(0, 0, 0, 0, 0.0)
        return {"failed": None, "result": done.result, "status": int(done.status),
                "messages": messages, "lines": lines, "processed": final.processed,
                "errors": final.errors, "database": database.read_bytes()}


def run(*, library: Optional[PathLike] = None, metafile: PathLike, layout: str, data: PathLike,
        edit_sets: Sequence[str], executor: Any, jobs: Optional[int] = None,
        database: Optional[PathLike] = None, identifiers: Sequence[int] = (),
        sort: Sequence[int] = (), flags: int = 0, options: Sequence[Sequence[int]] = (),
        suppress_error_records: bool = False, detail_limit: int = 0,
        configuration: str = "", metafile_name: Optional[str] = None,
        report: Optional[PathLike] = None, summary: Optional[PathLike] = None,
        title: Optional[str] = None, subtitle: Optional[str] = None, format: str = "text",
        select: str = "both", lines: int = 60, first_error: int = 0, last_error: int = -1,
        first: int = 0, last: Optional[int] = None, stop_on_clean: bool = False,
        errors_only_summary: bool = False, halt: Any = None) -> ParallelResult:
    """Runs `data` in `jobs` parts (default: the executor's workers, else
    the cores) on `executor`, merges the parts' databases into `database`
    (default: "ORVEN Databases/errors.db" in the current folder; replaced
    only when every part ran) and writes the reports from it with the
    library here, as Library.write_report does.  The run's options are
    those of Library.run.  Raises QuillarkError, with the part's messages,
    when a part fails.

    `halt` (a Halt, or any event with is_set() that travels to the
    workers) halts every part once set, at its next record or, for a part
    not yet started, at its first; the run is then HALTED and its database
    holds the parts up to the first halted one, as Ctrl-C leaves that of
    `quillark run --jobs`."""
    if first != 0 or last is not None:
        raise ValueError("a record range runs as one job: use Library.run")
    for name, given in (("stop_on_clean", stop_on_clean),
                        ("errors_only_summary", errors_only_summary)):
        if given:
            raise ValueError("%s runs as one job: use Library.run" % name)
    if isinstance(edit_sets, (str, bytes)):
        raise TypeError("edit_sets is a list of edit set tags, not the single text %r"
                        % (edit_sets,))
    started = time.time()
    records = Path(data).read_bytes()
    ranges = split(records, jobs or _workers(executor))
    meta = Path(metafile)
    run_options = {"layout": layout, "edit_sets": list(edit_sets),
                   "identifiers": list(identifiers), "sort": list(sort), "flags": flags,
                   "options": [list(o) for o in options],
                   "suppress_error_records": suppress_error_records,
                   "detail_limit": detail_limit, "configuration": configuration,
                   "metafile_name": metafile_name if metafile_name is not None
                   else os.path.basename(os.fspath(metafile))}
    metafile_bytes = meta.read_bytes()

    def request(k: int, limit: int, last_record: Optional[int],
                halting: Any = None) -> Dict[str, Any]:
        offset, length = ranges[k]
        return {"library": None if library is None else os.fspath(library),
                "metafile": metafile_bytes,
                "metafile_name": meta.name, "data": records[offset:offset + length],
                "last": last_record, "options": dict(run_options, detail_limit=limit),
                "halt": getattr(halting, "event", halting)}

    futures = [executor.submit(_run_part, request(k, detail_limit, None, halt))
               for k in range(len(ranges))]
    parts = [f.result() for f in futures]
    if any(part.get("longer") for part in parts):
        raise ValueError("the data file has lines longer than its first, which only a run of the"
                         " whole file numbers as it should: it runs as one job: use Library.run")
    _check(parts)
    total_lines = sum(part["lines"] for part in parts)
    # Halted: the whole run is a run halted at the first record not done by
    # every part before it, that is the parts up to the first halted one.
    halted = next((k for k, part in enumerate(parts)
                   if part["status"] == int(RunStatus.HALTED)), None)
    if halted is not None:
        parts = parts[:halted + 1]
    # The detailed error limit counts over the whole file: the parts after
    # the one in which it is reached keep no detail, and that one (unless it
    # is the first) runs again with what is left of it.
    detailed = [True] * len(parts)
    if detail_limit > 0:
        before = 0
        for k, part in enumerate(parts):
            if before >= detail_limit:
                detailed[k] = False
            elif k > 0 and before + part["errors"] >= detail_limit:
                # The same records again, halted or not.
                parts[k] = executor.submit(
                    _run_part, request(k, detail_limit - before, part["processed"] - 1)).result()
                _check([parts[k]])
                if halted is not None and k == halted:
                    parts[k]["status"] = int(RunStatus.HALTED)
            before += parts[k]["errors"]
    target = Path(database) if database is not None else Path("ORVEN Databases") / "errors.db"
    target.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="quillark-merge-", dir=target.parent) as folder:
        paths = []
        for k, part in enumerate(parts):
            path = Path(folder) / ("part%d.db" % (k + 1))
            path.write_bytes(part["database"])
            paths.append(path)
        firsts, at = [], 0
        for part in parts:
            firsts.append(at)
            at += part["processed"]
        first_line = records.find(b"\n")
        record_size = first_line if first_line >= 0 else len(records)
        whole = {"Data File": os.fspath(data),
                 "Records in File": str(-(-len(records) // (record_size + 1))),
                 "Start of run": time.strftime("%m/%d/%Y %H:%M:%S", time.localtime(started))}
        merge(paths, firsts, detailed, whole, total_lines)
        os.replace(paths[0], target)
    with Library(library) as lib:
        lib.write_report(target, report=report, summary=summary, title=title, subtitle=subtitle,
                         format=format, select=select, lines=lines, first_error=first_error,
                         last_error=last_error)
    messages = list(parts[0]["messages"])
    for part in parts[1:]:
        common = 0
        while (common < len(part["messages"]) and common < len(parts[0]["messages"])
               and part["messages"][common] == parts[0]["messages"][common]):
            common += 1
        messages += part["messages"][common:]
    with sqlite3.connect(target) as db:
        row = db.execute("SELECT value FROM editrun WHERE key = 'Total Error Records'").fetchone()
    db.close()
    return ParallelResult(min(p["result"] for p in parts),
                          RunStatus.HALTED if halted is not None else RunStatus.FINISHED, target,
                          len(ranges), messages, int(row[0]) if row else None,
                          sum(p["processed"] for p in parts))


def _workers(executor: Any) -> int:
    """The executor's workers: a Dask client's, a process pool's, else the
    cores."""
    try:
        n = len(executor.scheduler_info()["workers"])
    except (AttributeError, KeyError, TypeError):
        n = int(getattr(executor, "_max_workers", 0) or 0)
    return n if n > 0 else os.cpu_count() or 1


def _check(parts: List[Dict[str, Any]]) -> None:
    for k, part in enumerate(parts):
        if part["failed"]:
            raise QuillarkError("part %d of %d failed: %s" % (k + 1, len(parts), part["failed"]),
                                part["messages"])


_COUNTS = ("errors", "warns", "skips", "error_messages", "warning_messages")
_SUMMED = ("Processed Records", "Total Error Records", "Total Messages",
           "Total Error Messages", "Total Warning Messages")


def merge(paths: Sequence[Path], firsts: Sequence[int], detailed: Sequence[bool],
          whole: Dict[str, str], total_lines: int) -> None:
    """Merges the parts' databases at paths[1:] into paths[0], which then is
    the whole run's: part k's record numbers move on by firsts[k], its
    failure ids by the failures before it; parts not `detailed` add only
    their counts and summaries.  `whole` gives run information items of the
    whole run; the range is that of a run over `total_lines` lines."""
    identifiers = ", ".join("id%d, id%dval" % (n, n) for n in range(40)) + ", errcount"
    db = sqlite3.connect(paths[0], isolation_level=None)
    try:
        db.execute("PRAGMA journal_mode = OFF")
        db.execute("PRAGMA synchronous = OFF")

        def value(schema: str, key: str) -> int:
            row = db.execute("SELECT value FROM %s.editrun WHERE key = ?" % schema,
                             (key,)).fetchone()
            return int(row[0]) if row and row[0] not in (None, "") else 0

        def has_problems(schema: str) -> bool:
            return db.execute("SELECT 1 FROM %s.sqlite_master WHERE type = 'table' AND name ="
                              " 'runproblems'" % schema).fetchone() is not None

        problems = has_problems("main")
        sums = {key: value("main", key) for key in _SUMMED}
        offset = db.execute("SELECT coalesce(max(failededitid), 0) FROM editfailures").fetchone()[0]
        for k in range(1, len(paths)):
            db.execute("ATTACH DATABASE ? AS part", (os.fspath(paths[k]),))
            db.execute("BEGIN")
            if has_problems("part") != problems:
                raise QuillarkError("the tables of part %d differ from the first part's" % (k + 1))
            if detailed[k]:
                r = firsts[k]
                db.execute("INSERT INTO main.errorrecs SELECT recnum + ?, %s FROM part.errorrecs"
                           " ORDER BY rowid" % identifiers, (r,))
                db.execute("INSERT INTO main.editfailures SELECT failededitid + ?, recnum + ?,"
                           " editname FROM part.editfailures ORDER BY rowid", (offset, r))
                db.execute("INSERT INTO main.editfields SELECT failededitid + ?, field_title,"
                           " field_value, field_column_num, data_type, field_Number FROM"
                           " part.editfields ORDER BY rowid", (offset,))
                db.execute("INSERT INTO main.editerrors SELECT msgnum, failededitid + ?, msg,"
                           " msg_type FROM part.editerrors ORDER BY rowid", (offset,))
                offset += db.execute("SELECT coalesce(max(failededitid), 0) FROM"
                                     " part.editfailures").fetchone()[0]
            names = [list(db.execute("SELECT editname FROM %s.editsummaries ORDER BY rowid"
                                     % s)) for s in ("main", "part")]
            if names[0] != names[1]:
                raise QuillarkError("the edit summaries of part %d differ from the first part's"
                                    % (k + 1))
            db.execute("UPDATE main.editsummaries SET " + ", ".join(
                "%s = %s + (SELECT p.%s FROM part.editsummaries p WHERE p.rowid ="
                " main.editsummaries.rowid)" % (c, c, c) for c in _COUNTS))
            if problems:
                # A problem of the set-up or the end is met once by every
                # part, where the whole run meets it once: only the record
                # loop's are summed.
                db.execute("UPDATE main.runproblems SET occurrences = occurrences + (SELECT"
                           " p.occurrences FROM part.runproblems p WHERE p.problem ="
                           " main.runproblems.problem AND p.firstrecnum IS NOT NULL) WHERE"
                           " EXISTS (SELECT 1 FROM part.runproblems p WHERE p.problem ="
                           " main.runproblems.problem AND p.firstrecnum IS NOT NULL)")
                db.execute("INSERT INTO main.runproblems SELECT (SELECT coalesce(max(problemnum),"
                           " 0) FROM main.runproblems) + row_number() OVER (ORDER BY"
                           " p.problemnum), p.problem, p.occurrences, p.firstrecnum + ? FROM"
                           " part.runproblems p WHERE NOT EXISTS (SELECT 1 FROM main.runproblems"
                           " q WHERE q.problem = p.problem) ORDER BY p.problemnum",
                           (firsts[k],))
            for key in _SUMMED:
                sums[key] += value("part", key)
            db.execute("COMMIT")
            db.execute("DETACH DATABASE part")
        db.execute("PRAGMA synchronous = FULL")
        db.execute("BEGIN")
        ended = time.time()
        started = time.mktime(time.strptime(whole["Start of run"], "%m/%d/%Y %H:%M:%S"))
        records_in_file = int(whole["Records in File"])
        last = total_lines - 1
        items = dict(whole)
        items["Range processed"] = "%d - %d" % (1 + min(0, records_in_file - 1),
                                                1 + min(last, records_in_file - 1))
        items["End of run"] = time.strftime("%m/%d/%Y %H:%M:%S", time.localtime(ended))
        items["Elapsed time"] = _elapsed(int(ended - started))
        items.update({key: str(sums[key]) for key in _SUMMED})
        for key, text in items.items():
            db.execute("UPDATE main.editrun SET value = ? WHERE key = ?", (text, key))
        db.execute("COMMIT")
    finally:
        db.close()


def _elapsed(seconds: int) -> str:
    days, rest = divmod(max(seconds, 0), 86400)
    hours, rest = divmod(rest, 3600)
    minutes, secs = divmod(rest, 60)
    clock = "%02dh:%02dm:%02ds" % (hours, minutes, secs)
    return "%dd, %s" % (days, clock) if days else clock
