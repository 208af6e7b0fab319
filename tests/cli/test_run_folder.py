"""Where `quillark run` keeps the run log, the lock and the error database
(--run-dir, by default the current directory), what the result names, the
reasons added to the library's messages about those files, and records
read from standard input."""
import fcntl
import os
import shutil
import subprocess

import pytest

from conftest import ON_WINE, PROGRAM, RUNNER, lines, linux_only, result_of

SEP = "\\" if ON_WINE else "/"


def spelt(path):
    """`path` as the program spells an absolute path (under wine the folder
    is on drive Z:)."""
    return "Z:" + str(path).replace("/", "\\") if ON_WINE else str(path)


def run_in(quillark, failing, run_dir, *more):
    args = quillark.run_args(failing, "-q", "--select", "none", *more)
    if run_dir is not None:
        args += ["--run-dir", run_dir]
    return quillark(*args)


def test_the_current_directory_is_the_default_run_folder(quillark, failing):
    beside = os.path.join(os.path.dirname(PROGRAM), "edits_log.txt")
    before = os.stat(beside).st_mtime_ns if os.path.exists(beside) else None
    done = run_in(quillark, failing, None)
    assert done.returncode == 1, done.stderr
    result = result_of(done.stdout)
    assert result["Error database"] == spelt(quillark.folder / "ORVEN Databases" / "errors.db")
    assert result["Run log"] == spelt(quillark.folder / "edits_log.txt")
    assert (quillark.folder / "edits_log.txt").read_bytes().endswith(
        b"Finished writing edits report.")
    # Nothing beside the program.
    assert (os.stat(beside).st_mtime_ns if os.path.exists(beside) else None) == before


def test_run_dir_keeps_the_files_there_and_the_result_names_them(quillark, failing, tmp_path):
    folder = tmp_path / "runs"
    folder.mkdir()
    done = run_in(quillark, failing, quillark.relative(folder) + SEP)
    assert done.returncode == 1, done.stderr
    result = result_of(done.stdout)
    assert result["Error database"] == spelt(folder / "ORVEN Databases" / "errors.db")
    assert result["Run log"] == spelt(folder / "edits_log.txt")
    assert (folder / "ORVEN Databases" / "errors.db").is_file()
    assert (folder / "edits_run.lock").is_file()
    assert (folder / "edits_log.txt").read_bytes().endswith(b"Finished writing edits report.")


def test_a_run_dir_that_does_not_exist_is_refused(quillark, failing, tmp_path):
    missing = tmp_path / "missing"
    done = run_in(quillark, failing, quillark.relative(missing))
    assert done.returncode == 5
    assert lines(done.stderr) == [
        "quillark: the run folder %s is not an existing folder" % spelt(missing)]
    assert done.stdout == b""
    assert not missing.exists()


def test_data_from_standard_input_is_spooled_beside_the_database_and_removed(
        quillark, failing, tmp_path):
    folder = tmp_path / "piped"
    folder.mkdir()
    def run(data, *more, **popen):
        return quillark("run", "--metafile", quillark.relative(failing.metafile), "--layout",
                        "PERSONNEL", "--data", data, "--editset", "PERS_CORE", "-q",
                        "--select", "none", "--run-dir", quillark.relative(folder), *more,
                        **popen)

    with open(failing.data, "rb") as records:
        done = run("-", stdin=records)
    assert done.returncode == 1, done.stderr
    result = result_of(done.stdout)
    assert result["Records checked"] == "1500 of 1500"
    # Only the database is left in its folder.
    assert sorted(os.listdir(folder / "ORVEN Databases")) == ["errors.db"]

    with open(failing.data, "rb") as records:
        in_jobs = run("-", "--jobs", "2", stdin=records)
    assert "quillark: --data - runs as one job" in lines(in_jobs.stderr)
    assert result_of(in_jobs.stdout)["Records checked"] == "1500 of 1500"

    from_file = run(quillark.relative(failing.data))
    assert result_of(from_file.stdout)["Records with errors"] == result["Records with errors"]


def test_files_that_cannot_be_made_are_named_with_the_reason(quillark, failing, tmp_path):
    folder = tmp_path / "blocked"
    (folder / "edits_log.txt").mkdir(parents=True)
    (folder / "ORVEN Databases").write_bytes(b"a file where the folder goes")
    done = run_in(quillark, failing, quillark.relative(folder))
    assert done.returncode == 5
    err = lines(done.stderr)
    log_line = "quillark: Could not open run log. " + spelt(folder / "edits_log.txt") + ": "
    db_line = ("quillark: Could not create error database. "
               + spelt(folder / "ORVEN Databases") + ": ")
    assert len(err) == 2, err
    assert err[0].startswith(log_line) and len(err[0]) > len(log_line), err
    assert err[1].startswith(db_line) and len(err[1]) > len(db_line), err
    if not ON_WINE:
        assert err == [log_line + "Is a directory", db_line + "Not a directory"]
    # The result names no log that was never opened.
    result = result_of(done.stdout)
    assert result["Result"] == "the run failed"
    assert "Run log" not in result and "Error database" not in result


@linux_only
def test_a_busy_run_folder_names_the_lock(quillark, failing, tmp_path):
    folder = tmp_path / "busy"
    folder.mkdir()
    with open(folder / "edits_run.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        done = run_in(quillark, failing, str(folder))
    assert done.returncode == 5
    assert lines(done.stderr) == ["quillark: Another run is using the error database. "
                                  + str(folder / "edits_run.lock") + " is locked by another run"]
    assert "Run log" not in result_of(done.stdout)
    assert not (folder / "edits_log.txt").exists()


def test_an_engine_that_cannot_be_loaded_is_named_with_where_and_why(failing, tmp_path):
    # The program and the library without the engine beside them.
    folder = tmp_path / "engineless"
    folder.mkdir()
    beside = os.path.dirname(PROGRAM)
    for name in os.listdir(beside):
        if name.startswith(("libquillark", "quillark")) and os.path.isfile(
                os.path.join(beside, name)):
            shutil.copy2(os.path.join(beside, name), folder / name)
    program = folder / os.path.basename(PROGRAM)
    done = subprocess.run(RUNNER + [str(program), "run", "--metafile", str(failing.metafile),
                                    "--layout", "PERSONNEL", "--data", str(failing.data),
                                    "--editset", "PERS_CORE", "-q"],
                          cwd=folder, capture_output=True, timeout=600,
                          # The sanitizer build's dlopen needs the folder named.
                          env=dict(os.environ, LD_LIBRARY_PATH=str(folder)))
    assert done.returncode == 5
    err = lines(done.stderr)
    assert len(err) == 1, err
    engine = "ORVEN50.dll" if ON_WINE else "libORVEN50.so"
    check_line = "quillark: cannot load %s: " % engine
    if err[0].startswith(check_line):
        # The command line's own check of the run loaded the engine first,
        # from its search path (where the build gives it none: wine, the
        # sanitizer build), and says why it cannot.
        assert len(err[0]) > len(check_line), err
    else:
        library = str(folder / "libquillark.so")
        assert err[0] == ("quillark: Failure to load library libORVEN50.so (looked beside "
                          + library + ": " + str(folder / "libORVEN50.so")
                          + ": cannot open shared object file: No such file or directory)")
