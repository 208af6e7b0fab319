"""The command line as scripts and people meet it: exit statuses, the
result, messages, help, usage errors, reports on standard output, progress
and stopping."""
import os
import re
import shutil
import signal
import sqlite3
import subprocess
from pathlib import Path

import pytest

from conftest import ON_WINE, PROGRAM, RUNNER, Sample, lines, linux_only, result_of

VERSION = "1.0.1.45"


def test_exit_status_and_result_say_whether_the_data_passed(quillark, failing, clean):
    passed = quillark(*quillark.run_args(clean, "--quiet"))
    assert passed.returncode == 0, passed.stderr
    result = result_of(passed.stdout)
    assert result["Result"] == "every record passed"
    assert result["Records checked"] == "800 of 800"
    assert result["Records with errors"] == "0"

    failed = quillark(*quillark.run_args(failing, "--quiet"))
    assert failed.returncode == 1, failed.stderr
    result = result_of(failed.stdout)
    info = quillark.run_information()
    assert result["Result"] == info["Total Error Records"] + " records failed edits"
    assert result["Records checked"] == "1500 of 1500"
    assert result["Records with errors"] == info["Total Error Records"]
    assert result["Errors"] == info["Total Error Messages"]
    assert result["Warnings"] == info["Total Warning Messages"]
    assert result["Detailed report"] == "default_report.txt"
    assert result["Summary report"] == "default_report_summary.txt"
    assert result["Error database"].endswith(os.path.join("ORVEN Databases", "errors.db")
                                             if not ON_WINE else "ORVEN Databases\\errors.db")
    assert result["Run log"].endswith("edits_log.txt")
    # Messages and progress go to standard error, the result is the whole
    # of standard output (after the library's own two lines).
    out = lines(failed.stdout)
    assert out[0].startswith("Start time: ") and out[1].startswith("End time: ")
    assert out[2].startswith("Result: ")
    assert b"Result" not in failed.stderr


def test_stop_on_clean_record_has_its_own_status(quillark, failing):
    done = quillark(*quillark.run_args(failing, "--stop-on-clean", "-q"))
    assert done.returncode == 3, done.stderr
    result = result_of(done.stdout)
    assert re.fullmatch(r"stopped at the first record without errors, after \d+ records with"
                        r" errors", result["Result"])
    # The run stored nothing it could report.
    assert "Detailed report" not in result and "Error database" not in result


def test_demo_exits_0_whatever_its_data_holds(quillark, tmp_path):
    done = quillark("demo", "--records", 300, "--error-rate", 0.5, "--dir",
                    quillark.relative(tmp_path / "demo"), "-q")
    assert done.returncode == 0, done.stderr
    result = result_of(done.stdout)
    assert int(result["Records with errors"]) > 0
    sep = "\\" if ON_WINE else "/"
    # Every path as printed names a file that is there: no doubled separator.
    for label in ("Sample metafile", "Detailed report", "Summary report", "CSV export"):
        assert sep + sep not in result[label]
        assert (quillark.folder / result[label].replace("\\", "/")).is_file(), label


def broken_metafile(sample, folder):
    """The sample metafile with one more set, BROKEN, whose every edit fails
    to compile or names a field the layout lacks."""
    path = folder / "broken.meta"
    path.write_bytes(sample.broken_metafile.read_bytes())
    with sqlite3.connect(path) as db:
        db.execute("INSERT INTO EE_EditSets VALUES (9, 'BROKEN', 'Nothing runs', 1)")
        db.execute("INSERT INTO EE_EditSetEditsPivot SELECT 9, PKey, PKey, 0 FROM EE_Edits "
                   "WHERE EditTag IN ('PE23', 'PE24')")
        # REFUSED: a set the engine will not load (a message type it does
        # not know).
        db.execute("INSERT INTO EE_Edits SELECT 99, 'PX', 'Typed', 'X', Logic, NULL "
                   "FROM EE_Edits WHERE EditTag = 'PE01'")
        db.execute("INSERT INTO EE_EditMessages VALUES (99, 99, 1, 'Q', 'Odd type')")
        db.execute("INSERT INTO EE_EditSets VALUES (10, 'REFUSED', 'Not loaded', 1)")
        db.execute("INSERT INTO EE_EditSetEditsPivot VALUES (10, 1, 1, 0), (10, 99, 2, 0)")
    db.close()
    return path


