"""quillark.parallel.run: the parts of a run on the processes of an
executor (concurrent.futures, and a local Dask cluster of worker
processes), each shipped as bytes; the merged database is, table by table
and row by row, the one Library.run makes, and the reports are the same
bytes but for the times."""
import re
import shutil
import sqlite3
import subprocess
from concurrent.futures import ProcessPoolExecutor

import pytest

import quillark
import quillark.parallel
from conftest import CLI, LIBRARY, demo_run

TIME_ITEMS = {"Start of run", "End of run", "Elapsed time"}
# Report lines that hold the clock, or name the report's own file.
TIME_LINE = re.compile(rb"(Start of run|End of run|Elapsed time|Report File|Summary File) - |"
                       rb"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d")


def tables(path, ignore=()):
    with sqlite3.connect(path) as db:
        names = [n for (n,) in db.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
        got = {name: [tuple((type(v).__name__, v) for v in row) for row in db.execute(
            'SELECT rowid, * FROM "%s" ORDER BY rowid' % name)] for name in names}
    db.close()
    got["editrun"] = [r for r in got["editrun"] if r[1][1] not in TIME_ITEMS | set(ignore)]
    return got


def assert_same_database(expected, merged, ignore=()):
    want, have = tables(expected, ignore), tables(merged, ignore)
    assert sorted(want) == sorted(have)
    for name in want:
        assert len(want[name]) == len(have[name]), (name, len(want[name]), len(have[name]))
        for row, (x, y) in enumerate(zip(want[name], have[name])):
            assert x == y, "%s row %d: one run %r, parts %r" % (name, row, x, y)


def report_lines(path):
    return [l for l in path.read_bytes().split(b"\r\n") if not TIME_LINE.search(l)]


def one_run(lib, demo, folder, data, **more):
    folder.mkdir()
    done = lib.run(**demo_run(demo, data=data, report=folder / "report.txt",
                              summary=folder / "summary.txt", **more))
    assert done.status == quillark.RunStatus.FINISHED, done.messages
    shutil.copyfile(lib.error_database, folder / "errors.db")
    return done


def parts_run(demo, folder, data, executor, **more):
    folder.mkdir()
    arguments = demo_run(demo, data=data, report=folder / "report.txt",
                         summary=folder / "summary.txt", **more)
    return quillark.parallel.run(library=LIBRARY, executor=executor,
                                 database=folder / "errors.db", **arguments)


def assert_same_run(one, parts, folder):
    assert parts.status == quillark.RunStatus.FINISHED
    assert parts.error_records == one.error_records
    assert_same_database(folder / "one" / "errors.db", parts.database)
    for name in ("report.txt", "summary.txt"):
        assert report_lines(folder / "parts" / name) == report_lines(folder / "one" / name), name


@pytest.fixture(scope="module")
def clean_lines(tmp_path_factory):
    """Records of the demo's layout that pass every edit."""
    folder = tmp_path_factory.mktemp("clean")
    done = subprocess.run([CLI, "demo", "--records", "600", "--error-rate", "0", "--dir",
                           str(folder), "--quiet"], capture_output=True)
    assert done.returncode == 0, done.stderr
    return (folder / "personnel.dat").read_bytes().split(b"\n")[:-1]


@pytest.fixture(scope="module")
def pool():
    with ProcessPoolExecutor(3) as executor:
        yield executor


@pytest.fixture(scope="module")
def dask_client():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            yield client


@pytest.mark.parametrize("shape", ["as-made", "no-final-line-feed", "clean-middle"])
def test_parts_on_a_process_pool_merge_into_one_runs_database(lib, demo, tmp_path, pool, shape,
                                                              clean_lines):
    data = demo.data
    if shape != "as-made":
        lines = demo.data.read_bytes().split(b"\n")[:-1]
        if shape == "clean-middle":  # the middle parts meet no failing record
            lines = lines[:300] + clean_lines + lines[300:600]
        data = tmp_path / "data.dat"
        data.write_bytes(b"\n".join(lines) + (b"" if shape == "no-final-line-feed" else b"\n"))
    one = one_run(lib, demo, tmp_path / "one", data)
    parts = parts_run(demo, tmp_path / "parts", data, pool, jobs=4)
    assert parts.parts == 4
    assert_same_run(one, parts, tmp_path)


def test_parts_on_a_local_dask_cluster_travel_as_bytes(lib, demo, tmp_path, dask_client):
    one = one_run(lib, demo, tmp_path / "one", demo.data)
    parts = parts_run(demo, tmp_path / "parts", demo.data, dask_client)
    assert parts.parts == 3  # one a worker
    assert_same_run(one, parts, tmp_path)


@pytest.mark.parametrize("limit", [3, 150, 10 ** 6])
def test_the_detailed_error_limit_counts_over_the_whole_file(lib, demo, tmp_path, dask_client,
                                                            limit):
    one = one_run(lib, demo, tmp_path / "one", demo.data, detail_limit=limit)
    parts = parts_run(demo, tmp_path / "parts", demo.data, dask_client, jobs=4,
                      detail_limit=limit)
    assert_same_run(one, parts, tmp_path)


class GatedPool:
    """An executor that submits the first part at once and the others only
    when it has finished and `between` has been called: what `between` does
    comes before any later part starts."""

    def __init__(self, pool, between):
        self.pool, self.between, self.first = pool, between, None

    def submit(self, fn, *args):
        if self.first is not None and self.between is not None:
            self.first.result()
            self.between()
            self.between = None
        future = self.pool.submit(fn, *args)
        self.first = self.first or future
        return future


@pytest.mark.parametrize("executor", ["pool", "dask_client"])
def test_a_halt_stops_every_part_and_keeps_the_records_before_it(demo, tmp_path, request,
                                                                 executor):
    executor = request.getfixturevalue(executor)
    data = demo.data.read_bytes()
    with quillark.parallel.Halt(executor) as halt:
        # Halted once the first part has finished: the others stop at their
        # first record.
        parts = parts_run(demo, tmp_path / "parts", demo.data, GatedPool(executor, halt.set),
                          jobs=3, halt=halt)
    assert parts.status == quillark.RunStatus.HALTED, parts.messages
    first_part = quillark.parallel.split(data, 3)[0][1]
    assert data[:first_part].count(b"\n") <= parts.processed < data.count(b"\n"), parts
    # One run that ends where the halted parts did holds the same rows.
    with quillark.Library(LIBRARY) as lib:
        one_run(lib, demo, tmp_path / "one", demo.data, last=parts.processed - 1)
    assert_same_database(tmp_path / "one" / "errors.db", parts.database,
                         ignore={"Range processed"})


def test_a_halt_never_set_leaves_the_whole_run(lib, demo, tmp_path, pool):
    one = one_run(lib, demo, tmp_path / "one", demo.data)
    with quillark.parallel.Halt(pool) as halt:
        parts = parts_run(demo, tmp_path / "parts", demo.data, pool, jobs=3, halt=halt)
    assert_same_run(one, parts, tmp_path)


def test_what_follows_the_records_in_order_is_refused(demo, pool):
    for more in ({"stop_on_clean": True}, {"first": 5}, {"last": 9},
                 {"errors_only_summary": True}):
        with pytest.raises(ValueError, match="runs as one job"):
            quillark.parallel.run(library=LIBRARY, executor=pool, **demo_run(demo, **more))


def test_a_line_longer_than_the_first_is_refused_wherever_it_is(demo, tmp_path, pool):
    # Read in pieces, it moves every later record's number, which only a run
    # of the whole file gives.
    for at in (10, 590):
        lines = demo.data.read_bytes().split(b"\n")[:-1]
        lines[at] += b"12345"
        data = tmp_path / ("longer-%d.dat" % at)
        data.write_bytes(b"\n".join(lines) + b"\n")
        with pytest.raises(ValueError, match="lines longer than its first"):
            parts_run(demo, tmp_path / ("parts-%d" % at), data, pool, jobs=3)


@pytest.mark.parametrize("data, parts, ranges", [
    (b"aaa\nbbb\nccc\nddd\n", 2, [(0, 8), (8, 8)]),
    (b"aaa\nbbb\nccc\nddd", 3, [(0, 8), (8, 4), (12, 3)]),
    (b"aaa\nbb\nc\nd\n", 4, [(0, 11)]),
    (b"", 4, [(0, 0)]),
])
def test_the_cut_is_that_of_the_command_line(data, parts, ranges):
    assert quillark.parallel.split(data, parts) == ranges
