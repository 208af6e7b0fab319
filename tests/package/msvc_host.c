/*
** A host built as MSVC builds one: compiled for the MSVC target and linked
** by an MSVC-style linker (with /SAFESEH, the x86 default of Visual Studio
** projects) against quillark.lib.  No MSVC C runtime is at hand, so it calls
** only the library and kernel32.  One run of PERS_CORE over personnel.dat
** (LAST_RECORD + 1 records, given at compile time) with personnel.meta, both
** in the current folder, writing summary.txt.  Exits 0 when the run
** finished; otherwise the code names the step that failed.
*/
#include "quillark.h"

__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

static const char* const kEditSets[] = {"PERS_CORE"};
static const int kIdentifiers[] = {1, 2, 3};
static ReportOptions report;  /* zero-initialised */

static int sameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

void __stdcall hostEntry(void) {
  int rc;
  if (!sameText(GetLibraryVersion(), VERSION)) ExitProcess(10);
  if (Initialize_API() != 0) ExitProcess(11);
  report.summaryFileName = "summary.txt";
  report.reportSelection = QUILLARK_SELECT_SUMMARY;
  report.linesPerPage = 60;
  report.lastErrorRecord = -1;
  rc = RunORVEN("msvc host", "personnel.dat", "personnel.meta", "personnel.meta",
                "PERSONNEL", (const char**)kEditSets, 1, kIdentifiers, 3, 0, 0, 0,
                0, 0, 0, LAST_RECORD, 0, 100, report, 0);
  if (rc != 0) ExitProcess(12);
  if (GetORVENRunStatus() != QUILLARK_STATUS_FINISHED) ExitProcess(13);
  if (Uninitialize_API() != 0) ExitProcess(14);
  ExitProcess(0);
}
