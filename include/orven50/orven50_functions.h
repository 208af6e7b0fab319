/*
** The 65 exported functions of the ORVEN50 edit engine, in function-table
** order, as one X-macro list.  Every entry is
**
**     ORVEN_FUNCTION(name, parameter list, stdcall argument bytes)
**
** A user defines ORVEN_FUNCTION, includes this file, and gets one expansion
** per function: the engine uses it for its prototypes, the binding for its
** function table, the tests for their checks of the export table.  The
** argument bytes are what a 32-bit __stdcall callee removes from the stack
** (4 per parameter); the .def file of the engine states the same sizes and
** the link fails when the two disagree.
**
** Every function returns int: 0 on success, non-zero (normally -1) on
** failure, with error texts pending (Edit_GetEngineErrorsCount).  Output
** buffers are followed by their full size in bytes, terminator included.
** There is no include guard: the list is meant to be expanded repeatedly.
*/
ORVEN_FUNCTION(Edit_Initialize, (int* handle, const char* metafilePath, char* errorText, int errorTextSize, int* version), 20)
ORVEN_FUNCTION(Edit_Exit, (int handle), 4)
ORVEN_FUNCTION(Edit_UpdateMetafile, (int handle, const char* sourcePath, char* errorText, int errorTextSize), 16)
ORVEN_FUNCTION(Edit_CreateNewMetafile, (const char* metafilePath, char* errorText, int errorTextSize), 12)
ORVEN_FUNCTION(Edit_CompactMetafile, (const char* metafilePath, char* errorText, int errorTextSize), 12)
ORVEN_FUNCTION(Edit_GetEngineVersion, (char* buffer, int size), 8)
ORVEN_FUNCTION(Edit_GetMetafileStructureVersion, (int handle, char* buffer, int size), 12)
ORVEN_FUNCTION(Edit_GetMetafileVersion, (int handle, char* buffer, int size), 12)
ORVEN_FUNCTION(Edit_GetMetafileComment, (int handle, char* buffer, int size), 12)
ORVEN_FUNCTION(Edit_GetEngineErrorsCount, (int handle, int* count), 8)
ORVEN_FUNCTION(Edit_GetEngineErrorByIndex, (int handle, int index, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_GetPKeys, (int handle, const char* tableName, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_CheckEditSetAgainstLayout, (int handle, const char* editSetTag, const char* layoutTag, int* missingFieldCount), 16)
ORVEN_FUNCTION(Edit_GetTableNames, (int handle, char* buffer, int size), 12)
ORVEN_FUNCTION(Edit_GetTablesCount, (int handle, int* count), 8)
ORVEN_FUNCTION(Edit_GetTableNameByIndex, (int handle, int index, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_GetTableStructure, (int handle, const char* tableName, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_GetColumnsCount, (int handle, const char* tableName, int* count), 12)
ORVEN_FUNCTION(Edit_GetColumnStructure, (int handle, const char* tableName, int index, char* name, int nameSize, char* type, int typeSize), 28)
ORVEN_FUNCTION(Edit_GetIndexCount, (int handle, const char* tableName, int* count), 12)
ORVEN_FUNCTION(Edit_GetIndex, (int handle, const char* tableName, int index, char* buffer, int size), 20)
ORVEN_FUNCTION(Edit_GetTriggerCount, (int handle, const char* tableName, int* count), 12)
ORVEN_FUNCTION(Edit_GetTrigger, (int handle, const char* tableName, int index, char* buffer, int size), 20)
ORVEN_FUNCTION(Edit_ReadData, (int handle, const char* tableName, const char* whereClause), 12)
ORVEN_FUNCTION(Edit_RefreshReadData, (int handle), 4)
ORVEN_FUNCTION(Edit_GetDataSizeByColumnOrder, (int handle, int column, int* size), 12)
ORVEN_FUNCTION(Edit_GetDataByColumnOrder, (int handle, int column, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_GetDataSizeByFieldName, (int handle, const char* column, int* size), 12)
ORVEN_FUNCTION(Edit_GetDataByFieldName, (int handle, const char* column, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_GetColumnOrder, (int handle, const char* column, int* order), 12)
ORVEN_FUNCTION(Edit_GetFieldName, (int handle, int column, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_OpenCursor, (int handle, const char* cursorName, const char* query), 12)
ORVEN_FUNCTION(Edit_CloseCursor, (int handle, const char* cursorName), 8)
ORVEN_FUNCTION(Edit_PrepareParameterizedCursor, (int handle, const char* cursorName, const char* query), 12)
ORVEN_FUNCTION(Edit_BindIntParameter, (int handle, const char* cursorName, int index, int value), 16)
ORVEN_FUNCTION(Edit_BindTextParameter, (int handle, const char* cursorName, int index, const char* value), 16)
ORVEN_FUNCTION(Edit_OpenParameterizedCursor, (int handle, const char* cursorName), 8)
ORVEN_FUNCTION(Edit_ResetParameterizedCursor, (int handle, const char* cursorName), 8)
ORVEN_FUNCTION(Edit_ReleaseParameterizedCursor, (int handle, const char* cursorName), 8)
ORVEN_FUNCTION(Edit_CursorRowCount, (int handle, const char* cursorName, int* count), 12)
ORVEN_FUNCTION(Edit_CursorColCount, (int handle, const char* cursorName, int* count), 12)
ORVEN_FUNCTION(Edit_CursorNext, (int handle, const char* cursorName), 8)
ORVEN_FUNCTION(Edit_CursorEof, (int handle, const char* cursorName, int* eof), 12)
ORVEN_FUNCTION(Edit_ReadCursorData, (int handle, const char* cursorName, char* buffer, int size), 16)
ORVEN_FUNCTION(Edit_GetCursorDataSizeByNumber, (int handle, const char* cursorName, int column, int* size), 16)
ORVEN_FUNCTION(Edit_GetCursorDataByNumber, (int handle, const char* cursorName, int column, char* buffer, int size), 20)
ORVEN_FUNCTION(Edit_GetCursorDataSizeByName, (int handle, const char* cursorName, const char* column, int* size), 16)
ORVEN_FUNCTION(Edit_GetCursorDataByName, (int handle, const char* cursorName, const char* column, char* buffer, int size), 20)
ORVEN_FUNCTION(Edit_GetCursorIntByNumber, (int handle, const char* cursorName, int column, int* value), 16)
ORVEN_FUNCTION(Edit_GetCursorIntByName, (int handle, const char* cursorName, const char* column, int* value), 16)
ORVEN_FUNCTION(Edit_LoadEditSet, (int handle, const char* editSetTag, const char* layoutTag), 12)
ORVEN_FUNCTION(Edit_UnloadEditSet, (int handle, const char* editSetTag, const char* layoutTag), 12)
ORVEN_FUNCTION(Edit_NeverSkipEmptyField, (int handle, int fieldNumber, int neverSkip), 12)
ORVEN_FUNCTION(Edit_SetEditOptions, (int handle, int value1, int value2, int value3, int value4, int value5, int value6), 28)
ORVEN_FUNCTION(Edit_GetEditOptions, (int handle, int index, int* values, int valueCount), 16)
ORVEN_FUNCTION(Edit_ClearEditOptions, (int handle), 4)
ORVEN_FUNCTION(Edit_RunEdits, (int handle, const char* editSetTag, const char* layoutTag, const char* record, int runFlags, int* errorCount, void* context, OrvenFailureCallback onFailure), 32)
ORVEN_FUNCTION(Edit_GetRunEditsSummary, (int handle, const char* editSetTag, const char* layoutTag, int flag, int* errors, int* warnings, int* skips, int* errorMessages, int* warningMessages, void* context, OrvenSummaryCallback onSummary), 44)
ORVEN_FUNCTION(Edit_DebugEdit, (int handle, const char* editTag, const char* layoutTag, const char* record, char* buffer, int size), 24)
ORVEN_FUNCTION(Edit_GetEditDetails, (int handle, const char* editTag, void* context, OrvenDetailCallback onDetail), 16)
ORVEN_FUNCTION(Edit_RecompileEditLogic, (int handle, const char* editTag), 8)
ORVEN_FUNCTION(Edit_UpdateAllAccessField, (int handle, const char* tableName, const char* columnName, const char* value), 16)
ORVEN_FUNCTION(Edit_FieldDataByNumber, (int handle, const char* layoutTag, int fieldNumber, int* key, int* startPos, int* length, char* name, int nameSize, char* displayName, int displayNameSize, char* dataType, int dataTypeSize, char* value, int valueSize), 56)
ORVEN_FUNCTION(Ew_BeginTrans, (int handle), 4)
ORVEN_FUNCTION(Ew_CommitTrans, (int handle), 4)
