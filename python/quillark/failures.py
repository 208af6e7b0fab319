"""failures(): the failures stored in an error database, one plain record
per failed edit of a record, read with the standard sqlite3 module."""
from __future__ import annotations

import os
import sqlite3
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Dict, Iterator, List, Optional, Sequence, Tuple, Union

PathLike = Union[str, "os.PathLike[str]"]


@dataclass(frozen=True)
class Message:
    type: str  # "E" error, "W" warning, "M" message
    text: str


@dataclass(frozen=True)
class Field:
    title: str
    value: str
    column: str     # as the engine gave it, in decimal
    data_type: str
    number: str     # the field's number in the metafile, in decimal


@dataclass(frozen=True)
class Failure:
    """One failed edit of one record."""

    record: int                   # from 1, as the reports number records
    edit: str                     # "Name [TAG] [QUALIFIER]"
    messages: Tuple[Message, ...]
    fields: Tuple[Field, ...]
    identifiers: Dict[str, str]   # the record's identifier fields, by name, in order


@dataclass(frozen=True)
class Problem:
    """A problem the run met: its text, how often, and the first record it
    came at (from 1, as the reports number records; None outside the
    records)."""

    text: str
    occurrences: int
    first_record: Optional[int]


def problems(db_path: PathLike, *, encoding: str = "utf-8") -> List[Problem]:
    """The problems of the run that made the error database at `db_path`,
    in the order first met: read these before its failures, since a run
    that met problems checked less than it was asked to.  A database made
    before runs kept their problems has none."""
    uri = Path(os.fspath(db_path)).resolve().as_uri() + "?mode=ro"
    db = sqlite3.connect(uri, uri=True)
    db.text_factory = lambda data: data.decode(encoding, "surrogateescape")
    try:
        if db.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                      "lower(name) = 'runproblems'").fetchone() is None:
            return []
        return [Problem(_text(text), int(count or 0), None if first is None else int(first) + 1)
                for text, count, first in db.execute(
                    "SELECT problem, occurrences, firstrecnum FROM runproblems "
                    "ORDER BY problemnum")]
    finally:
        db.close()


def failures(db_path: PathLike, *, encoding: str = "utf-8") -> Iterator[Failure]:
    """The failures of the error database at `db_path`, in the order the run
    stored them.  The file is opened read-only and read as it is iterated,
    so a database of millions of failures needs little memory; texts that
    are not valid in `encoding` come back as surrogate escapes."""
    uri = Path(os.fspath(db_path)).resolve().as_uri() + "?mode=ro"
    db = sqlite3.connect(uri, uri=True)
    db.text_factory = lambda data: data.decode(encoding, "surrogateescape")
    try:
        yield from _read(db)
    finally:
        db.close()


def _grouped(cursor: sqlite3.Cursor) -> Iterator[Tuple[int, List[Tuple[Any, ...]]]]:
    """Rows of a cursor ordered by failededitid, as (failededitid, [rows])."""
    row = cursor.fetchone()
    while row is not None:
        key: int = row[0]
        rows: List[Tuple[Any, ...]] = []
        while row is not None and row[0] == key:
            rows.append(row[1:])
            row = cursor.fetchone()
        yield key, rows


class _Identifiers:
    """The errorrecs rows by record, walked alongside the failures (both go
    up by record); a look-up of its own for a record met out of order."""

    def __init__(self, db: sqlite3.Connection):
        row = db.execute("SELECT numrecidentifiers FROM sortedrecidentifiers").fetchone()
        count = min(int(row[0]), 40) if row and row[0] is not None else 0
        self.columns = "recnum" + "".join(", id%d, id%dval" % (i, i) for i in range(count))
        self.db = db
        self.rows = db.execute("SELECT %s FROM errorrecs ORDER BY recnum" % self.columns)
        self.current = self.rows.fetchone()

    @staticmethod
    def _pairs(row: Sequence[Any]) -> Dict[str, str]:
        return {row[i]: row[i + 1] for i in range(1, len(row), 2)}

    def of(self, recnum: int) -> Dict[str, str]:
        while self.current is not None and self.current[0] < recnum:
            self.current = self.rows.fetchone()
        if self.current is not None and self.current[0] == recnum:
            return self._pairs(self.current)
        row = self.db.execute("SELECT %s FROM errorrecs WHERE recnum = ?" % self.columns,
                              (recnum,)).fetchone()
        return self._pairs(row) if row else {}


def _read(db: sqlite3.Connection) -> Iterator[Failure]:
    identifiers = _Identifiers(db)
    messages = _grouped(db.execute(
        "SELECT failededitid, msg_type, msg FROM editerrors ORDER BY failededitid, rowid"))
    fields = _grouped(db.execute(
        "SELECT failededitid, field_title, field_value, field_column_num, data_type, "
        "field_Number FROM editfields ORDER BY failededitid, rowid"))
    next_messages = next(messages, None)
    next_fields = next(fields, None)
    for failed_edit, recnum, edit in db.execute(
            "SELECT failededitid, recnum, editname FROM editfailures ORDER BY failededitid"):
        while next_messages is not None and next_messages[0] < failed_edit:
            next_messages = next(messages, None)
        while next_fields is not None and next_fields[0] < failed_edit:
            next_fields = next(fields, None)
        own_messages = next_messages[1] if next_messages and next_messages[0] == failed_edit else []
        own_fields = next_fields[1] if next_fields and next_fields[0] == failed_edit else []
        yield Failure(
            record=recnum + 1,
            edit=edit,
            messages=tuple(Message(_text(t), _text(m)) for t, m in own_messages),
            fields=tuple(Field(*(_text(v) for v in f)) for f in own_fields),
            identifiers=identifiers.of(recnum))


def _text(value: Optional[object]) -> str:
    return "" if value is None else str(value)
