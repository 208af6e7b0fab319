"""The binding as a Python user meets it: runs with progress and halts,
the messages of runs that went wrong, reports, and the stored failures."""
import sqlite3
import threading

import pytest

import quillark
from conftest import demo_run
from quillark import RunStatus


def run_information(database):
    with sqlite3.connect(database) as db:
        return dict(db.execute("SELECT key, value FROM editrun"))


def test_a_run_reports_progress_and_halts_when_another_thread_asks(lib, demo, large, tmp_path):
    seen = []
    running = threading.Event()
    halted = threading.Event()
    status_while_running = []

    def halt_once_running():
        running.wait()
        status_while_running.append(lib.status())
        lib.halt()
        halted.set()

    def progress(p):
        seen.append(p)
        if not running.is_set():
            # The run waits here until the other thread has asked it to
            # halt, so the halt lands in the middle of the file however
            # fast or slow the machine.
            running.set()
            halted.wait()

    halter = threading.Thread(target=halt_once_running)
    halter.start()
    try:
        done = lib.run(**demo_run(demo, data=large, report=tmp_path / "r.txt",
                                  summary=tmp_path / "s.txt"), progress=progress)
    finally:
        running.set()  # a run that never reported progress frees the thread
        halter.join()
    assert status_while_running == [RunStatus.RUNNING]
    assert done.status == RunStatus.HALTED and done.result == 0
    assert done.messages == []
    total = 1200 * 300
    last = seen[-1]
    assert all(p.total == total for p in seen)
    assert [p.processed for p in seen] == sorted(p.processed for p in seen)
    assert 0 < last.processed < total
    assert lib.status() == RunStatus.HALTED
    # The halted run stored what it checked and wrote its reports.
    assert run_information(lib.error_database)["Processed Records"] == str(last.processed)
    assert b"Processed Records - %d\r\n" % last.processed in (tmp_path / "s.txt").read_bytes()


def test_a_progress_callback_that_raises_halts_the_run_and_the_error_comes_back(lib, demo, large):
    def progress(p):
        raise KeyboardInterrupt("enough")

    with pytest.raises(KeyboardInterrupt, match="enough"):
        lib.run(**demo_run(demo, data=large, select="none"), progress=progress)
    assert lib.status() == RunStatus.HALTED


# The library's own handling of what does not load, reached past the
# binding's check: the run goes on, and says so in its messages.
@pytest.mark.parametrize("change, status, first_message", [
    (dict(metafile="no-such.meta"), RunStatus.FAILED, "Could not initialize metafile."),
    (dict(edit_sets=["PERS_CORE", "NO_SUCH_SET"]), RunStatus.FINISHED,
     "Unable to load edit set NO_SUCH_SET"),
])
def test_the_messages_of_a_run_that_went_wrong(lib, demo, change, status, first_message):
    done = lib.run(**demo_run(demo, select="none", **change), check_first=False)
    assert done.result == -1
    assert done.status == status
    assert done.messages[0].startswith(first_message)
    assert done.messages == lib.messages()
    assert not done.passed
    if status == RunStatus.FINISHED:
        # The database keeps each problem once, with its count.
        problems = quillark.problems(lib.error_database)
        assert [p.text for p in problems][0] == first_message
        assert sum(p.occurrences for p in problems) >= len(set(done.messages))


def kept_files(lib):
    return {f: f.read_bytes() if f.exists() else None for f in (lib.error_database, lib.run_log)}


@pytest.mark.parametrize("change, raised, text", [
    (dict(edit_sets="PERS_CORE"), TypeError, "not the single text 'PERS_CORE'"),
    (dict(edit_sets=[]), ValueError, "edit_sets is empty"),
    (dict(first=-1), ValueError, "record numbers from 0"),
    (dict(first=5, last=4), ValueError, "first 5 is after last 4"),
    (dict(first=1200), quillark.RunRefused, "first 1200 is past the end of"),
    (dict(edit_sets=["PERS_CORE", "NO_SUCH_SET"]), quillark.RunRefused,
     "edit set NO_SUCH_SET cannot be loaded for layout PERSONNEL: Unknown edit set NO_SUCH_SET"),
    (dict(layout="NOLAYOUT"), quillark.RunRefused,
     "edit set PERS_CORE cannot be loaded for layout NOLAYOUT: Unknown layout NOLAYOUT"),
    (dict(metafile="no-such.meta"), quillark.RunRefused,
     "Could not initialize metafile. The engine says: Metafile no-such.meta cannot be opened"),
])
def test_a_run_that_would_check_nothing_does_not_start(lib, demo, tmp_path, change, raised,
                                                       text):
    lib.run(**demo_run(demo, select="none"))
    before = kept_files(lib)
    with pytest.raises(raised) as refused:
        lib.run(**demo_run(demo, report=tmp_path / "r.txt", **change))
    assert text in str(refused.value)
    assert kept_files(lib) == before
    assert not (tmp_path / "r.txt").exists()


