"""The quillark program's check command as a user meets it: the findings of
the sample metafile (its one error, warnings and notes, and the set without
the error passing), a table of broken edits each with its severity, place,
excerpt and exit code, the JSON output read back by Python's json and
matching the text one finding for one, --strict, --data, and the exit codes
of a refused metafile (the engine's reason, from run too) and a usage error.

Usage: check_command_test.py BIN_DIR SAMPLES_DIR"""
import json
import os
import sys
import unittest

import host_reports

# A layout L with fields A (columns 1-3) and Sex (4), and the set S holding
# one edit X1 with the logic given.
ONE_EDIT_SQL = """
CREATE TABLE EE_MetafileInfo(Key TEXT PRIMARY KEY, Value TEXT);
CREATE TABLE EE_Agencies(PKey INTEGER PRIMARY KEY, AdminCode TEXT, AgencyName TEXT);
CREATE TABLE EE_Layouts(PKey INTEGER PRIMARY KEY, LayoutTag TEXT, LayoutName TEXT,
                        AgencyPKey INTEGER, RecordLength INTEGER);
CREATE TABLE EE_Fields(PKey INTEGER PRIMARY KEY, FieldNumber INTEGER, FieldName TEXT,
                       DisplayName TEXT, DataType TEXT, FieldLength INTEGER);
CREATE TABLE EE_LayoutFieldsPivot(LayoutPKey INTEGER, FieldPKey INTEGER, StartPos INTEGER);
CREATE TABLE EE_EditSets(PKey INTEGER PRIMARY KEY, EditSetTag TEXT, EditSetName TEXT,
                         AgencyPKey INTEGER);
CREATE TABLE EE_Edits(PKey INTEGER PRIMARY KEY, EditTag TEXT, EditName TEXT,
                      EditQualifier TEXT, Logic TEXT, Description TEXT);
CREATE TABLE EE_EditMessages(PKey INTEGER PRIMARY KEY, EditPKey INTEGER, Seq INTEGER,
                             MessageType TEXT, MessageText TEXT);
CREATE TABLE EE_EditSetEditsPivot(EditSetPKey INTEGER, EditPKey INTEGER, Seq INTEGER,
                                  Suppressed INTEGER NOT NULL DEFAULT 0);
INSERT INTO EE_MetafileInfo VALUES ('Version', '1'), ('StructureVersion', '5.0');
INSERT INTO EE_Agencies VALUES (1, 'AG', 'Agency');
INSERT INTO EE_Layouts VALUES (1, 'L', 'Layout', 1, 4);
INSERT INTO EE_Fields VALUES (1, 1, 'A', NULL, 'A', 3), (2, 2, 'Sex', NULL, 'A', 1);
INSERT INTO EE_LayoutFieldsPivot VALUES (1, 1, 1), (1, 2, 4);
INSERT INTO EE_EditSets VALUES (1, 'S', 'Set', 1);
INSERT INTO EE_Edits VALUES (1, 'X1', 'Edit one', 'Q', '%s', NULL);
INSERT INTO EE_EditMessages VALUES (1, 1, 1, 'E', 'm');
INSERT INTO EE_EditSetEditsPivot VALUES (1, 1, 1, 0);
"""

# logic, then each finding as (severity, line, column, first words of the
# text, the excerpt's two lines), then the exit code.
BROKEN_EDITS = [
    ("A = 'x'", [], 0),
    ("A = (", [("error", 1, 6, "expected a value", "    A = (\n         ^")], 1),
    ("A = = 1 AND Sex = = 2",
     [("error", 1, 5, "expected a value, found '='", "    A = = 1 AND Sex = = 2\n        ^"),
      ("error", 1, 19, "expected a value, found '='",
       "    A = = 1 AND Sex = = 2\n                      ^")], 1),
    ("(A = 'x' OR Sex = 'M'",
     [("error", 1, 22, "expected ')'", "    (A = 'x' OR Sex = 'M'\n                         ^")], 1),
    ("Sexx = 'M'", [("error", 1, 1, "unknown field 'Sexx'", "    Sexx = 'M'\n    ^")], 1),
    ("UPPR(A) = 'X'", [("error", 1, 1, "unknown function 'UPPR'", "    UPPR(A) = 'X'\n    ^")], 1),
    ("LEN(A, A) > 1",
     [("error", 1, 1, "LEN takes 1 argument, found 2", "    LEN(A, A) > 1\n    ^")], 1),
    ("A = 'x", [("error", 1, 5, "text has no closing quote", "    A = 'x\n        ^")], 1),
    ("A = 'x' OR\n Sex = = 1",
     [("error", 2, 8, "expected a value", "     Sex = = 1\n           ^")], 1),
    ("Sex = 'M' AND Sex = 'F'",
     [("warning", 1, 1, "the logic is always false", "    Sex = 'M' AND Sex = 'F'\n    ^")], 0),
    ("UPPER(Sex) IN ('m', 'f')",
     [("warning", 1, 1, "the logic is always false", "    UPPER(Sex) IN ('m', 'f')\n    ^")], 0),
    ("Sex = 'MALE'",
     [("warning", 1, 1, "the logic is always false", "    Sex = 'MALE'\n    ^")], 0),
]


