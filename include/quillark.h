/*
** Quillark: checks a data file of fixed-length text records against the
** edits of a metafile, through the ORVEN50 edit engine, and reports every
** failure.
**
** Conventions of this interface:
**   - On 32-bit Windows every function is __stdcall and exported from
**     quillark.dll under its plain name with a fixed ordinal (1 to 11);
**     elsewhere the functions use the default C convention.  The callee
**     removes its arguments: RunORVEN 116 bytes, WriteEditsReport 44,
**     GetErrorMessage 12, OpenMetafile 4, the others none.
**   - Results are 32-bit ints: 0 for success and -1 for failure (also when
**     Initialize_API has not been called), except where a function says
**     otherwise.  No C++ exception ever leaves a function.
**   - Texts are NUL-terminated, 8-bit, in the system's ANSI code page.
**   - Pointers: a function reads or writes through a pointer argument only
**     as its comment says.  Where it says "may be NULL", NULL has the
**     meaning given there; any other NULL is refused with the function's
**     failure value and nothing is read or written (RunORVEN: the message
**     named below).  A NULL array with a count of 0 or less is never read.
**   - A boolean argument occupies a 32-bit slot of which only the low byte is
**     read (non-zero means true).
**   - Call order: Initialize_API; optionally SetRunFolder, and OpenMetafile
**     ... CloseMetafile;
**     any number of RunORVEN calls, one at a time, each followed by
**     GetErrorMessageCount / GetErrorMessage to read what it reported;
**     WriteEditsReport whenever reports are wanted again; Uninitialize_API
**     last.  GetLibraryVersion and WriteEditsReport need no initialisation.
**   - While RunORVEN runs on one thread, another thread may call
**     GetORVENRunStatus and HaltORVEN; everything else is called from one
**     thread at a time.
*/
#ifndef QUILLARK_H
#define QUILLARK_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  define QUILLARK_CALL __stdcall
#  define QUILLARK_CDECL __cdecl
   /* Exports come from the .def file alone (names and ordinals). */
#  define QUILLARK_API
#else
#  define QUILLARK_CALL
#  define QUILLARK_CDECL
#  ifdef QUILLARK_BUILDING
#    define QUILLARK_API __attribute__((visibility("default")))
#  else
#    define QUILLARK_API
#  endif
#endif

typedef unsigned char QuillarkBool;

/* One edit option handed to the engine unchanged before the records are
** run; the meaning of the six words is the engine's.  24 bytes. */
typedef struct EditOption {
  int value1;
  int value2;
  int value3;
  int value4;
  int value5;
  int value6;
} EditOption;

/* The report request, passed by value (ten 32-bit argument slots on 32-bit
** Windows: 40 bytes). */
typedef struct ReportOptions {
  const char* reportFileName;   /* detailed report, or the CSV file; may be NULL:
                                   the detailed report is then (also for only
                                   blanks) "default_report.txt", the CSV file
                                   "default_report.csv" */
  const char* summaryFileName;  /* edit summary report; may be NULL: NULL, empty
                                   or starting with a blank is
                                   "default_report_summary.txt" */
  const char* title;            /* heading of every detailed report page; may be
                                   NULL, the empty text */
  const char* subtitle;         /* second heading line; may be NULL: left out when
                                   NULL or empty */
  int reportFormat;             /* QUILLARK_REPORT_TEXT or QUILLARK_REPORT_CSV */
  int reportSelection;          /* QUILLARK_SELECT_* */
  int linesPerPage;             /* page length of the detailed report */
  int firstErrorRecord;         /* error records passed over before the first written */
  int lastErrorRecord;          /* last error record written (from 0); negative: no limit */
  QuillarkBool errorsOnlySummary; /* summary leaves out edits without error/warning records or skips */
  QuillarkBool stopOnCleanRecord; /* a run stops after the first record without errors */
  unsigned char reserved[2];    /* not read */
} ReportOptions;