def test_edit_sets_are_a_list_even_past_the_check(lib, demo):
    for edit_sets, raised in (("PERS_CORE", TypeError), ([], ValueError), ([b"X"], TypeError)):
        with pytest.raises(raised):
            lib.run(**demo_run(demo, edit_sets=edit_sets), check_first=False)


def test_a_last_record_past_the_end_is_cut_back_with_a_warning(lib, demo):
    with pytest.warns(RuntimeWarning, match="last 5000 is past the end"):
        done = lib.run(**demo_run(demo, first=1190, last=5000, select="none"))
    assert done.status == RunStatus.FINISHED
    assert run_information(lib.error_database)["Range processed"] == "1191 - 1200"


def sound_metafile(demo, folder):
    """The sample metafile without its edits that cannot run."""
    path = folder / "sound.meta"
    path.write_bytes(demo.metafile.read_bytes())
    with sqlite3.connect(path) as db:
        db.execute("DELETE FROM EE_EditSetEditsPivot WHERE EditPKey IN "
                   "(SELECT PKey FROM EE_Edits WHERE EditTag IN ('PE23', 'PE24'))")
    db.close()
    return path


def test_edits_that_did_not_run_are_never_a_pass(lib, demo, tmp_path):
    done = lib.run(**demo_run(demo, select="none"))
    assert (done.result, done.status) == (0, RunStatus.FINISHED)
    assert done.edits_not_run == ["Termination after hire [PE23] [DATE]",
                                  "Grade for administration [PE24] [ORG]"]
    assert not done.passed

    failing = {f.record for f in quillark.failures(demo.database)}
    clean = next(n for n in range(1, 1201) if n not in failing)
    one = tmp_path / "one.dat"
    one.write_bytes(demo.data.read_bytes().split(b"\n")[clean - 1] + b"\n")
    sound = sound_metafile(demo, tmp_path)
    assert lib.run(**demo_run(demo, data=one, select="none")).edits_not_run != []
    passed = lib.run(**demo_run(demo, metafile=sound, data=one, select="none"))
    assert (passed.edits_not_run, passed.error_records, passed.passed) == ([], 0, True)
    failed = lib.run(**demo_run(demo, metafile=sound, select="none"))
    assert failed.error_records > 0 and not failed.passed


def test_problems_come_from_the_database_when_it_keeps_them(demo, tmp_path):
    database = tmp_path / "problems.db"
    database.write_bytes(demo.database.read_bytes())
    with sqlite3.connect(database) as db:
        has_table = db.execute("SELECT count(*) FROM sqlite_master "
                               "WHERE name = 'runproblems'").fetchone()[0]
        if has_table:
            db.execute("DELETE FROM runproblems")
        else:
            db.execute("CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, "
                       "occurrences INTEGER, firstrecnum INTEGER );")
    db.close()
    assert quillark.problems(database) == []
    with sqlite3.connect(database) as db:
        db.execute("INSERT INTO runproblems VALUES (1, 'Set-up went wrong', 1, NULL), "
                   "(2, 'The engine failed', 7, 41)")
    db.close()
    assert quillark.problems(database) == [
        quillark.Problem("Set-up went wrong", 1, None), quillark.Problem("The engine failed", 7, 42)]
    with sqlite3.connect(database) as db:
        db.execute("DROP TABLE runproblems")
    db.close()
    assert quillark.problems(database) == []


def test_a_clean_run_and_its_defaults(lib, demo, tmp_path):
    done = lib.run(**demo_run(demo, report=tmp_path / "r.txt", summary=tmp_path / "s.txt",
                              title="From Python"))
    assert (done.result, done.status, done.messages) == (0, RunStatus.FINISHED, [])
    info = run_information(lib.error_database)
    # last=None runs the whole file, as the command line does.
    assert info["Processed Records"] == "1200"
    assert info["Metafile"] == "personnel.meta"
    assert b"From Python" in (tmp_path / "r.txt").read_bytes()


