"""Fixtures of the binding's tests: the library under test and the demo's
files.  A run keeps its error database and run log in its run folder, by
default the current directory: the tests' own folder."""
import os
import shutil
import subprocess
from pathlib import Path

import pytest

import quillark

LIBRARY = os.environ.get("QUILLARK_LIBRARY", "")
CLI = os.environ.get("QUILLARK_CLI", "")


@pytest.fixture(scope="session", autouse=True)
def isolated():
    if not LIBRARY or not CLI:
        pytest.exit("QUILLARK_LIBRARY and QUILLARK_CLI name the library and the program",
                    returncode=2)


@pytest.fixture()
def lib():
    with quillark.Library(LIBRARY) as library:
        yield library


class Demo:
    """The demo's metafile, data, reports and a copy of its error database."""

    def __init__(self, folder: Path):
        self.folder = folder
        self.metafile = folder / "personnel.meta"
        self.data = folder / "personnel.dat"
        self.csv = folder / "personnel_report.csv"
        self.database = folder / "demo.db"


@pytest.fixture(scope="session")
def demo(tmp_path_factory):
    folder = tmp_path_factory.mktemp("demo")
    done = subprocess.run([CLI, "demo", "--records", "1200", "--error-rate", "0.2", "--dir",
                           str(folder), "--quiet"], capture_output=True)
    assert done.returncode == 0, done.stderr
    result = dict(l.split(": ", 1) for l in done.stdout.decode().splitlines() if ": " in l)
    shutil.copy(result["Error database"], folder / "demo.db")
    return Demo(folder)


@pytest.fixture(scope="session")
def large(demo):
    """A data file long enough to be halted while it runs."""
    path = demo.folder / "large.dat"
    path.write_bytes(demo.data.read_bytes() * 300)
    return path


def demo_run(demo, **more):
    arguments = dict(metafile=demo.metafile, layout="PERSONNEL", data=demo.data,
                     edit_sets=["PERS_CORE", "PERS_AUDIT"], identifiers=[1, 2, 3], sort=[2, 1])
    arguments.update(more)
    return arguments