/* Report formats and selections. */
#define QUILLARK_REPORT_TEXT 0
#define QUILLARK_REPORT_CSV 1
#define QUILLARK_SELECT_DETAILED 0
#define QUILLARK_SELECT_SUMMARY 1
#define QUILLARK_SELECT_BOTH 2
/* No text report at all (a run then writes none; any other value outside 0
** to 2 does the same, this is the one to use). */
#define QUILLARK_SELECT_NONE 3

/* Run flags (RunORVEN's runFlags), handed to the engine with every record.
** The engine receives the whole mask; these are the bits Quillark names. */
enum QuillarkRunFlag {
  SkipEmptyFieldEdits = 0x01,
  SkipMultiFieldAfterSingleFieldFailure = 0x02,
  SuppressWarnings = 0x80
};

/* Run status values (GetORVENRunStatus). */
enum QuillarkRunStatus {
  QUILLARK_STATUS_NO_LAYER = -1,          /* Initialize_API not called */
  QUILLARK_STATUS_IDLE = 0,               /* no run since the last reset */
  QUILLARK_STATUS_RUNNING = 1,
  QUILLARK_STATUS_FINISHED = 2,
  QUILLARK_STATUS_HALTED = 3,
  QUILLARK_STATUS_FAILED = 4,
  QUILLARK_STATUS_STOPPED_CLEAN = -2      /* stopped after a clean record */
};

/* Progress callback (may be NULL: no progress calls): called on the run's
** thread with 0, the records
** processed so far, the records of the requested range, the error records
** and errors so far, and an estimate of the seconds remaining. */
typedef void (QUILLARK_CDECL *QuillarkProgressCallback)(int zero,
    int processed, int total, int errorRecords, int errors,
    double secondsRemaining);

/* 1: the library's version, "1.0.1.45"; a constant text, never NULL, valid
** while the library is loaded. */
QUILLARK_API const char* QUILLARK_CALL GetLibraryVersion(void);

/* 2: opens a metafile through the engine, for the host's own use (a run
** opens its own).  0; -1 when metafilePath is NULL, before Initialize_API,
** without an engine, or when the engine refuses it.  A metafile this
** function opened before is closed first. */
QUILLARK_API int QUILLARK_CALL OpenMetafile(const char* metafilePath);

/* 3: closes the metafile of OpenMetafile; 0 also when none is open; -1
** before Initialize_API, without an engine, or when the engine refuses to
** close it (it then stays open and a later call tries again). */
QUILLARK_API int QUILLARK_CALL CloseMetafile(void);

/* 4: the run status (enum QuillarkRunStatus), -1 before Initialize_API. */
QUILLARK_API int QUILLARK_CALL GetORVENRunStatus(void);

/* 5: asks the run in progress to stop after the record it is processing;
** nothing before Initialize_API.  No result. */
QUILLARK_API void QUILLARK_CALL HaltORVEN(void);

