"""Where the binding's runs keep their files (run_folder=, by default the
current directory), the reasons added to the library's messages about
them and about the engine, the version, and the binding's types."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import quillark
from conftest import LIBRARY, demo_run
from quillark import QuillarkError, RunStatus

PYTHON_FOLDER = Path(__file__).resolve().parents[2] / "python"


def test_a_run_keeps_its_files_in_the_run_folder(lib, demo, tmp_path):
    folder = tmp_path / "runs"
    folder.mkdir()
    done = lib.run(**demo_run(demo, select="none"), run_folder=folder)
    assert done.status == RunStatus.FINISHED, done.messages
    assert lib.run_folder == folder
    assert lib.error_database == folder / "ORVEN Databases" / "errors.db"
    assert lib.run_log == folder / "edits_log.txt"
    assert lib.run_log.read_bytes().endswith(b"Finished writing edits report.")
    assert sum(1 for _ in quillark.failures(lib.error_database)) > 0


def test_the_current_directory_is_the_default(lib, demo, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    done = lib.run(**demo_run(demo, select="none"))
    assert done.status == RunStatus.FINISHED, done.messages
    assert lib.error_database == tmp_path / "ORVEN Databases" / "errors.db"
    assert lib.error_database.is_file()


def test_a_missing_run_folder_is_refused_before_the_run(lib, demo, tmp_path):
    with pytest.raises(QuillarkError) as refused:
        lib.run(**demo_run(demo), run_folder=tmp_path / "missing")
    assert refused.value.messages == [
        "Run folder is not an existing folder: %s" % (tmp_path / "missing")]
    assert lib.status() == RunStatus.IDLE


def test_files_that_cannot_be_made_are_named_with_the_reason(lib, demo, tmp_path):
    folder = tmp_path / "blocked"
    (folder / "edits_log.txt").mkdir(parents=True)
    (folder / "ORVEN Databases").write_bytes(b"a file where the folder goes")
    done = lib.run(**demo_run(demo, select="none"), run_folder=folder)
    assert done.status == RunStatus.FAILED
    assert done.messages == [
        "Could not open run log. %s: Is a directory" % (folder / "edits_log.txt"),
        "Could not create error database. %s: Not a directory" % (folder / "ORVEN Databases")]


def test_an_engine_that_cannot_be_loaded_says_where_and_why(tmp_path):
    beside = Path(LIBRARY).parent
    for name in ("libquillark.so", "libquillark_sqlite3.so"):
        shutil.copy2(beside / name, tmp_path / name)
    # A process of its own: an engine of that name already loaded here
    # would be the one the library gets.
    script = ("import quillark, sys\n"
              "try:\n"
              "    quillark.Library(sys.argv[1])\n"
              "except quillark.QuillarkError as e:\n"
              "    print('\\n'.join(e.messages))\n")
    done = subprocess.run([sys.executable, "-c", script, str(tmp_path / "libquillark.so")],
                          capture_output=True, text=True, cwd=tmp_path,
                          env=dict(os.environ, PYTHONPATH=str(PYTHON_FOLDER)))
    engine = tmp_path / "libORVEN50.so"
    assert done.stdout.splitlines() == [
        "Failure to load library libORVEN50.so (looked beside %s: %s: cannot open shared "
        "object file: No such file or directory)" % (tmp_path / "libquillark.so", engine)], \
        done.stderr


def test_the_version_is_the_librarys(lib):
    assert quillark.__version__ == lib.version


def test_the_binding_is_clean_under_mypy_strict(tmp_path):
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--cache-dir",
                           str(tmp_path / "cache"), "quillark"], cwd=PYTHON_FOLDER,
                          capture_output=True, text=True)
    if "No module named mypy" in done.stderr:
        pytest.skip("mypy is not installed (scripts/setup installs python3-mypy)")
    assert done.returncode == 0, done.stdout + done.stderr
