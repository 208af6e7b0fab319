// Placeholder exports of the engine core: every function refuses.
#include "orven50.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

extern "C" int ORVEN_CALL Edit_Initialize(int* handle, const char* metafilePath, char* errorText, int errorTextSize, int* version) { return -1; }
extern "C" int ORVEN_CALL Edit_Exit(int handle) { return -1; }
extern "C" int ORVEN_CALL Edit_UpdateMetafile(int handle, const char* sourcePath, char* errorText, int errorTextSize) { return -1; }
extern "C" int ORVEN_CALL Edit_CreateNewMetafile(const char* metafilePath, char* errorText, int errorTextSize) { return -1; }
extern "C" int ORVEN_CALL Edit_CompactMetafile(const char* metafilePath, char* errorText, int errorTextSize) { return -1; }
extern "C" int ORVEN_CALL Edit_GetEngineVersion(char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetMetafileStructureVersion(int handle, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetMetafileVersion(int handle, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetMetafileComment(int handle, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetEngineErrorsCount(int handle, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetEngineErrorByIndex(int handle, int index, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetPKeys(int handle, const char* tableName, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTableNames(int handle, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTablesCount(int handle, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTableNameByIndex(int handle, int index, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTableStructure(int handle, const char* tableName, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetColumnsCount(int handle, const char* tableName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetColumnStructure(int handle, const char* tableName, int index, char* name, int nameSize, char* type, int typeSize) { return -1; }
extern "C" int ORVEN_CALL Edit_GetIndexCount(int handle, const char* tableName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetIndex(int handle, const char* tableName, int index, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTriggerCount(int handle, const char* tableName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTrigger(int handle, const char* tableName, int index, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_ReadData(int handle, const char* tableName, const char* whereClause) { return -1; }
extern "C" int ORVEN_CALL Edit_RefreshReadData(int handle) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataSizeByColumnOrder(int handle, int column, int* size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataByColumnOrder(int handle, int column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataSizeByFieldName(int handle, const char* column, int* size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataByFieldName(int handle, const char* column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetColumnOrder(int handle, const char* column, int* order) { return -1; }
extern "C" int ORVEN_CALL Edit_GetFieldName(int handle, int column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_OpenCursor(int handle, const char* cursorName, const char* query) { return -1; }
extern "C" int ORVEN_CALL Edit_CloseCursor(int handle, const char* cursorName) { return -1; }
extern "C" int ORVEN_CALL Edit_PrepareParameterizedCursor(int handle, const char* cursorName, const char* query) { return -1; }
extern "C" int ORVEN_CALL Edit_BindIntParameter(int handle, const char* cursorName, int index, int value) { return -1; }
extern "C" int ORVEN_CALL Edit_BindTextParameter(int handle, const char* cursorName, int index, const char* value) { return -1; }
extern "C" int ORVEN_CALL Edit_OpenParameterizedCursor(int handle, const char* cursorName) { return -1; }
extern "C" int ORVEN_CALL Edit_ResetParameterizedCursor(int handle, const char* cursorName) { return -1; }
extern "C" int ORVEN_CALL Edit_ReleaseParameterizedCursor(int handle, const char* cursorName) { return -1; }
extern "C" int ORVEN_CALL Edit_CursorRowCount(int handle, const char* cursorName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_CursorColCount(int handle, const char* cursorName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_CursorNext(int handle, const char* cursorName) { return -1; }
extern "C" int ORVEN_CALL Edit_CursorEof(int handle, const char* cursorName, int* eof) { return -1; }
extern "C" int ORVEN_CALL Edit_ReadCursorData(int handle, const char* cursorName, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetCursorDataSizeByNumber(int handle, const char* cursorName, int column, int* size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetCursorDataByNumber(int handle, const char* cursorName, int column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetCursorDataSizeByName(int handle, const char* cursorName, const char* column, int* size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetCursorDataByName(int handle, const char* cursorName, const char* column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetCursorIntByNumber(int handle, const char* cursorName, int column, int* value) { return -1; }
extern "C" int ORVEN_CALL Edit_GetCursorIntByName(int handle, const char* cursorName, const char* column, int* value) { return -1; }
extern "C" int ORVEN_CALL Edit_UpdateAllAccessField(int handle, const char* tableName, const char* columnName, const char* value) { return -1; }
extern "C" int ORVEN_CALL Ew_BeginTrans(int handle) { return -1; }
extern "C" int ORVEN_CALL Ew_CommitTrans(int handle) { return -1; }

extern "C" int ORVEN_CALL Orven_TestControl(int, const char*, int, const char*) { return -1; }
