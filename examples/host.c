/*
** A complete host of the Quillark library: one run of the sample metafile's
** two edit sets over a data file, with the detailed and summary reports,
** progress on standard error, and every message the library left.
**
**   host METAFILE DATAFILE [RUNFOLDER]
**
** The run keeps its log, lock file and error database in RUNFOLDER (by
** default the current directory).  Exit status: 0 when the run finished
** without a problem, 1 otherwise.
**
** Build it against a package (see the README):
**   cc host.c -I PKG/include -L PKG/lib -lquillark -Wl,-rpath,PKG/lib -o host
**   i686-w64-mingw32-gcc host.c -I PKG/include -L PKG/lib -lquillark -o host.exe
*/
#include <stdio.h>
#include <string.h>

#include "quillark.h"

/* Called on the run's thread every 100 records and at the end (and before
** a halt takes effect).  The first argument is always 0. */
static void QUILLARK_CDECL showProgress(int zero, int processed, int total,
                                        int errorRecords, int errors,
                                        double secondsRemaining) {
  (void)zero;
  fprintf(stderr, "%d of %d records, %d with errors (%d errors), %.0f s left\n",
          processed, total, errorRecords, errors, secondsRemaining);
}

/* The messages of the last call, one a line.  A text longer than the
** buffer comes back cut and terminated. */
static void printMessages(void) {
  char text[1024];
  int count = GetErrorMessageCount();
  int i;
  for (i = 0; i < count; ++i)
    if (GetErrorMessage(i, text, (int)sizeof text) == 0) printf("message: %s\n", text);
}

int main(int argc, char** argv) {
  /* The edit sets to run, in the order they run on every record. */
  const char* editSets[] = {"PERS_CORE", "PERS_AUDIT"};
  /* Layout field numbers that identify a failing record in the reports
  ** (in the sample: the employee number, last name and first name) ... */
  const int identifiers[] = {1, 2, 3};
  /* ... and those of them the reports sort by (the last name). */
  const int sortedIdentifiers[] = {2};
  /* Edit options: six words each, handed to the engine unchanged before the
  ** records are run (the reference engine's option 2 sets a parameter of
  ** the metafile; none is needed here). */
  const EditOption* editOptions = NULL;
  ReportOptions report;
  int result, status;

  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: host METAFILE DATAFILE [RUNFOLDER]\n");
    return 2;
  }
  printf("library %s\n", GetLibraryVersion());

  /* Loads the engine (ORVEN50) once for the process. */
  if (Initialize_API() != 0) {
    printMessages();
    return 1;
  }
  /* Where the run keeps edits_log.txt, edits_run.lock and
  ** "ORVEN Databases/errors.db"; without this call, beside the executable. */
  if (SetRunFolder(argc == 4 ? argv[3] : ".") != 0) {
    printMessages();
    Uninitialize_API();
    return 1;
  }

  /* The reports the run writes at its end. */
  memset(&report, 0, sizeof report);
  report.reportFileName = "host_report.txt";       /* detailed report */
  report.summaryFileName = "host_summary.txt";     /* edit summary report */
  report.title = "Personnel edits";                /* heading of every page */
  report.subtitle = "examples/host.c";             /* second heading line */
  report.reportFormat = QUILLARK_REPORT_TEXT;      /* or QUILLARK_REPORT_CSV */
  report.reportSelection = QUILLARK_SELECT_BOTH;   /* detailed and summary */
  report.linesPerPage = 60;
  report.firstErrorRecord = 0;                     /* error records passed over first */
  report.lastErrorRecord = -1;                     /* no last one */
  report.errorsOnlySummary = 0;                    /* every edit in the summary */
  report.stopOnCleanRecord = 0;                    /* run every record */

  result = RunORVEN(
      "examples/host.c",   /* configuration: stored in the run information */
      argv[2],             /* dataFileName: one fixed-length record a line */
      argv[1],             /* metafilePath: the run opens it through the engine */
      "personnel.meta",    /* metafileName: stored in the run information */
      "PERSONNEL",         /* layoutTag: the layout the records follow */
      editSets, 2,         /* editSetTags and their count */
      identifiers, 3,      /* identifierTags and their count */
      sortedIdentifiers, 1, /* sortedIdentifierTags and their count */
      0,                   /* runFlags, handed to the engine with every record: any of
                              SkipEmptyFieldEdits, SkipMultiFieldAfterSingleFieldFailure,
                              SuppressWarnings (none here) */
      editOptions, 0,      /* editOptions and their count */
      0,                   /* firstRecord, from 0 */
      2147483647,          /* lastRecord, inclusive: beyond the file is its end */
      0,                   /* suppressErrorRecords: store the identifier rows */
      0,                   /* detailedErrorLimit: 0 stores every failure in detail */
      report,              /* reportOptions, by value */
      showProgress);       /* progressCallback, or NULL */

  /* 0 done; -1 failed or met problems (the messages say which); -2 stopped
  ** after a clean record (stopOnCleanRecord). */
  status = GetORVENRunStatus();
  printf("RunORVEN %d\nstatus %d\n", result, status);
  printMessages();

  /* Releases the engine; the error database stays for WriteEditsReport. */
  Uninitialize_API();
  return result == 0 && status == QUILLARK_STATUS_FINISHED ? 0 : 1;
}
