"""One run of the sample metafile's two edit sets from Python, with
progress, Ctrl-C to halt, the reports, a CSV export and the first stored
failures read back.

    python3 examples/personnel.py [FOLDER [LIBRARY]]

FOLDER holds personnel.meta and personnel.dat (`quillark demo --dir FOLDER`
makes them; default build/demo); the run keeps its log and error database
there and writes its reports there.  LIBRARY is the path of libquillark.so
or quillark.dll; without it, the libraries installed with the package (the
wheel's).
"""
import itertools
import signal
import sys
from pathlib import Path

import quillark

folder = Path(sys.argv[1] if len(sys.argv) > 1 else "build/demo")
library = sys.argv[2] if len(sys.argv) > 2 else None

with quillark.Library(library) as lib:
    # Ctrl-C halts the run after the record in progress: the handler runs
    # on this thread between two progress calls.
    signal.signal(signal.SIGINT, lambda *_: lib.halt())
    done = lib.run(metafile=folder / "personnel.meta", layout="PERSONNEL",
                   data=folder / "personnel.dat", edit_sets=["PERS_CORE", "PERS_AUDIT"],
                   identifiers=[1, 2, 3], sort=[2], report=folder / "report.txt",
                   summary=folder / "summary.txt", run_folder=folder,
                   progress=lambda p: print("\r%d of %d records" % (p.processed, p.total),
                                            end="", file=sys.stderr))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    print(file=sys.stderr)
    print("result", done.result, done.status.name, done.messages)
    lib.write_report(lib.error_database, format="csv", report=folder / "failures.csv")
    database = lib.error_database

for failure in itertools.islice(quillark.failures(database), 5):
    print(failure.record, failure.edit, [m.text for m in failure.messages], failure.identifiers)
print("error database", database)