/* 6: one run over a data file; returns when the run is done, halted or has
** failed: 0, -1 (failed, or problems met), -2 (stopped after a clean
** record).  editSetTags' texts must stay valid until it returns.
** configuration and metafileName may be NULL (the empty text);
** progressCallback may be NULL; the arrays may be NULL with a count of 0 or
** less.  Before Initialize_API: -1 and nothing else; without an engine: -1
** and "Could not run ORVEN.  EditEngine did not load properly.".
**
** 0 only when the run did all its work: every row stored, the error
** database in place, every report written.  What a host can meet:
**   - Refused before the log or the engine is touched (-1, status 4, one
**     message): "Metafile path is NULL.", "Layout tag is NULL.", "Edit set
**     tag is NULL.", "Edit set tag list is NULL.", "Identifier tag list is
**     NULL.", "Sorted identifier tag list is NULL.", "Edit option list is
**     NULL." (a null array with a positive count).  A null configuration or
**     metafileName is the empty text.
**   - Where a run keeps its files: the run folder (SetRunFolder), by
**     default the folder of the host executable.  There it writes the run
**     log edits_log.txt, holds the lock file edits_run.lock and keeps
**     "ORVEN Databases/errors.db" (the folder is made when missing).
**   - One run at a time per run folder: a run holds edits_run.lock (the
**     system drops it when the process ends).  A run from any process
**     meanwhile: -1, status 4, "Another run is using the error database.",
**     the first run's log and database untouched.  Processes with
**     different run folders run at once.  A second RunORVEN in the same
**     process while one is going: -1 at once, nothing changed.  No lock
**     file possible (a read-only folder): the run goes on without one.
**   - "Could not open run log." (-1): the run goes on without a log.
**   - The messages about the run folder's files ("Could not open run
**     log.", "Could not create error database.", "Another run is using the
**     error database.") are the texts alone, without path or reason: the
**     host knows the paths (above) and asks the system why, as the command
**     line and the Python binding do (they print the path and the reason
**     after the text).
**   - The error database is built as "ORVEN Databases/errors.db.new" and
**     renamed over errors.db just before the reports (finished, halted or
**     stopped after a clean record); a failed or killed run leaves the
**     previous errors.db as it was.  "Could not create error database."
**     (-1, status 4, no reports): the folder or file cannot be made, or the
**     previous errors.db cannot be replaced (a folder, a read-only file on
**     every system, on Windows also a file held open).  The database's
**     file calls reach paths past 260 characters on Windows.
**   - "Could not write the error database.: <SQLite's reason>" (-1, status
**     4, no reports): a row or the commit failed (full disk, I/O error).
**   - dataFileName NULL: "Data file name is NULL." (-1, status 4, after the
**     metafile has opened).
**   - "Could not open data file." (also for a folder); "Could not read data
**     file." (-1; read error or file cut short; the run information counts
**     the records processed).
**   - Engine failures that lose data (Edit_GetRunEditsSummary,
**     Edit_GetEditDetails) are messages with the engine's texts; one with
**     no text of its own adds "<call> failed on record N." or "<call>
**     failed for edit set T.".
**   - "Could not write the edits report." (-1, status stays 2 or 3); also
**     when a report or CSV name is the run's data file, metafile, run log
**     or error database, however spelt (relative or absolute, "." and ".."
**     parts, links; on Windows any case and either separator): that file
**     is compared by identity and never written.
**   - A data line of more than record size + 1 characters before its
**     line feed is read in pieces of at most record size + 2 characters,
**     each piece a record of its own.
**   - When Edit_GetEngineVersion or Edit_GetMetafileVersion fails, every
**     text the engine wrote is a message, whatever Edit_GetEngineErrorByIndex
**     answered for it; an empty one is skipped.
**   - "Could not find the folder of the host executable." (-1, status 4;
**     only without a run folder).
**   Texts are stored whole (identifier values have no length limit).
**   The error database of a run also holds the table runproblems(problemnum,
**   problem, occurrences, firstrecnum): one row per distinct text the run
**   added to the message list, in the order each was first met, with the
**   exact number of times it was met (however many the list kept) and the
**   zero-based record at which it was first met (NULL outside the records).
**   It is written in the run's transaction, so a failed run leaves none,
**   nor does a run stopped after a clean record (whose rows are never
**   committed); a run without problems leaves it empty.  "Could not write the edits
**   report." comes after the database is complete and is not in it. */
QUILLARK_API int QUILLARK_CALL RunORVEN(const char* configuration,
    const char* dataFileName, const char* metafilePath,
    const char* metafileName, const char* layoutTag,
    const char** editSetTags, int editSetTagCount,
    const int* identifierTags, int identifierTagCount,
    const int* sortedIdentifierTags, int sortedIdentifierTagCount,
    int runFlags, const EditOption* editOptions, int editOptionCount,
    int firstRecord, int lastRecord, QuillarkBool suppressErrorRecords,
    int detailedErrorLimit, ReportOptions reportOptions,
    QuillarkProgressCallback progressCallback);

