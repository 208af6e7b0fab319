/*
** A host as an integrator writes it: includes quillark.h, links the
** library's import library (or the shared library) and calls the functions
** directly.  One run of edit set PERS_CORE over a data file.
**
**   host METAFILE DATAFILE LASTRECORD SUMMARYFILE
**
** Prints the library version, RunORVEN's result, the run status and the
** run's messages; exits 0 only when the run finished.
*/
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quillark.h"

static void printMessages(void) {
  char text[512];
  int count = GetErrorMessageCount();
  int i;
  printf("messages %d\n", count);
  for (i = 0; i < count; ++i) {
    if (GetErrorMessage(i, text, (int)sizeof text) == 0) printf("%s\n", text);
  }
}

int main(int argc, char** argv) {
  const char* editSets[] = {"PERS_CORE"};
  const int identifiers[] = {1, 2, 3};
  const int sortedIdentifiers[] = {2};
  ReportOptions report;
  int rc, status;

  if (argc != 5) {
    fprintf(stderr, "usage: host METAFILE DATAFILE LASTRECORD SUMMARYFILE\n");
    return 2;
  }
  printf("version %s\n", GetLibraryVersion());
  if (Initialize_API() != 0) {
    printMessages();
    return 1;
  }
  memset(&report, 0, sizeof report);
  report.summaryFileName = argv[4];
  report.title = "Package host";
  report.reportFormat = QUILLARK_REPORT_TEXT;
  report.reportSelection = QUILLARK_SELECT_SUMMARY;
  report.linesPerPage = 60;
  report.lastErrorRecord = -1;

  rc = RunORVEN("package host", argv[2], argv[1], "personnel.meta", "PERSONNEL",
                editSets, 1, identifiers, 3, sortedIdentifiers, 1,
                0, NULL, 0, 0, atoi(argv[3]), 0, 100, report,
                NULL);
  status = GetORVENRunStatus();
  printf("RunORVEN %d\nstatus %d\n", rc, status);
  printMessages();
  Uninitialize_API();
  return rc == 0 && status == QUILLARK_STATUS_FINISHED ? 0 : 1;
}
