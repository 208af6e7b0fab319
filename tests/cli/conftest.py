"""Fixtures of the command-line tests: the quillark program (run under wine
for the win32 build) and sample data made by its own demo."""
import os
import shlex
import sqlite3
import subprocess
import sys
from pathlib import Path

import pytest

PROGRAM = os.environ.get("QUILLARK_CLI", "")
RUNNER = shlex.split(os.environ.get("QUILLARK_RUNNER", ""))
ON_WINE = bool(RUNNER)


class Quillark:
    """Runs the program in a folder and hands back what it did."""

    def __init__(self, folder: Path):
        self.folder = folder
        # A run keeps its database in its run folder, by default the current
        # directory: here the folder the program runs in.
        self.database = folder / "ORVEN Databases" / "errors.db"

    def __call__(self, *args, **popen):
        return subprocess.run(RUNNER + [PROGRAM, *map(str, args)], cwd=self.folder,
                              capture_output=True, timeout=600, **popen)

    def popen(self, *args, **popen):
        return subprocess.Popen(RUNNER + [PROGRAM, *map(str, args)], cwd=self.folder, **popen)

    def relative(self, path: Path) -> str:
        return os.path.relpath(path, self.folder)

    def run_args(self, sample, *more):
        return ["run", "--metafile", self.relative(sample.metafile), "--layout", "PERSONNEL",
                "--data", self.relative(sample.data), "--editset", "PERS_CORE", "--editset",
                "PERS_AUDIT", "--id", "1,2,3", "--sort", "2", *more]

    def run_information(self):
        with sqlite3.connect(self.database) as db:
            return dict(db.execute("SELECT key, value FROM editrun"))


@pytest.fixture(scope="session", autouse=True)
def program():
    if not PROGRAM:
        pytest.exit("QUILLARK_CLI names the program under test", returncode=2)


class Sample:
    """A data file with the sample metafile: `metafile` without the edits
    that cannot run (PE23 names a field the layout lacks, PE24 has a syntax
    error), so that a run's exit status says what its records hold;
    `broken_metafile` as the demo writes it."""

    def __init__(self, folder: Path, name: str):
        self.metafile = folder / "sound.meta"
        self.broken_metafile = folder / "personnel.meta"
        self.data = folder / name


def make_sample(tmp_path_factory, name, records, error_rate):
    folder = tmp_path_factory.mktemp(name)
    done = Quillark(folder)("demo", "--records", records, "--error-rate", error_rate,
                            "--dir", ".", "--quiet")
    assert done.returncode == 0, done.stderr
    sound = folder / "sound.meta"
    sound.write_bytes((folder / "personnel.meta").read_bytes())
    with sqlite3.connect(sound) as db:
        db.execute("DELETE FROM EE_EditSetEditsPivot WHERE EditPKey IN "
                   "(SELECT PKey FROM EE_Edits WHERE EditTag IN ('PE23', 'PE24'))")
    db.close()
    return folder


@pytest.fixture(scope="session")
def failing_folder(tmp_path_factory):
    return make_sample(tmp_path_factory, "failing", 1500, 0.2)


@pytest.fixture(scope="session")
def clean_folder(tmp_path_factory):
    return make_sample(tmp_path_factory, "clean", 800, 0)


@pytest.fixture()
def quillark(failing_folder):
    return Quillark(failing_folder)


@pytest.fixture()
def failing(failing_folder):
    return Sample(failing_folder, "personnel.dat")


@pytest.fixture()
def clean(clean_folder):
    return Sample(clean_folder, "personnel.dat")


@pytest.fixture(scope="session")
def large(failing_folder):
    """400,000 records: long enough for a run to be seen in progress."""
    path = failing_folder / "large.dat"
    records = (failing_folder / "personnel.dat").read_bytes()
    assert records.count(b"\n") == 1500
    if not path.exists():
        path.write_bytes(records * 267)
    return Sample(failing_folder, "large.dat")


def lines(data: bytes):
    return data.decode("latin-1").replace("\r\n", "\n").splitlines()


def result_of(output: bytes):
    """The result lines as a dict (label: value)."""
    return dict(line.split(": ", 1) for line in lines(output) if ": " in line
                and not line.startswith(("Start time", "End time")))


linux_only = pytest.mark.skipif(ON_WINE or sys.platform == "win32",
                                reason="signals and pseudo-terminals of POSIX")
