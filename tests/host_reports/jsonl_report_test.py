"""quillark report --format jsonl, read back by Python's json module: every
object matches the database rows it came from, in report order; the closing
object carries the run information and the summary counts; bytes that are
not UTF-8 survive as escapes and the file itself is valid UTF-8.

Usage: jsonl_report_test.py BIN_DIR (the folder holding quillark and its
libraries)."""
import json
import os
import re
import sqlite3
import sys
import unittest

import host_reports


# How expected_export reads texts (--encoding) and how many texts "auto"
# read as Windows-1252.
READ = {"encoding": "auto", "converted": 0}


def decoded(value):
    """A database text as the export writes it: in the encoding of READ,
    bytes it does not map as the surrogates that "surrogateescape" turns
    back into them."""
    if value is None:
        return ""
    if isinstance(value, int):
        return str(value)
    value = value.split(b"\0")[0]
    encoding = READ["encoding"]
    if encoding == "auto":
        try:
            return value.decode("utf-8")
        except UnicodeDecodeError:
            READ["converted"] += 1
            encoding = "cp1252"
    return value.decode({"utf-8": "utf-8", "windows-1252": "cp1252", "cp1252": "cp1252",
                         "latin-1": "latin-1"}[encoding], "surrogateescape")


def number_text(value):
    text = decoded(value)
    if text.isdigit() and len(text) <= 15 and not (len(text) > 1 and text[0] == "0"):
        return int(text)
    return text


def split_display(display):
    edit = {"tag": "", "name": display, "qualifier": ""}
    q = display.rfind(" [")
    if display.endswith("]") and q >= 2 and display[q - 1] == "]":
        t = display.rfind(" [", 0, q)
        if t >= 0:
            edit = {"tag": display[t + 2:q - 1], "name": display[:t],
                    "qualifier": display[q + 2:-1]}
    return edit


def expected_export(path, encoding="auto"):
    """The objects the export must hold, built from the tables directly."""
    READ.update(encoding=encoding, converted=0)
    db = sqlite3.connect(path)
    db.text_factory = bytes
    sort = db.execute("SELECT * FROM sortedrecidentifiers").fetchone()
    identifiers = min(int(sort[0]), 40) if sort else 0
    columns = [decoded(c) for c in sort[2:2 + min(int(sort[1]), 5)]] if sort else []
    columns = [c for c in columns if c in ["id%dval" % n for n in range(40)]]
    query = "SELECT * FROM errorrecs" + (" ORDER BY " + ",".join(columns) if columns else "")
    objects, types = [], {}
    records = [(rec[0], {decoded(rec[2 * i + 1]): decoded(rec[2 * i + 2])
                         for i in range(identifiers)}) for rec in db.execute(query)]
    # Then the records with failed edits but no record row (only warnings),
    # by record number, their identifiers not stored.
    records += [(recnum, None) for (recnum,) in db.execute(
        "SELECT DISTINCT recnum FROM editfailures WHERE recnum NOT IN "
        "(SELECT recnum FROM errorrecs) ORDER BY recnum")]
    for recnum, ids in records:
        for failure_id, name in db.execute(
                "SELECT failededitid, editname FROM editfailures WHERE recnum = ? ORDER BY rowid",
                (recnum,)).fetchall():
            messages = [{"type": decoded(t), "text": decoded(m)} for m, t in db.execute(
                "SELECT msg, msg_type FROM editerrors WHERE failededitid = ? ORDER BY rowid",
                (failure_id,))]
            for m in messages:
                types[m["type"]] = types.get(m["type"], 0) + 1
            fields = [{"title": decoded(t), "value": decoded(v), "type": decoded(k),
                       "number": number_text(n), "column": number_text(c)}
                      for t, v, c, k, n in db.execute(
                          "SELECT field_title, field_value, field_column_num, data_type, "
                          "field_Number FROM editfields WHERE failededitid = ? ORDER BY rowid",
                          (failure_id,))]
            objects.append({"kind": "failure", "record": recnum + 1, "identifiers": ids,
                            "edit": split_display(decoded(name)), "messages": messages,
                            "fields": fields})
    edits = {}
    for row in db.execute("SELECT * FROM editsummaries"):
        e = edits.setdefault(row[0], [0] * 5 + [False] * 3)
        for i in range(5):
            e[i] += row[1 + i]
        for i in range(3):
            e[5 + i] = e[5 + i] or row[6 + i] != 0
    summary = {
        "kind": "summary",
        "run": [[decoded(k), decoded(v)] for k, v in db.execute("SELECT * FROM editrun")],
        "records": len(records), "failures": len(objects), "messages": types,
        "edits": [{"edit": split_display(decoded(name)), "error_records": e[0],
                   "error_messages": e[3], "warning_records": e[1], "warning_messages": e[4],
                   "skips": e[2], "skipped": e[5], "suppressed": e[6], "syntax_error": e[7]}
                  for name, e in sorted(edits.items())],
    }
    problems = []
    if db.execute("SELECT 1 FROM sqlite_master WHERE name = 'runproblems'").fetchone():
        problems = [{"text": decoded(t), "occurrences": n,
                     "first_record": None if first is None else first + 1}
                    for t, n, first in db.execute(
                        "SELECT problem, occurrences, firstrecnum FROM runproblems "
                        "ORDER BY problemnum")]
    db.close()
    summary["encoding"] = (encoding if encoding != "auto" else
                           "utf-8, other texts windows-1252" if READ["converted"] else "utf-8")
    return objects + ([{"kind": "problems", "problems": problems}] if problems else []) + [summary]