/* 7: number of messages the last call left, -1 before Initialize_API.
** The list of a run is bounded: each distinct text is kept the first 100
** times it is met, and of the different texts only the first 1000 are kept;
** the rest are counted, and the run's last message then says how many were
** not kept: "N further messages were not kept (each text after its first
** 100)." (with ", and every text after the first 1000 different ones"
** before the closing parenthesis when that limit was reached too).  The
** run's error database counts every one (runproblems, see RunORVEN). */
QUILLARK_API int QUILLARK_CALL GetErrorMessageCount(void);

/* 8: copies message `index` (from 0) into buffer, cut to bufferSize - 1
** characters and always terminated, the rest of the bufferSize bytes
** zero-filled: 0.  -1 before Initialize_API, for a bad index, a NULL buffer
** or a bufferSize below 1, the buffer then untouched. */
QUILLARK_API int QUILLARK_CALL GetErrorMessage(int index, char* buffer,
                                               int bufferSize);

/* 9: writes reports from an error database file.  0 when every requested
** file was written whole (also when options asks for none); 1 summary
** report, 2 detailed report or CSV file, 3 both text reports not written:
** not creatable, cut short (a full disk, a failed read of the database), or
** named as the error database itself, however spelt (the database is never
** overwritten); 4 database not readable (missing, no database, or without
** its seven tables, a view in the place of one counting as missing; also a
** NULL errorDatabasePath; no report file is then created or truncated, the
** CSV file included); 8 unknown report format; -1 an unexpected failure
** inside the library (out of memory).  When the database holds
** runproblems rows, both text reports show them after the run information,
** before its form feed: an empty line, "Run Problems - N in all, M
** different", then one line per text, "<count> time(s) - <text>" (the count
** right-aligned in 25 columns like the run information's keys); a database
** without that table, or with an empty one, gives the same bytes as
** before.  Record numbers are read 64 bits wide.  The CSV
** export follows RFC 4180: a field holding a comma, a double quote, CR or
** LF is quoted, with its quotes doubled.  A sorted detailed report or CSV
** export may keep the failure rows in a scratch file in the report's folder
** while it is written (a new file, removed when the report ends; less than
** the report's size); without room or leave for it the report is written
** all the same, more slowly. */
QUILLARK_API int QUILLARK_CALL WriteEditsReport(const char* errorDatabasePath,
                                                ReportOptions options);

/* 10: creates the library's state and loads the engine; 0, or -1 when the
** engine could not be loaded (its message, "Failure to load library " and
** the engine's file name, is then the only one; the host can load the
** engine itself to learn why, as the command line does).  A second call
** returns 0 and changes nothing. */
QUILLARK_API int QUILLARK_CALL Initialize_API(void);

/* 11: releases everything Initialize_API created, the engine included: 0
** (also before Initialize_API); -1 only when releasing failed unexpectedly. */
QUILLARK_API int QUILLARK_CALL Uninitialize_API(void);

/* 12: chooses the run folder: the folder in which the next runs keep their
** run log, lock file and error database ("ORVEN Databases/errors.db").
** folder NULL or empty: beside the host executable again, the default.  A
** relative folder is taken against the current directory of this call.
** 0; -1 before Initialize_API; -1 and the message "Run folder is not an
** existing folder: <folder>" when it does not exist (or is a file); -1 and
** "The run folder cannot change while a run is going." while RunORVEN runs
** (the message only when called on the run's thread, from its progress
** callback; from another thread nothing changes).  Called outside a run it
** first empties the message list.  The folder is kept until the next call
** or Uninitialize_API. */
QUILLARK_API int QUILLARK_CALL SetRunFolder(const char* folder);

#ifdef __cplusplus
}
#endif

#endif /* QUILLARK_H */