def kept_files(quillark):
    """The bytes of the files every run replaces."""
    files = (quillark.database, quillark.database.parent.parent / "edits_log.txt")
    return {f: f.read_bytes() if f.exists() else None for f in files}


NOT_STARTED = "not started"


@pytest.mark.parametrize("case, metafile, more, code, err, result", [
    ("no edit set", "sound", ["--layout", "PERSONNEL"], 5,
     ["quillark: no edit set named (--editset TAG): the run would check nothing; "
      "'quillark check METAFILE' lists the metafile's edit sets"], NOT_STARTED),
    ("missing edit set", "sound",
     ["--layout", "PERSONNEL", "--editset", "PERS_CORE", "--editset", "NOPE"], 5,
     ["quillark: edit set NOPE cannot be loaded for layout PERSONNEL: Unknown edit set NOPE"],
     NOT_STARTED),
    ("missing layout", "sound",
     ["--layout", "NOLAYOUT", "--editset", "PERS_CORE", "--editset", "PERS_AUDIT"], 5,
     ["quillark: no edit set can be loaded for layout NOLAYOUT: Unknown layout NOLAYOUT"],
     NOT_STARTED),
    ("empty range", "sound", ["--layout", "PERSONNEL", "--editset", "PERS_CORE",
                              "--first", "1500"], 5,
     ["quillark: --first 1500 is past the end of personnel.dat, which holds 1500 records"
      " (0 to 1499)"], NOT_STARTED),
    ("a set the engine refuses", "broken",
     ["--layout", "PERSONNEL", "--editset", "PERS_CORE", "--editset", "REFUSED"], 5,
     ["quillark: edit set REFUSED cannot be loaded for layout PERSONNEL: Edit PX: message type"
      " 'Q' is not E, W or M: Odd type"], NOT_STARTED),
    ("every edit broken", "broken", ["--layout", "PERSONNEL", "--editset", "BROKEN"], 4,
     ["quillark: BROKEN/PE23: warning: at column 7: field 'TerminationDate' is not in layout "
      "PERSONNEL: the edit is skipped there [EE_Edits PKey 16]",
      "quillark: BROKEN/PE24: error: at column 41: expected ')' [EE_Edits PKey 17]"],
     "2 edits did not run (see the messages above)"),
    ("one broken edit", "broken", ["--layout", "PERSONNEL", "--editset", "PERS_CORE"], 4,
     ["quillark: PERS_CORE/PE23: warning: at column 7: field 'TerminationDate' is not in layout "
      "PERSONNEL: the edit is skipped there [EE_Edits PKey 16]"],
     "1 edit did not run (see the messages above)"),
])
def test_a_run_that_would_check_nothing_does_not_start(quillark, failing, case, metafile, more,
                                                       code, err, result):
    meta = failing.metafile if metafile == "sound" else broken_metafile(failing, quillark.folder)
    reports = ["--report", "case_report.txt", "--summary", "case_summary.txt"]
    for name in reports[1::2]:
        (quillark.folder / name).unlink(missing_ok=True)
    before = kept_files(quillark)
    done = quillark("run", "--metafile", quillark.relative(meta), "--data",
                    quillark.relative(failing.data), "--id", "1,2,3", *more, *reports, "-q")
    assert (done.returncode, lines(done.stderr)) == (code, err), (case, done.stdout)
    written = [name for name in reports[1::2] if (quillark.folder / name).exists()]
    if result == NOT_STARTED:
        assert done.stdout == b""
        assert written == [] and kept_files(quillark) == before, case
    else:
        assert result_of(done.stdout)["Result"] == result
        assert written == reports[1::2]
        summary = (quillark.folder / "case_summary.txt").read_bytes()
        assert b"silently skipped due to referencing" in summary
        assert (b"did not run due to syntax errors" in summary) == ("PE24" in err[-1])


@pytest.mark.parametrize("more, wanted", [
    (["--first", "10", "--last", "5"], "--first 10 is after --last 5: the range holds no record"),
    (["--first", "-5"], "--first: '-5' is not a record number (0 or more)"),
    (["--last", "-1"], "--last: '-1' is not a record number (0 or more)"),
    (["--lines", "0"], "--lines: '0' is not a number of lines (1 or more)"),
])
def test_a_range_that_cannot_be_is_a_usage_error(quillark, failing, more, wanted):
    before = kept_files(quillark)
    done = quillark(*quillark.run_args(failing, *more, "-q"))
    assert (done.returncode, lines(done.stderr)) == (
        64, ["quillark: %s; try 'quillark run --help'" % wanted])
    assert kept_files(quillark) == before
    report = quillark("report", quillark.database, "--lines", "-3")
    assert lines(report.stderr) == [
        "quillark: --lines: '-3' is not a number of lines (1 or more); try 'quillark report --help'"]


