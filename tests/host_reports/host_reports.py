"""What the tests of the HTML and JSON Lines reports share: the quillark
command line run from a folder of its own (so that its error database lands
there, away from every other test), the demo's error database, and a small
hostile error database whose texts hold markup and bytes that are not UTF-8.
"""
import os
import shutil
import sqlite3
import subprocess
import tempfile
import unittest


SCHEMA = [
    "CREATE TABLE editrun( key TEXT, value TEXT );",
    "CREATE TABLE errorrecs( recnum INTEGER, "
    + "".join("id%d TEXT, id%dval TEXT, " % (n, n) for n in range(40))
    + "errcount INTEGER );",
    "CREATE TABLE sortedrecidentifiers(numrecidentifiers, numsortedidentfiers, "
    "sortedid0 TEXT, sortedid1 TEXT, sortedid2 TEXT, sortedid3 TEXT, sortedid4 TEXT );",
    "CREATE TABLE editfailures( failededitid INTEGER, recnum INTEGER, editname TEXT );",
    "CREATE INDEX editfailidx ON editfailures( recnum );",
    "CREATE TABLE editfields( failededitid INTEGER, field_title TEXT, field_value TEXT, "
    "field_column_num TEXT, data_type TEXT, field_Number TEXT);",
    "CREATE INDEX fieldidx ON editfields( failededitid );",
    "CREATE TABLE editerrors( msgnum INTEGER, failededitid INTEGER, msg TEXT, msg_type TEXT );",
    "CREATE INDEX erroridx ON editerrors( failededitid );",
    "CREATE TABLE editsummaries (editname TEXT, errors INT, warns INT, skips INT, "
    "error_messages INT, warning_messages INT, skipped INT, suppressed INT, syntax_error INT );",
]

HOSTILE_MESSAGE = "<script>window.qkPwned = 1</script><img src=x onerror=\"window.qkPwned = 2\">"
# Latin-1 bytes, a lone continuation byte and a cut-off sequence.
NON_UTF8_VALUE = b"M\xfcller \x80\xe2\x82"

# The folder of the command line under test and that of the sample
# metafiles, set by the test program.
BIN_DIR = None
SAMPLES_DIR = None


class Workspace:
    """A temporary folder holding a copy of the command line and the shared
    libraries beside it; removed by close()."""

    def __init__(self, bin_dir):
        self.path = tempfile.mkdtemp(prefix="quillark-reports-")
        self.bin_dir = bin_dir
        for name in os.listdir(bin_dir):
            if name == "quillark" or (name.startswith("lib") and name.endswith(".so")):
                shutil.copy2(os.path.join(bin_dir, name), self.path)
        self.program = os.path.join(self.path, "quillark")

    def run(self, *args, check=True):
        """Runs the copy of quillark here."""
        return self.run_tool(self.program, *args, check=check)

    def run_tool(self, program, *args, check=True):
        """Runs `program` (a path, or the name of a program of BIN_DIR) here."""
        if os.sep not in program:
            program = os.path.join(self.bin_dir, program)
        # Under AddressSanitizer dlopen does not honour the program's RUNPATH.
        env = dict(os.environ, LD_LIBRARY_PATH=self.path)
        result = subprocess.run([program, *args], cwd=self.path, capture_output=True,
                                timeout=600, env=env)
        if check and result.returncode != 0:
            raise AssertionError("%s %s exited %d: %s" % (
                program, " ".join(args), result.returncode, result.stderr.decode("utf-8", "replace")))
        return result

    def demo_database(self, records=3000):
        """Runs the demo here and returns a copy of the error database it left."""
        demo = os.path.join(self.path, "demo")
        self.run("demo", "--records", str(records), "--dir", demo)
        copy = os.path.join(self.path, "demo.db")
        # The demo keeps its run's files in its folder.
        shutil.copy2(os.path.join(demo, "ORVEN Databases", "errors.db"), copy)
        return copy

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


def text(value):
    """A value stored as TEXT whatever its bytes."""
    return value if isinstance(value, str) else sqlite3.Binary(value)


def build_hostile_database(path):
    """An error database of three records whose texts a report must not
    trust: markup in a message and an edit name, bytes that are not UTF-8."""
    db = sqlite3.connect(path)
    for statement in SCHEMA:
        db.execute(statement)
    db.execute("INSERT INTO sortedrecidentifiers VALUES (1, 0, '', '', '', '', '')")
    rows = [
        (0, "00001", "Bad <b>edit</b> [X1] [Q]", [(HOSTILE_MESSAGE, "E")],
         [("Name", NON_UTF8_VALUE, "A", "2")]),
        (4, "00005", "Plain edit [X2] [Q]", [("Plain & simple", "W")],
         [("Name", "O'NEIL \"Jr\"", "A", "2"), ("Code", "\u00e9t\u00e9 \u2028x", "N", "3")]),
        (9, "00010", "Plain edit [X2] [Q]", [("Another", "M"), ("Odd type", "X")], []),
    ]
    failure_id = 0
    for recnum, identifier, edit, messages, fields in rows:
        cells = ["", ""] * 40
        cells[0:2] = ["Employee <Id>", identifier]
        db.execute("INSERT INTO errorrecs VALUES (?, %s, 1)" % ",".join(["?"] * 80),
                   [recnum] + cells)
        failure_id += 1
        db.execute("INSERT INTO editfailures VALUES (?, ?, ?)", (failure_id, recnum, edit))
        for message, kind in messages:
            db.execute("INSERT INTO editerrors VALUES (0, ?, ?, ?)", (failure_id, message, kind))
        for title, value, kind, number in fields:
            db.execute("INSERT INTO editfields VALUES (?, ?, CAST(? AS TEXT), '1', ?, ?)",
                       (failure_id, title, text(value), kind, number))
    db.executemany("INSERT INTO editsummaries VALUES (?, ?, ?, 0, ?, ?, 0, 0, 0)", [
        ("Bad <b>edit</b> [X1] [Q]", 1, 0, 1, 0), ("Plain edit [X2] [Q]", 0, 2, 0, 2)])
    db.executemany("INSERT INTO editrun VALUES (?, ?)", [
        ("Start of run", "12/24/2026 01:00:00"), ("Configuration", "<i>config</i>"),
        ("Edit Option", "1"), ("Edit Option", "2")])
    db.commit()
    db.close()


class ReportTestCase(unittest.TestCase):
    """Tests that share one workspace with the demo's error database (demo)
    and the hostile one (hostile)."""

    @classmethod
    def setUpClass(cls):
        cls.work = Workspace(BIN_DIR)
        cls.demo = cls.work.demo_database()
        cls.hostile = os.path.join(cls.work.path, "hostile.db")
        build_hostile_database(cls.hostile)

    @classmethod
    def tearDownClass(cls):
        cls.work.close()
