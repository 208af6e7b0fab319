"""The command line as scripts and people meet it: exit statuses, the
result, messages, help, usage errors, reports on standard output, progress
and stopping."""
import os
import re
import signal
import sqlite3

import pytest

from conftest import ON_WINE, PROGRAM, lines, linux_only, result_of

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


def test_a_message_repeated_for_every_record_is_printed_once_with_its_count(quillark, failing):
    done = quillark(*quillark.run_args(failing, "--editset", "NO_SUCH_SET", "-q"))
    assert done.returncode == 4
    err = lines(done.stderr)
    repeated = [l for l in err if "NO_SUCH_SET" in l and "times)" in l]
    # Once for each of the 1500 records, and once for the set's summaries.
    assert repeated == ["quillark: Edit set NO_SUCH_SET is not loaded for layout PERSONNEL"
                        " (1501 times)"]
    assert len(err) < 10
    assert result_of(done.stdout)["Result"] == "the run met problems (see the messages above)"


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
    done = quillark(*quillark.run_args(large, "--select", "none"))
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
    process = quillark.popen(*quillark.run_args(large, "--report", "halted.txt", "--summary",
                                                "halted_summary.txt"),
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