def test_a_last_record_past_the_end_is_cut_back_and_said(quillark, failing):
    done = quillark(*quillark.run_args(failing, "--first", "1490", "--last", "2147483647",
                                       "--select", "none", "-q"))
    assert done.returncode in (0, 1), done.stderr
    assert lines(done.stderr) == ["quillark: --last 2147483647 is past the end of personnel.dat,"
                                  " which holds 1500 records: the run stops at record 1499"]
    assert result_of(done.stdout)["Records checked"] == "10 of 10"
    assert quillark.run_information()["Range processed"] == "1491 - 1500"


def test_lines_not_as_long_as_the_first_are_warned_of_once(quillark, failing):
    records = (quillark.folder / "personnel.dat").read_bytes().split(b"\n")
    mixed = quillark.folder / "mixed.dat"
    mixed.write_bytes(b"\n".join([records[0], records[1][:60], records[2][:50], records[3]]))
    done = quillark(*quillark.run_args(Sample(quillark.folder, "mixed.dat"), "--select", "none",
                                       "-q"))
    assert done.returncode in (0, 1), done.stderr
    assert lines(done.stderr) == [
        "quillark: line 2 of mixed.dat is 60 characters long, its first line 78: the run counts"
        " the file's records by the first line's length"]


def test_the_demo_writes_fixed_length_records(quillark, failing):
    data = failing.data.read_bytes()
    assert {len(line) for line in data.split(b"\n")[:-1]} == {78}
    done = quillark(*quillark.run_args(failing, "--select", "none", "-q"))
    assert done.returncode == 1, done.stderr
    info = quillark.run_information()
    assert (info["Records in File"], info["Range processed"], info["Processed Records"]) == \
        ("1500", "1 - 1500", "1500")


def test_a_report_never_replaces_an_input(quillark, failing):
    log = quillark.database.parent.parent / "edits_log.txt"
    quillark(*quillark.run_args(failing, "--select", "none", "-q"))
    inputs = {p: p.read_bytes() for p in (failing.data, failing.metafile, log, quillark.database)}
    data = quillark.relative(failing.data)
    # Spelt otherwise than the run names them; the run log and the error
    # database are named as the program spells them (a drive letter under
    # wine).
    (quillark.folder / "sub").mkdir(exist_ok=True)
    cases = [
        (["--report", "./" + data], "the data file " + data),
        (["--summary", "sub/../sound.meta"], "the metafile sound.meta"),
        (["--format", "csv", "--report", str(log)], "the run log "),
        (["--summary", str(quillark.database)], "the error database "),
    ]
    for more, wanted in cases:
        done = quillark(*quillark.run_args(failing, *more, "-q"))
        err = lines(done.stderr)
        assert done.returncode == 64 and len(err) == 1, (more, err)
        assert err[0].startswith("quillark: %s %s would overwrite %s" % (*more[-2:], wanted)), err
        assert err[0].endswith("; try 'quillark run --help'"), err
    report = quillark("report", quillark.database, "--report", data, "--summary", "s.txt")
    assert (report.returncode, lines(report.stderr)) == (64, [
        "quillark: --report %s would overwrite the data file %s; try 'quillark report --help'"
        % (data, data)])
    assert {p: p.read_bytes() for p in inputs} == inputs


def test_a_locked_database_is_named_as_such(quillark, failing, tmp_path):
    copy = tmp_path / "locked.db"
    copy.write_bytes(quillark.database.read_bytes())
    holder = sqlite3.connect(copy, isolation_level=None)
    holder.execute("BEGIN EXCLUSIVE")
    try:
        done = quillark("report", copy, "--report", "locked.txt")
    finally:
        holder.close()
    assert (done.returncode, lines(done.stderr)) == (6, [
        "quillark: cannot open the error database %s: database is locked" % copy])


