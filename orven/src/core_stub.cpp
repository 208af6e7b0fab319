// Placeholder exports of the engine core: every function refuses.
#include "orven50.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

// Returns before looking at any argument, so errorText is not written, not even terminated. A
// caller that prints it after the -1 prints whatever its own buffer held before the call.
extern "C" int ORVEN_CALL Edit_UpdateMetafile(int handle, const char* sourcePath, char* errorText, int errorTextSize) { return -1; }
extern "C" int ORVEN_CALL Edit_CreateNewMetafile(const char* metafilePath, char* errorText, int errorTextSize) { return -1; }
extern "C" int ORVEN_CALL Edit_CompactMetafile(const char* metafilePath, char* errorText, int errorTextSize) { return -1; }
extern "C" int ORVEN_CALL Edit_GetPKeys(int handle, const char* tableName, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTableNames(int handle, char* buffer, int size) { return -1; }
// *count stays as the caller left it, so only the return value tells a refusal from a table count
// of 0.
extern "C" int ORVEN_CALL Edit_GetTablesCount(int handle, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTableNameByIndex(int handle, int index, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTableStructure(int handle, const char* tableName, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetColumnsCount(int handle, const char* tableName, int* count) { return -1; }
// Neither name nor type is written and index is not range-checked: a valid index and an invalid
// one give the same -1.
extern "C" int ORVEN_CALL Edit_GetColumnStructure(int handle, const char* tableName, int index, char* name, int nameSize, char* type, int typeSize) { return -1; }
extern "C" int ORVEN_CALL Edit_GetIndexCount(int handle, const char* tableName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetIndex(int handle, const char* tableName, int index, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTriggerCount(int handle, const char* tableName, int* count) { return -1; }
extern "C" int ORVEN_CALL Edit_GetTrigger(int handle, const char* tableName, int index, char* buffer, int size) { return -1; }
// The -1 is the only sign of refusal. No pending error text is set here, so texts read afterwards
// belong to some other call.
extern "C" int ORVEN_CALL Edit_ReadData(int handle, const char* tableName, const char* whereClause) { return -1; }
extern "C" int ORVEN_CALL Edit_RefreshReadData(int handle) { return -1; }
// A caller that allocates its buffer from *size has to test the return value first, because *size
// is left unset.
extern "C" int ORVEN_CALL Edit_GetDataSizeByColumnOrder(int handle, int column, int* size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataByColumnOrder(int handle, int column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataSizeByFieldName(int handle, const char* column, int* size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetDataByFieldName(int handle, const char* column, char* buffer, int size) { return -1; }
extern "C" int ORVEN_CALL Edit_GetColumnOrder(int handle, const char* column, int* order) { return -1; }
extern "C" int ORVEN_CALL Edit_GetFieldName(int handle, int column, char* buffer, int size) { return -1; }
// value is ignored and no row changes, so a caller must not take the call as an update done.
extern "C" int ORVEN_CALL Edit_UpdateAllAccessField(int handle, const char* tableName, const char* columnName, const char* value) { return -1; }

