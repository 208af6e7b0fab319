// Placeholder exports of the edit runtime: every function refuses.
#include "orven50.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

extern "C" int ORVEN_CALL Edit_CheckEditSetAgainstLayout(int handle, const char* editSetTag, const char* layoutTag, int* missingFieldCount) { return -1; }
extern "C" int ORVEN_CALL Edit_LoadEditSet(int handle, const char* editSetTag, const char* layoutTag) { return -1; }
extern "C" int ORVEN_CALL Edit_UnloadEditSet(int handle, const char* editSetTag, const char* layoutTag) { return -1; }
extern "C" int ORVEN_CALL Edit_NeverSkipEmptyField(int handle, int fieldNumber, int neverSkip) { return -1; }
extern "C" int ORVEN_CALL Edit_SetEditOptions(int handle, int value1, int value2, int value3, int value4, int value5, int value6) { return -1; }
extern "C" int ORVEN_CALL Edit_GetEditOptions(int handle, int index, int* values, int valueCount) { return -1; }
extern "C" int ORVEN_CALL Edit_ClearEditOptions(int handle) { return -1; }
extern "C" int ORVEN_CALL Edit_RunEdits(int handle, const char* editSetTag, const char* layoutTag, const char* record, int runFlags, int* errorCount, void* context, OrvenFailureCallback onFailure) { return -1; }
extern "C" int ORVEN_CALL Edit_GetRunEditsSummary(int handle, const char* editSetTag, const char* layoutTag, int flag, int* errors, int* warnings, int* skips, int* errorMessages, int* warningMessages, void* context, OrvenSummaryCallback onSummary) { return -1; }
extern "C" int ORVEN_CALL Edit_DebugEdit(int handle, const char* editTag, const char* layoutTag, const char* record, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetEditDetails(int handle, const char* editTag, void* context, OrvenDetailCallback onDetail) { return -1; }
extern "C" int ORVEN_CALL Edit_RecompileEditLogic(int handle, const char* editTag) { return -1; }
extern "C" int ORVEN_CALL Edit_FieldDataByNumber(int handle, const char* layoutTag, int fieldNumber, int* key, int* startPos, int* length, char* name, int nameSize, char* displayName, int displayNameSize, char* dataType, int dataTypeSize, char* value, int valueSize) { return -1; }