@linux_only
def test_a_report_that_cannot_be_written_names_the_system_s_reason(quillark):
    for more, what in ((["--select", "detailed"], "detailed report"),
                       (["--format", "csv"], "CSV export")):
        done = quillark("report", quillark.database, "--report", "/dev/full", *more)
        assert (done.returncode, lines(done.stderr)) == (6, [
            "quillark: cannot write the %s /dev/full: No space left on device" % what])


def test_report_prints_the_run_s_problems_first(quillark, failing, tmp_path):
    quillark(*quillark.run_args(failing, "--select", "none", "-q"))
    copy = tmp_path / "problems.db"
    copy.write_bytes(quillark.database.read_bytes())
    with sqlite3.connect(copy) as db:  # a database without the table
        db.execute("DROP TABLE IF EXISTS runproblems")
    db.close()
    plain = quillark("report", copy, "--select", "summary", "--summary", "plain.txt")
    with sqlite3.connect(copy) as db:
        db.execute("CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, "
                   "occurrences INTEGER, firstrecnum INTEGER );")
    db.close()
    empty = quillark("report", copy, "--select", "summary", "--summary", "plain.txt")
    assert lines(plain.stdout) == lines(empty.stdout) == ["Summary report: plain.txt"]
    with sqlite3.connect(copy) as db:
        db.execute("INSERT INTO runproblems VALUES (1, 'Unable to load edit set X', 1, NULL), "
                   "(2, 'Engine said no', 1500, 0)")
    db.close()
    done = quillark("report", copy, "--select", "summary", "--summary", "plain.txt")
    assert done.returncode == 0, done.stderr
    assert lines(done.stdout) == ["Run problem: Unable to load edit set X",
                                  "Run problem: Engine said no (1500 times)",
                                  "Summary report: plain.txt"]

    # A run that met a problem (an edit option the engine refuses) keeps it.
    met = quillark(*quillark.run_args(failing, "--option", "999", "--select", "none", "-q"))
    assert met.returncode == 4, met.stderr
    again = quillark("report", quillark.database, "--select", "summary", "--summary", "-")
    assert lines(again.stderr)[0] == "Run problem: A problem occurred in setting edit options."
    assert lines(again.stderr)[-1] == "Summary report: standard output"


def test_the_result_is_read_from_a_folder_with_a_non_ascii_name(quillark, failing, tmp_path):
    folder = tmp_path / "Pr\u00fcfung"
    folder.mkdir()
    program = Path(PROGRAM)
    for f in program.parent.iterdir():
        if f.is_file():
            shutil.copy(f, folder / f.name)
    (folder / "ORVEN Databases").mkdir(exist_ok=True)
    done = subprocess.run(RUNNER + [str(folder / program.name),
                                    *quillark.run_args(failing, "--select", "none", "-q",
                                                       "--run-dir", quillark.relative(folder))],
                          cwd=quillark.folder, capture_output=True, timeout=600)
    assert done.returncode == 1, done.stderr
    result = result_of(done.stdout)
    with sqlite3.connect(folder / "ORVEN Databases" / "errors.db") as db:
        info = dict(db.execute("SELECT key, value FROM editrun"))
    db.close()
    assert (result["Errors"], result.get("Warnings")) == (info["Total Error Messages"],
                                                          info["Total Warning Messages"])


def test_version_and_help_of_each_command(quillark):
    version = quillark("--version")
    assert version.returncode == 0
    assert lines(version.stdout)[0] == "quillark " + VERSION
    assert VERSION in lines(version.stdout)[1]
    for command, wanted in (("run", ["--metafile", "--stop-on-clean", "Exit status: 0"]),
                            ("report", ["DATABASE", "--format", "Exit status: 0"]),
                            ("demo", ["--records", "--error-rate"])):
        done = quillark(command, "--help")
        assert done.returncode == 0 and done.stderr == b""
        text = done.stdout.decode()
        assert text.splitlines()[0] != "" and "Usage: quillark " + command in text
        for word in wanted:
            assert word in text, (command, word)
    overall = quillark("--help").stdout.decode()
    assert all(c in overall for c in ("run", "report", "demo", "--version"))


