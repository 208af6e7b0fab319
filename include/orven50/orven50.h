/*
** ORVEN50 edit engine: the C interface.
**
** Conventions of every export:
**   - On 32-bit Windows the functions are __stdcall and exported under their
**     plain names (ORVEN50.def); elsewhere they use the default C convention.
**   - Callbacks into the caller are always __cdecl and run synchronously on
**     the calling thread, inside the engine call, with the caller's context
**     pointer as their first argument.
**   - Results are int: 0 for success; failures return -1 and leave error
**     texts pending, numbered from 1, until the next failing call.
**   - An output buffer is followed by its full size; texts written into it
**     are always terminated within that size (cut when longer).
**   - A metafile handle is a non-negative int written by Edit_Initialize.
**
** Beyond the 65 functions the engine exports Orven_TestControl, a test hook
** that can make any function fail on demand and count calls.
*/
#ifndef ORVEN50_H
#define ORVEN50_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  define ORVEN_CALL __stdcall
#  define ORVEN_CALLBACK __cdecl
   /* Exports come from the .def file alone: a dllexport here would add the
   ** decorated names to the export table as well. */
#  define ORVEN_API
#else
#  define ORVEN_CALL
#  define ORVEN_CALLBACK
#  ifdef ORVEN_BUILDING
#    define ORVEN_API __attribute__((visibility("default")))
#  else
#    define ORVEN_API
#  endif
#endif

/* One call per reported message of a failing edit.  messageType is "E"
** (error), "W" (warning) or "M" (message). */
typedef void (ORVEN_CALLBACK *OrvenFailureCallback)(void* context,
    const char* editTag, const char* editName, const char* editQualifier,
    const char* messageType, const char* message);

/* One call per field of an edit.  fieldIndex counts the edit's fields from
** 1; columnNumber is the field's start position in the record; fieldTitle
** is its display name (its name when it has none); fieldValue is its text in
** the record most recently run. */
typedef void (ORVEN_CALLBACK *OrvenDetailCallback)(void* context,
    int fieldIndex, int columnNumber, int fieldNumber, int fieldLength,
    const char* fieldTitle, const char* fieldName, int startPos,
    const char* dataType, const char* fieldValue);

/* One call per edit of an edit set with its counters since the set was
** loaded. */
typedef void (ORVEN_CALLBACK *OrvenSummaryCallback)(void* context,
    const char* editTag, const char* editName, const char* editQualifier,
    int errors, int warns, int skips, int errorMessages, int warningMessages,
    int skipped, int suppressed, int syntaxError);

/* Run flags of Edit_RunEdits. */
#define ORVEN_SKIP_EMPTY_FIELD_EDITS 0x01
#define ORVEN_SKIP_MULTI_FIELD_AFTER_SINGLE_FAILURE 0x02
#define ORVEN_SUPPRESS_WARNINGS 0x80

#define ORVEN_FUNCTION(name, params, argBytes) \
    ORVEN_API int ORVEN_CALL name params;
#include "orven50_functions.h"
#undef ORVEN_FUNCTION

/* Test hook.  Commands:
**   ORVEN_TEST_FAIL_NTH   the n-th call (n >= 1, counted from this command)
**                         of functionName fails with errorText
**   ORVEN_TEST_FAIL_ALL   every call of functionName fails with errorText
**   ORVEN_TEST_CLEAR      removes the faults of functionName, or all faults
**                         when functionName is NULL
**   ORVEN_TEST_CALL_COUNT returns the number of calls of functionName (all
**                         functions when NULL) since the last reset
**   ORVEN_TEST_RESET_COUNTS sets every call count to 0
**   ORVEN_TEST_OPEN_HANDLES returns the number of metafile handles open in
**                         the process (functionName NULL): a caller that
**                         forgets an Edit_Exit leaves one behind
** A failing call returns -1 and leaves errorText as its only pending error
** text; it does nothing else and calls no callback.  An unknown function
** name or command returns -1. */
#define ORVEN_TEST_FAIL_NTH 1
#define ORVEN_TEST_FAIL_ALL 2
#define ORVEN_TEST_CLEAR 3
#define ORVEN_TEST_CALL_COUNT 4
#define ORVEN_TEST_RESET_COUNTS 5
#define ORVEN_TEST_OPEN_HANDLES 6
ORVEN_API int ORVEN_CALL Orven_TestControl(int command,
    const char* functionName, int n, const char* errorText);

#ifdef __cplusplus
}
#endif

#endif /* ORVEN50_H */