def text_of(file, finding):
    """The text findings of check, rebuilt from one JSON object."""
    def place(line, column):
        if column is None:
            return ""
        if several_lines:
            return "at line %d, column %d: " % (line, column)
        return "at column %d: " % column
    several_lines = False
    where = finding["set"] + ("/" + finding["edit"] if finding["edit"] else "") \
        if finding["set"] else finding["subject"]
    head = "%s: %s: %s: %s%s" % (file, where, finding["severity"],
                                 place(finding["line"], finding["column"]), finding["text"])
    if finding["table"]:
        head += " [%s%s]" % (finding["table"], " " + finding["key"] if finding["key"] else "")
    return head


class CheckCommandTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = host_reports.Workspace(host_reports.BIN_DIR)
        cls.sample = os.path.join(cls.work.path, "personnel.meta")
        cls.work.run_tool("orven_mkmeta", os.path.join(host_reports.SAMPLES_DIR, "personnel.sql"),
                          cls.sample)

    @classmethod
    def tearDownClass(cls):
        cls.work.close()

    def one_edit(self, logic):
        sql = os.path.join(self.work.path, "one.sql")
        meta = os.path.join(self.work.path, "one.meta")
        with open(sql, "w") as f:
            f.write(ONE_EDIT_SQL % logic.replace("'", "''"))
        if os.path.exists(meta):
            os.remove(meta)
        self.work.run_tool("orven_mkmeta", sql, meta)
        return meta

    def test_sample_has_its_one_error_and_the_everyday_set_passes(self):
        result = self.work.run("check", self.sample, check=False)
        out = result.stdout.decode()
        self.assertEqual(1, result.returncode, out)
        self.assertEqual(b"", result.stderr)
        self.assertTrue(out.endswith("1 error, 2 warnings, 2 notes\n"), out)
        self.assertIn("%s: PERS_AUDIT/PE24: error: at column 41: expected ')' [EE_Edits PKey 17]\n"
                      "    (Department <> \"ADM\" OR VAL(Grade) <= 12\n"
                      "                                            ^\n"
                      "  note: at column 1: this '(' was opened here\n" % self.sample, out)
        self.assertIn("%s: PERS_AUDIT/PE06: note: the edit has no messages" % self.sample, out)

        core = self.work.run("check", "--editset=PERS_CORE", "--layout", "PERSONNEL",
                             self.sample, check=False)
        lines = core.stdout.decode().splitlines()
        self.assertEqual(0, core.returncode, lines)
        self.assertEqual("%s: PERS_CORE/PE23: warning: at column 7: field 'TerminationDate' is "
                         "not in layout PERSONNEL: the edit is skipped there [EE_Edits PKey 16]"
                         % self.sample, lines[0])
        self.assertEqual("0 errors, 1 warning, 0 notes", lines[-1])
        strict = self.work.run("check", "--strict", "--editset", "PERS_CORE", self.sample,
                               check=False)
        self.assertEqual(1, strict.returncode, strict.stdout)

    def test_json_matches_the_text_one_for_one(self):
        text = self.work.run("check", self.sample, check=False).stdout.decode()
        result = self.work.run("check", "--format", "json", self.sample, check=False)
        self.assertEqual(1, result.returncode)
        findings = [json.loads(line) for line in result.stdout.decode().splitlines()]
        heads = [line for line in text.splitlines() if line.startswith(self.sample + ": ")]
        self.assertEqual(heads, [text_of(self.sample, f) for f in findings])
        self.assertEqual(["warning", "note", "warning", "error", "note"],
                         [f["severity"] for f in findings])
        pe24 = findings[3]
        self.assertEqual(("PERS_AUDIT", "PE24", 1, 41, "expected ')'"),
                         (pe24["set"], pe24["edit"], pe24["line"], pe24["column"], pe24["text"]))
        self.assertEqual([{"line": 1, "column": 1, "text": "this '(' was opened here"}],
                         pe24["notes"])
        # The notes of the text are those of the JSON, in order.
        notes = [line[len("  note: "):] for line in text.splitlines() if line.startswith("  note: ")]
        self.assertEqual(notes, ["%s%s" % ("at column %d: " % n["column"] if n["column"] else "",
                                           n["text"]) for f in findings for n in f["notes"]])

    def test_table_of_broken_edits(self):
        for logic, expected, code in BROKEN_EDITS:
            with self.subTest(logic=logic):
                meta = self.one_edit(logic)
                result = self.work.run("check", "--format=json", meta, check=False)
                findings = [json.loads(line) for line in result.stdout.decode().splitlines()]
                self.assertEqual(code, result.returncode, findings)
                self.assertEqual(len(expected), len(findings), findings)
                text = self.work.run("check", meta, check=False).stdout.decode()
                for (severity, line, column, words, excerpt), found in zip(expected, findings):
                    self.assertEqual((severity, line, column),
                                     (found["severity"], found["line"], found["column"]), found)
                    self.assertTrue(found["text"].startswith(words), found["text"])
                    self.assertIn(text_of(meta, found).replace(
                        "at column", "at line %d, column" % line if "\n" in logic else "at column")
                        + "\n" + excerpt + "\n", text)
                self.assertTrue(text.endswith(" notes\n"), text)

    def test_data_file_lines(self):
        data = os.path.join(self.work.path, "lines.dat")
        with open(data, "wb") as f:
            f.write(b"x" * 78 + b"\r\n" + b"x" * 77 + b"\n" + b"x" * 78 + b"\n")
        result = self.work.run("check", "--editset", "PERS_CORE", "--data", data, self.sample,
                               check=False)
        self.assertEqual(0, result.returncode, result.stdout)
        self.assertIn("%s: data %s: warning: 1 of 3 lines is not 78 characters long, the record "
                      "length of layout PERSONNEL: line 2 (77)\n" % (self.sample, data),
                      result.stdout.decode())

    def test_refused_metafile_names_and_usage(self):
        bad = os.path.join(self.work.path, "bad.meta")
        with open(bad, "wb") as f:
            f.write(b"not a metafile")
        result = self.work.run("check", bad, check=False)
        self.assertEqual(5, result.returncode)
        self.assertEqual(b"", result.stdout)
        self.assertEqual("quillark: Could not initialize metafile. The engine says: Metafile %s "
                         "is not an SQLite database (file is not a database)\n" % bad,
                         result.stderr.decode())

        # A run of the same metafile says why, after the library's own text.
        data = os.path.join(self.work.path, "one.dat")
        with open(data, "wb") as f:
            f.write(b"x" * 78 + b"\n")
        run = self.work.run("run", "--metafile", bad, "--layout", "PERSONNEL", "--data", data,
                            "--quiet", check=False)
        self.assertEqual(5, run.returncode)
        self.assertIn("quillark: Could not initialize metafile. The engine says: Metafile %s "
                      "is not an SQLite database (file is not a database)\n" % bad,
                      run.stderr.decode())

        # A set or layout that does not exist is the command's error, not a finding.
        for args, text in ((["--editset", "NOPE"], "Unknown edit set NOPE"),
                           (["--layout", "NOPE"], "Unknown layout NOPE")):
            missing = self.work.run("check", *args, self.sample, check=False)
            self.assertEqual((5, b"", "quillark: %s\n" % text),
                             (missing.returncode, missing.stdout, missing.stderr.decode()))

        for args in ([], ["--format", "xml", self.sample]):
            usage = self.work.run("check", *args, check=False)
            self.assertEqual(64, usage.returncode)
            self.assertEqual(1, len(usage.stderr.decode().splitlines()))
            self.assertIn("check --help", usage.stderr.decode())
        helped = self.work.run("check", "--help", check=False)
        self.assertEqual(0, helped.returncode)
        self.assertIn("FILE: SET/EDIT:", helped.stdout.decode())


if __name__ == "__main__":
    host_reports.BIN_DIR = sys.argv.pop(1)
    host_reports.SAMPLES_DIR = sys.argv.pop(1)
    unittest.main()
