"""`quillark run --jobs N`: the merged error database of a run in parts is,
table by table and row by row, the one a single run makes, and the reports
written from it are the same bytes but for the times."""
import os
import re
import shutil
import signal
import sqlite3
import subprocess

import pytest

from conftest import lines, linux_only, result_of

# Rows of the run information, and report lines, that hold the clock.
TIME_ITEMS = {"Start of run", "End of run", "Elapsed time"}
TIME_LINE = re.compile(rb"(Start of run|End of run|Elapsed time) - |\d\d/\d\d/\d{4} \d\d:\d\d:\d\d")


def tables(path):
    """Every table as its rows in order, each value with its storage class."""
    with sqlite3.connect(path) as db:
        names = [n for (n,) in db.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
        return {name: [tuple((type(v).__name__, v) for v in row) for row in db.execute(
            'SELECT rowid, * FROM "%s" ORDER BY rowid' % name)] for name in names}


def without_times(rows):
    return [row for row in rows if row[1][1] not in TIME_ITEMS]


def schema(path):
    """The schema's statements in the order the file holds them."""
    with sqlite3.connect(path) as db:
        return list(db.execute("SELECT type, name, tbl_name, sql FROM sqlite_master"
                               " ORDER BY rowid"))


def assert_same_database(expected, got, ignore=()):
    assert schema(got) == schema(expected)
    want, have = tables(expected), tables(got)
    assert sorted(want) == sorted(have)
    for name in want:
        a, b = want[name], have[name]
        if name == "editrun":
            a = [r for r in without_times(a) if r[1][1] not in ignore]
            b = [r for r in without_times(b) if r[1][1] not in ignore]
        assert len(a) == len(b), (name, len(a), len(b))
        for row, (x, y) in enumerate(zip(a, b)):
            assert x == y, "%s row %d: one run %r, parts %r" % (name, row, x, y)


def report_lines(path):
    return [line for line in path.read_bytes().split(b"\r\n") if not TIME_LINE.search(line)]


# A run in parts of a file as small as the tests' is cut as a large file
# is (two ranges a job, run a job's worth at a time) when this is set.
TWO_WAVES = dict(os.environ, QUILLARK_TEST_TWO_WAVES="1")
WAVES = pytest.mark.parametrize("waves", ["one-wave", "two-waves"])


def cut_env(waves):
    return TWO_WAVES if waves == "two-waves" else None


class Run:
    """One run of the command line; its database and reports kept aside."""

    def __init__(self, quillark, sample, folder, *more, env=None):
        folder.mkdir(exist_ok=True)
        self.done = quillark(*quillark.run_args(sample, "--quiet", "--report", "report.txt",
                                                "--summary", "summary.txt", *more), env=env)
        self.folder = folder
        self.database = folder / "errors.db"
        if quillark.database.exists():
            shutil.copyfile(quillark.database, self.database)
        for name in ("report.txt", "summary.txt"):
            if (quillark.folder / name).exists():
                shutil.move(quillark.folder / name, folder / name)


def assert_same_run(one, parts):
    assert parts.done.returncode == one.done.returncode, parts.done.stderr
    assert result_of(parts.done.stdout) == result_of(one.done.stdout)
    assert_same_database(one.database, parts.database)
    for name in ("report.txt", "summary.txt"):
        assert report_lines(parts.folder / name) == report_lines(one.folder / name), name


def data_sample(folder, name, data):
    from conftest import Sample
    (folder / name).write_bytes(data)
    return Sample(folder, name)


@pytest.fixture()
def records(failing, clean):
    """Failing and clean records of the same layout."""
    return failing.data.read_bytes().split(b"\n")[:-1], clean.data.read_bytes().split(b"\n")[:-1]


@WAVES
def test_four_jobs_make_the_database_and_reports_of_one_run(quillark, failing, tmp_path, waves):
    one = Run(quillark, failing, tmp_path / "one", "--jobs", "1")
    parts = Run(quillark, failing, tmp_path / "parts", "--jobs", "4", env=cut_env(waves))
    assert_same_run(one, parts)
    assert tables(parts.database)["editfailures"], "the sample has failures to merge"


@WAVES
@pytest.mark.parametrize("shape", ["clean-middle", "no-final-line-feed", "more-jobs-than-lines",
                                   "carriage-returns", "clean-start"])
def test_uneven_splits_merge_exactly(quillark, records, tmp_path, shape, waves):
    failing, clean = records
    if shape == "clean-middle":  # the middle parts find no failing record
        lines = failing[:300] + clean[:600] + failing[300:600]
    elif shape == "no-final-line-feed":  # the last part ends without one
        lines = failing[:700]
    elif shape == "more-jobs-than-lines":
        lines = failing[:5]
    elif shape == "carriage-returns":
        lines = [line + b"\r" for line in failing[:500]]
    else:
        lines = clean[:400] + failing[:400]
    data = b"\n".join(lines) + (b"" if shape == "no-final-line-feed" else b"\n")
    sample = data_sample(quillark.folder, "uneven-%s.dat" % shape, data)
    one = Run(quillark, sample, tmp_path / "one", "--jobs", "1")
    parts = Run(quillark, sample, tmp_path / "parts", "--jobs", "8", env=cut_env(waves))
    assert_same_run(one, parts)


@linux_only
@pytest.mark.parametrize("waves,jobs,parts", [("one-wave", 3, 3), ("two-waves", 3, 6),
                                              ("two-waves", 2, 4)])
def test_no_more_parts_run_at_once_than_the_jobs(quillark, failing, tmp_path, waves, jobs,
                                                 parts):
    # Each part logs the start and the end of its records (appended lines):
    # a part is let run only once another has ended.
    log = tmp_path / "parts.log"
    env = dict(cut_env(waves) or os.environ, QUILLARK_TEST_PART_LOG=str(log))
    done = quillark(*quillark.run_args(failing, "-q", "--jobs", jobs), env=env)
    assert done.returncode == 1, done.stderr
    running, most, order = set(), 0, []
    for line in log.read_text().splitlines():
        what, folder = line.split(" ", 1)
        part = int(re.search(r"part(\d+)$", folder).group(1))
        if what == "run":
            running.add(part)
            order.append(part)
            most = max(most, len(running))
        else:
            running.remove(part)
    assert sorted(order) == list(range(1, parts + 1)), order
    assert 1 <= most <= jobs and not running


def test_a_line_of_another_length_is_never_the_start_of_a_part(quillark, records, tmp_path):
    failing, _ = records
    # Every line but the first is shorter: no part can begin at any of
    # them, so the file runs as a single part, as one run reads it.
    lines = [failing[0]] + [line[:-3] for line in failing[1:400]]
    sample = data_sample(quillark.folder, "short-lines.dat", b"\n".join(lines) + b"\n")
    one = Run(quillark, sample, tmp_path / "one", "--jobs", "1")
    parts = Run(quillark, sample, tmp_path / "parts", "--jobs", "4")
    assert_same_run(one, parts)


@pytest.mark.parametrize("kind,at", [("shorter", 650), ("longer", 650), ("longer", 150)])
def test_a_line_of_another_length_is_warned_of_as_one_run_warns(quillark, records, tmp_path,
                                                                 kind, at):
    # The parts check their own lines; the warning names the line of the
    # whole file, as the check before a run of one job does.  A longer line
    # is read in pieces, which moves every later record's number: only one
    # job numbers them as a run of the whole file does, wherever it is.
    failing, _ = records
    data_lines = list(failing[:800])
    data_lines[at] = data_lines[at][:-5] if kind == "shorter" else data_lines[at] + b"12345"
    name = "%s-line.dat" % kind
    sample = data_sample(quillark.folder, name, b"\n".join(data_lines) + b"\n")
    one = Run(quillark, sample, tmp_path / "one", "--jobs", "1")
    parts = Run(quillark, sample, tmp_path / "parts", "--jobs", "4")
    assert_same_run(one, parts)
    warning = ("quillark: line %d of %s is %d characters long, its first line 78: the run counts"
               " the file's records by the first line's length"
               % (at + 1, name, 73 if kind == "shorter" else 83))
    assert lines(one.done.stderr) == [warning]
    one_job = ["quillark: the data file has lines longer than its first; it runs as one job"]
    assert lines(parts.done.stderr) == [warning] + (one_job if kind == "longer" else [])


def test_options_that_follow_the_records_in_order_run_as_one_job(quillark, failing):
    done = quillark(*quillark.run_args(failing, "--stop-on-clean", "-q", "--jobs", "4"))
    assert done.returncode == 3, done.stderr
    assert b"quillark: --stop-on-clean runs as one job" in done.stderr


@pytest.mark.parametrize("waves,part,parts", [("one-wave", 2, 3), ("two-waves", 5, 6)])
def test_a_failing_part_fails_the_run_and_leaves_the_previous_database(quillark, failing, waves,
                                                                       part, parts):
    before = quillark(*quillark.run_args(failing, "-q", "--select", "none"))
    assert before.returncode == 1, before.stderr
    kept = quillark.database.read_bytes()
    env = dict(cut_env(waves) or os.environ, QUILLARK_TEST_FAILED_PART="part%d" % part)
    done = quillark(*quillark.run_args(failing, "-q", "--jobs", "3"), env=env)
    assert done.returncode == 5, done.stderr
    assert re.search(rb"quillark: part %d of %d \(bytes \d+ to \d+ of .*\) failed" % (part, parts),
                     done.stderr), done.stderr
    assert b"this part fails, as QUILLARK_TEST_FAILED_PART asks" in done.stderr
    assert b"Result:" not in done.stdout
    assert quillark.database.read_bytes() == kept


@linux_only
@WAVES
def test_a_halt_stops_every_part_and_keeps_the_records_before_it(quillark, large, tmp_path, waves):
    process = quillark.popen(*quillark.run_args(large, "--jobs", "4", "--select", "none"),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=cut_env(waves))
    assert process.stdout.readline().startswith(b"Start time: ")  # the parts are started
    process.send_signal(signal.SIGINT)
    out, err = process.communicate(timeout=300)
    assert process.returncode == 2, err
    halted = re.fullmatch(r"halted after record (\d+) of 400500", result_of(out)["Result"])
    assert halted, out
    checked = int(halted.group(1))
    assert 0 < checked < 400500
    merged = tmp_path / "halted.db"
    shutil.copyfile(quillark.database, merged)
    # One run that ends where the halted parts did holds the same rows.
    done = quillark(*quillark.run_args(large, "-q", "--select", "none", "--last", checked - 1))
    assert done.returncode in (0, 1), done.stderr
    assert_same_database(quillark.database, merged, ignore={"Range processed"})


def test_the_progress_of_the_parts_is_one_display_of_the_whole_file(quillark, large):
    done = quillark(*quillark.run_args(large, "--select", "none", "--jobs", "3"))
    assert done.returncode == 1, done.stderr
    progress = [l for l in lines(done.stderr) if "records," in l]
    assert all(re.fullmatch(r"quillark: \d+%, \d+ of 400500 records, \d+ with errors, \d+s left",
                            l) for l in progress), progress[:3]
    counts = [int(re.match(r"quillark: \d+%, (\d+) of", l).group(1)) for l in progress]
    assert counts == sorted(counts), progress
    assert progress[-1].startswith("quillark: 100%, 400500 of 400500 records"), progress
    assert sum(l.startswith("quillark: 100%") for l in progress) == 1, progress


@WAVES
@pytest.mark.parametrize("limit", [3, 150, 400, 1000000])
def test_the_detailed_error_limit_counts_over_the_whole_file(quillark, failing, tmp_path, limit,
                                                             waves):
    # Reached in the first part, in a later one (which runs again with what
    # is left of it), and never.
    one = Run(quillark, failing, tmp_path / "one", "--jobs", "1", "--detail-limit", limit)
    parts = Run(quillark, failing, tmp_path / "parts", "--jobs", "4", "--detail-limit", limit,
                env=cut_env(waves))
    assert_same_run(one, parts)