def test_write_report_gives_the_demo_s_csv_and_names_what_it_cannot_write(lib, demo, tmp_path):
    lib.write_report(demo.database, format="csv", report=tmp_path / "again.csv")
    assert (tmp_path / "again.csv").read_bytes() == demo.csv.read_bytes()

    with pytest.raises(quillark.ReportError) as missing_folder:
        lib.write_report(demo.database, report=tmp_path / "no" / "r.txt",
                         summary=tmp_path / "s.txt")
    assert missing_folder.value.code == 2
    assert "detailed report" in str(missing_folder.value) and "r.txt" in str(missing_folder.value)
    assert (tmp_path / "s.txt").exists()
    with pytest.raises(quillark.ReportError) as missing_database:
        lib.write_report(tmp_path / "none.db")
    assert missing_database.value.code == 4
    with pytest.raises(ValueError):
        lib.write_report(demo.database, format="pdf")


def csv_lines_of(failure):
    """The CSV export's lines for one failure (messages by fields)."""
    ids = "".join(value + "," for value in failure.identifiers.values())
    return ['%d,%s"%s",%s,"%s","%s(%s)",%s' % (failure.record, ids, failure.edit, m.type, m.text,
                                                f.title, f.number, f.value)
            for m in failure.messages for f in failure.fields]


def test_failures_match_the_demo_database_and_its_csv_export(demo):
    stored = list(quillark.failures(demo.database))
    with sqlite3.connect(demo.database) as db:
        assert len(stored) == db.execute("SELECT count(*) FROM editfailures").fetchone()[0]
        first_recnum, first_edit = db.execute(
            "SELECT recnum, editname FROM editfailures ORDER BY failededitid").fetchone()
    assert (stored[0].record, stored[0].edit) == (first_recnum + 1, first_edit)
    assert list(stored[0].identifiers) == ["EmployeeId", "LastName", "FirstName"]
    assert all(m.type in ("E", "W", "M") for f in stored for m in f.messages)
    assert any(len(f.messages) > 1 for f in stored)
    # Every failure, message and field, numbered as the export numbers them;
    # the export lists the records with errors, which have identifiers (a
    # record with warnings alone has none stored).
    with_errors = [f for f in stored if f.identifiers]
    assert all(not any(m.type == "E" for m in f.messages) for f in stored if not f.identifiers)
    csv = demo.csv.read_bytes().decode().split("\r\n")
    expected = sorted(line for f in with_errors for line in csv_lines_of(f))
    assert expected == sorted(line for line in csv[1:] if line)


def test_every_run_argument_reaches_its_place(lib, demo):
    # One run with every argument away from its default: a slot out of order
    # in the 20-argument call shows in the run information.
    done = lib.run(**demo_run(demo, identifiers=[3, 1], sort=[1], flags=0x81,
                              options=[(1, 1)], first=10, last=19,
                              suppress_error_records=True, detail_limit=5,
                              configuration="from python", metafile_name="named.meta",
                              select="none"))
    assert done.status == RunStatus.FINISHED, done.messages
    info = run_information(lib.error_database)
    assert info["Configuration"] == "from python"
    assert info["Metafile"] == "named.meta"
    assert info["Range processed"] == "11 - 20"
    assert info["Processed Records"] == "10"
    assert info["Detailed error limit"] == "5"
    assert info["Total Warning Messages"] == "0"  # 0x80
    with sqlite3.connect(lib.error_database) as db:
        options = [v for k, v in db.execute("SELECT key, value FROM editrun")
                   if k == "Edit Option"]
        assert options == ["Skip Edits with empty fields", "Suppress warnings"]
        assert db.execute("SELECT * FROM sortedrecidentifiers").fetchone()[:3] == \
            (2, 1, "id1val")
        assert db.execute("SELECT count(*) FROM errorrecs").fetchone()[0] == 0


def test_failures_keep_bytes_that_are_not_text(demo, tmp_path):
    database = tmp_path / "latin.db"
    database.write_bytes(demo.database.read_bytes())
    name = "M\xdcLLER".encode("latin-1")
    with sqlite3.connect(database) as db:
        db.execute("UPDATE editerrors SET msg = CAST(? AS TEXT) WHERE rowid = 1", (name,))
    first = next(quillark.failures(database))
    assert first.messages[0].text.encode("utf-8", "surrogateescape") == name
    latin = next(quillark.failures(database, encoding="latin-1"))
    assert latin.messages[0].text == "M\xdcLLER"