@pytest.mark.parametrize("args, names, command", [
    (["run", "--bogus"], "--bogus", "run"),
    (["run", "--metafile", "m", "--data", "d"], "--layout", "run"),
    (["run", "--metafile=m", "--layout=L", "--data=d", "--flags=x"], "--flags", "run"),
    (["run", "--metafile", "m", "--layout", "L", "--data", "d", "--select", "all"],
     "--select", "run"),
    (["report"], "database", "report"),
    (["report", "db", "--lines"], "--lines", "report"),
    (["demo", "--records", "-5"], "--records", "demo"),
    (["frobnicate"], "frobnicate", None),
    ([], "command", None),
])
def test_a_usage_error_is_one_line_naming_the_option(quillark, args, names, command):
    done = quillark(*args)
    assert done.returncode == 64
    assert done.stdout == b""
    err = lines(done.stderr)
    assert len(err) == 1, err
    assert names in err[0]
    help_command = "quillark %s --help" % command if command else "quillark --help"
    assert err[0].startswith("quillark: ") and err[0].endswith("; try '%s'" % help_command)


def test_name_equals_value_means_the_same_as_name_value(quillark, failing):
    spaced = quillark(*quillark.run_args(failing, "--format", "csv", "--report", "spaced.csv",
                                         "--first-error", "3", "--last-error", "20", "-q"))
    equals = quillark("run", "--metafile=" + quillark.relative(failing.metafile),
                      "--layout=PERSONNEL", "--data=" + quillark.relative(failing.data),
                      "--editset=PERS_CORE", "--editset=PERS_AUDIT", "--id=1,2,3", "--sort=2",
                      "--format=csv", "--report=equals.csv", "--first-error=3",
                      "--last-error=20", "--quiet")
    assert spaced.returncode == equals.returncode == 1
    first = (quillark.folder / "spaced.csv").read_bytes()
    assert first == (quillark.folder / "equals.csv").read_bytes()
    assert len(lines(first)) > 10


def test_dash_writes_a_report_to_standard_output_and_nothing_else(quillark, failing):
    to_file = quillark(*quillark.run_args(failing, "--select", "detailed", "--report",
                                          "detailed.txt", "-q"))
    assert to_file.returncode == 1
    to_stdout = quillark(*quillark.run_args(failing, "--select", "detailed", "--report", "-"))
    assert to_stdout.returncode == 1
    written = (quillark.folder / "detailed.txt").read_bytes()
    # The report names its file on its first line; past it, byte for byte.
    first, rest = written.split(b"\r\n", 1)
    assert first.endswith(b"Report File - detailed.txt")
    assert to_stdout.stdout.startswith(first.replace(b"detailed.txt", b"-") + b"\r\n")
    assert to_stdout.stdout.split(b"\r\n", 1)[1].split(b"Page ")[1:] == rest.split(b"Page ")[1:]
    # The library's own lines and the result went to standard error.
    assert b"Start time" not in to_stdout.stdout and b"Result: " not in to_stdout.stdout
    err = result_of(to_stdout.stderr)
    assert err["Detailed report"] == "standard output"
    assert "End time" in to_stdout.stderr.decode()
    assert not (quillark.folder / "-").exists()

    csv = quillark("report", quillark.database, "--format", "csv", "--report", "-")
    assert csv.returncode == 0
    again = quillark("report", quillark.database, "--format=csv", "--report=again.csv")
    assert csv.stdout == (quillark.folder / "again.csv").read_bytes()
    assert b"CSV export: standard output" in csv.stderr
    assert b"CSV export: again.csv" in again.stdout


def test_errors_name_the_file_and_the_reason(quillark, failing):
    missing_db = quillark("report", "missing.db")
    assert missing_db.returncode == 6
    assert lines(missing_db.stderr) == [
        "quillark: cannot open the error database missing.db: No such file or directory"]

    no_folder = quillark("report", quillark.database, "--report", "no/such/folder.txt",
                         "--summary", "written.txt")
    assert no_folder.returncode == 6
    assert lines(no_folder.stderr) == ["quillark: cannot write the detailed report "
                                       "no/such/folder.txt: No such file or directory"]
    assert result_of(no_folder.stdout) == {"Summary report": "written.txt"}

    # A run whose reports cannot be written says so in its exit status.
    run = quillark(*quillark.run_args(failing, "--summary", "no/such/summary.txt", "-q"))
    assert run.returncode == 6
    assert "cannot write the summary report no/such/summary.txt: No such file or directory" \
        in run.stderr.decode()

    no_data = quillark(*quillark.run_args(failing, "-q")[:5], "--data", "missing.dat")
    assert no_data.returncode == 5
    assert lines(no_data.stderr) == [
        "quillark: cannot read the data file missing.dat: No such file or directory"]