class JsonLinesTest(host_reports.ReportTestCase):
    def export(self, database, *options):
        out = os.path.join(self.work.path, "out.jsonl")
        self.work.run("report", database, "--format", "jsonl", "--report", out, *options)
        with open(out, "rb") as f:
            raw = f.read()
        text = raw.decode("utf-8")  # strict: the file is valid UTF-8
        self.assertTrue(text.endswith("\n"))
        self.assertNotIn("\r", text)
        return raw, [json.loads(line) for line in text.splitlines()]

    def test_every_object_matches_the_demo_database(self):
        raw, objects = self.export(self.demo)
        expected = expected_export(self.demo)
        self.assertGreater(len(expected), 100)
        self.assertEqual(len(expected), len(objects))
        for want, got in zip(expected, objects):
            self.assertEqual(want, got)
        # Standard output gets the same bytes.
        piped = self.work.run("report", self.demo, "--format", "jsonl", "--report", "-")
        self.assertEqual(raw, piped.stdout)

    def test_every_failed_edit_of_the_demo_once_and_totals_agree(self):
        # A record with only warnings has no errorrecs row; its failed edits
        # are there all the same, and the totals agree with the tables.
        _, objects = self.export(self.demo)
        failures = [o for o in objects if o["kind"] == "failure"]
        summary = objects[-1]
        db = sqlite3.connect(self.demo)
        rows = db.execute("SELECT recnum, editname FROM editfailures").fetchall()
        unnamed = db.execute("SELECT count(DISTINCT recnum) FROM editfailures WHERE recnum NOT IN "
                             "(SELECT recnum FROM errorrecs)").fetchone()[0]
        types = dict(db.execute("SELECT msg_type, count(*) FROM editerrors GROUP BY msg_type"))
        db.close()
        self.assertGreater(unnamed, 0, "the demo has records with only warnings")
        got = sorted((o["record"] - 1, "%s [%s] [%s]" % (o["edit"]["name"], o["edit"]["tag"],
                                                         o["edit"]["qualifier"]))
                     for o in failures)
        self.assertEqual(sorted(rows), got)
        self.assertEqual(unnamed, len({o["record"] for o in failures if o["identifiers"] is None}))
        self.assertEqual(len({r for r, _ in rows}), summary["records"])
        self.assertEqual(len(rows), summary["failures"])
        self.assertEqual(types, summary["messages"])
        self.assertEqual(types["E"], sum(e["error_messages"] for e in summary["edits"]))
        self.assertEqual(types["W"], sum(e["warning_messages"] for e in summary["edits"]))

    def test_texts_in_their_own_encoding(self):
        # By default a text that is not UTF-8 is read as Windows-1252; each
        # encoding named keeps the bytes it cannot map as escapes.
        for encoding, value in [
                (None, "M\u00fcller \u20ac\u00e2\u201a"),
                ("windows-1252", "M\u00fcller \u20ac\u00e2\u201a"),
                ("latin-1", "M\u00fcller \u0080\u00e2\u0082"),
                ("utf-8", "M\udcfcller \udc80\udce2\udc82")]:
            options = ["--encoding", encoding] if encoding else []
            raw, objects = self.export(self.hostile, *options)
            self.assertEqual(expected_export(self.hostile, encoding or "auto"), objects, encoding)
            self.assertEqual(value, objects[0]["fields"][0]["value"], encoding)
            self.assertEqual(encoding or "utf-8, other texts windows-1252",
                             objects[-1]["encoding"])
        # Undefined in Windows-1252: kept as the bytes they are.
        path = os.path.join(self.work.path, "undefined.db")
        host_reports.build_hostile_database(path)
        db = sqlite3.connect(path)
        db.execute("UPDATE editfields SET field_value = CAST(? AS TEXT) WHERE field_title = 'Code'",
                   (sqlite3.Binary(b"\x81\x8d\x8f\x90\x9d \xe9"),))
        db.commit()
        db.close()
        raw, objects = self.export(path)
        self.assertIn(b'"value":"\\udc81\\udc8d\\udc8f\\udc90\\udc9d \xc3\xa9"', raw)
        # Valid UTF-8 stays so under "auto"; the demo's texts are all UTF-8.
        _, objects = self.export(self.demo)
        self.assertEqual("utf-8", objects[-1]["encoding"])
        for args in [("--format", "jsonl", "--encoding", "ebcdic"),
                     ("--format", "text", "--encoding", "utf-8"),
                     ("--format", "jsonl", "--metafile", "x.meta")]:
            result = self.work.run("report", self.demo, *args, check=False)
            self.assertEqual(64, result.returncode, (args, result.stderr))
            self.assertIn(args[2].encode(), result.stderr, args)

    def test_a_metafile_that_cannot_be_read_is_named(self):
        page = os.path.join(self.work.path, "m.html")
        for metafile, reason in [(os.path.join(self.work.path, "none.meta"),
                                  b"unable to open database file"),
                                 (self.hostile, b"no such table: EE_Edits")]:
            result = self.work.run("report", self.hostile, "--format", "html", "--report", page,
                                   "--metafile", metafile, check=False)
            self.assertEqual(6, result.returncode, result.stderr)
            self.assertIn(b"cannot read the edits of the metafile " + metafile.encode() + b": " +
                          reason, result.stderr)
        meta = os.path.join(self.work.path, "demo", "personnel.meta")
        with open(meta, "rb") as f:
            before = f.read()
        result = self.work.run("report", self.demo, "--format", "html", "--report", meta,
                               "--metafile", meta, check=False)
        self.assertNotEqual(0, result.returncode)
        with open(meta, "rb") as f:
            self.assertEqual(before, f.read(), "the metafile is never written over")

    def test_bytes_that_are_not_utf8_survive_as_escapes(self):
        raw, objects = self.export(self.hostile, "--encoding", "utf-8")
        self.assertEqual(expected_export(self.hostile, "utf-8"), objects)
        value = objects[0]["fields"][0]["value"]
        self.assertEqual(host_reports.NON_UTF8_VALUE, value.encode("utf-8", "surrogateescape"))
        self.assertIn(b'"value":"M\\udcfcller \\udc80\\udce2\\udc82"', raw)
        self.assertEqual(host_reports.HOSTILE_MESSAGE, objects[0]["messages"][0]["text"])
        self.assertEqual({"tag": "X1", "name": "Bad <b>edit</b>", "qualifier": "Q"},
                         objects[0]["edit"])
        self.assertEqual({"E": 1, "W": 1, "M": 1, "X": 1}, objects[-1]["messages"])

    def test_run_problems_come_before_the_closing_object(self):
        raw, _ = self.export(self.hostile)
        empty = self.copy_with_problems("empty-problems.db", [])
        self.assertEqual(raw, self.export(empty)[0], "an empty table changes nothing")
        problems = [(1, "Edit set NOPE could not be loaded.", 3000, None),
                    (2, "Record 7 <b>cut</b>", 1, 6)]
        raw, objects = self.export(self.copy_with_problems("problems.db", problems))
        self.assertEqual(expected_export(self.work.path + "/problems.db"), objects)
        self.assertEqual({"kind": "problems", "problems": [
            {"text": "Edit set NOPE could not be loaded.", "occurrences": 3000,
             "first_record": None},
            {"text": "Record 7 <b>cut</b>", "occurrences": 1, "first_record": 7}]}, objects[-2])
        self.assertEqual("summary", objects[-1]["kind"])

    def copy_with_problems(self, name, rows):
        path = os.path.join(self.work.path, name)
        with open(self.hostile, "rb") as source, open(path, "wb") as copy:
            copy.write(source.read())
        db = sqlite3.connect(path)
        db.execute("CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, "
                   "occurrences INTEGER, firstrecnum INTEGER );")
        db.executemany("INSERT INTO runproblems VALUES (?, ?, ?, ?)", rows)
        db.commit()
        db.close()
        return path

    def test_the_largest_ranges_of_the_options(self):
        # int arithmetic on these overflowed (the sanitizer build aborts).
        for options, records, shown in [
                (["--last-error", "2147483647"], [1, 5, 10], "1 to 2147483648"),
                (["--first-error", "2147483647"], [], "2147483648 to the last"),
                (["--first-error", "2", "--last-error", "2147483647"], [10], "3 to 2147483648")]:
            _, objects = self.export(self.hostile, *options)
            self.assertEqual(records, [o["record"] for o in objects if o["kind"] == "failure"],
                             options)
            page = os.path.join(self.work.path, "range.html")
            self.work.run("report", self.hostile, "--format", "html", "--report", page, *options)
            with open(page, encoding="utf-8") as f:
                row = re.search(r"Records shown</th><td>([^<]*)<", f.read())
            self.assertEqual(shown, row and row.group(1), options)

    def test_record_range_of_the_report_options(self):
        _, objects = self.export(self.hostile, "--first-error", "1", "--last-error", "1")
        self.assertEqual([5], [o["record"] for o in objects if o["kind"] == "failure"])
        self.assertEqual(1, objects[-1]["records"])

    def test_a_database_another_process_holds_locked_is_named_so(self):
        holder = sqlite3.connect(self.hostile, isolation_level=None)
        holder.execute("BEGIN EXCLUSIVE")
        try:
            for kind in ("jsonl", "html"):
                result = self.work.run("report", self.hostile, "--format", kind, "--report",
                                       os.path.join(self.work.path, "locked." + kind), check=False)
                self.assertEqual(6, result.returncode, result.stderr)
                self.assertIn(("cannot open the error database %s: database is locked"
                               % self.hostile).encode(), result.stderr)
        finally:
            holder.execute("ROLLBACK")
            holder.close()

    def test_unreadable_database_and_unwritable_file_are_named(self):
        missing = os.path.join(self.work.path, "missing.db")
        result = self.work.run("report", missing, "--format", "jsonl", "--report", "x.jsonl",
                               check=False)
        self.assertEqual(6, result.returncode)
        self.assertIn(missing.encode(), result.stderr)
        bad = os.path.join(self.work.path, "no-such-folder", "x.jsonl")
        result = self.work.run("report", self.demo, "--format", "jsonl", "--report", bad,
                               check=False)
        self.assertEqual(6, result.returncode)
        self.assertIn(("cannot create " + bad).encode(), result.stderr)


if __name__ == "__main__":
    host_reports.BIN_DIR = sys.argv.pop(1)
    unittest.main()