def test_progress_in_a_pipe_is_one_line_every_5_percent(quillark, large):
    # One job: the parts of a parallel run report at their own pace
    # (test_parallel.py).
    done = quillark(*quillark.run_args(large, "--select", "none", "--jobs", "1"))
    assert done.returncode == 1
    progress = [l for l in lines(done.stderr) if "records," in l]
    assert all(re.fullmatch(r"quillark: \d+%, \d+ of 400500 records, \d+ with errors, \d+s left",
                            l) for l in progress), progress[:3]
    # A line at each 5% (how often the ten-second rule adds one depends on
    # the machine, and is shown against a clock of the test's own in
    # progress_display_test.cpp), and the end once.
    percents = [int(re.match(r"quillark: (\d+)%", l).group(1)) for l in progress]
    assert percents == sorted(percents), progress
    assert {p // 5 for p in percents} == set(range(1, 21)), progress
    assert progress[-1].startswith("quillark: 100%, 400500 of 400500 records"), progress
    assert sum(l.startswith("quillark: 100%") for l in progress) == 1, progress
    assert b"\r" not in done.stderr.replace(b"\r\n", b"\n")  # no bar redrawn in a pipe
    quiet = quillark(*quillark.run_args(large, "--select", "none", "--quiet"))
    assert b"records," not in quiet.stderr


@linux_only
@pytest.mark.parametrize("columns", [100, 40])
def test_progress_on_a_terminal_fits_its_width_and_is_cleared(quillark, large, columns):
    import fcntl
    import pty
    import struct
    import termios

    pid, fd = pty.fork()
    if pid == 0:
        # The size is set before the program starts, so that it cannot ask
        # the terminal before the test has told it.
        fcntl.ioctl(2, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        os.chdir(quillark.folder)
        os.execv(PROGRAM, [PROGRAM, *quillark.run_args(large, "--select", "none")])
    output = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 1
    text = output.decode("latin-1").replace("\r\n", "\n")
    bars = re.findall(r"\r([^\r\n]*records[^\r\n]*)", text)
    assert bars, text[:400]
    assert all(len(bar) <= columns - 1 for bar in bars)
    if columns >= 80:  # room for a bar beside the counts, and it fills the width
        assert all(re.match(r"\[[#.]+\] \d+%", bar) for bar in bars), bars[:3]
        assert all(len(bar) >= columns - 4 for bar in bars)
    # How often it redraws is shown against a clock of the test's own in
    # progress_display_test.cpp; here the end is drawn once, although the
    # library reports it twice.
    assert sum(" 400500 of 400500 records" in bar for bar in bars) == 1, bars[-3:]
    # The bar is wiped before the library's line and the result.
    for line in text.split("\n"):
        if "End time" in line or "Result" in line:
            assert "[" not in line.split("\r")[-1]
            assert line.split("\r")[-1].startswith(("End time", "Result"))


@linux_only
@pytest.mark.parametrize("stop", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
def test_a_stop_request_halts_the_run_and_the_reports_are_written(quillark, large, stop):
    for name in ("halted.txt", "halted_summary.txt"):
        (quillark.folder / name).unlink(missing_ok=True)
    # One job (the halt of a run in parts: test_parallel.py).
    process = quillark.popen(*quillark.run_args(large, "--report", "halted.txt", "--summary",
                                                "halted_summary.txt", "--jobs", "1"),
                             stdout=__import__("subprocess").PIPE,
                             stderr=__import__("subprocess").PIPE)
    process.stderr.readline()  # the first progress line: the run is under way
    process.send_signal(stop)
    out, _ = process.communicate(timeout=300)
    assert process.returncode == 2
    result = result_of(out)
    halted = re.fullmatch(r"halted after record (\d+) of 400500", result["Result"])
    assert halted, result["Result"]
    checked = int(halted.group(1))
    assert 0 < checked < 400500
    assert result["Records checked"] == "%d of 400500" % checked
    assert quillark.run_information()["Processed Records"] == str(checked)
    summary = (quillark.folder / "halted_summary.txt").read_bytes()
    assert b"Processed Records - %d\r\n" % checked in summary
    assert (quillark.folder / "halted.txt").stat().st_size > 0
