// The twelve exported functions.  Each is a thin forwarder onto the one
// layer object; none lets an exception escape, and each answers a missing
// layer object (or engine) with its fixed failure value.
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "layer/library_version.h"
#include "layer/quillarklayer.h"
#include "quillark.h"
#include "report/report_dispatcher.h"

// The layout hosts rely on: on a 32-bit target ReportOptions fills exactly
// ten argument slots and EditOption six words.
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(ReportOptions) == 40, "ReportOptions is 40 bytes");
static_assert(offsetof(ReportOptions, reportFileName) == 0, "layout");
static_assert(offsetof(ReportOptions, summaryFileName) == 4, "layout");
static_assert(offsetof(ReportOptions, title) == 8, "layout");
static_assert(offsetof(ReportOptions, subtitle) == 12, "layout");
static_assert(offsetof(ReportOptions, reportFormat) == 16, "layout");
static_assert(offsetof(ReportOptions, reportSelection) == 20, "layout");
static_assert(offsetof(ReportOptions, linesPerPage) == 24, "layout");
static_assert(offsetof(ReportOptions, firstErrorRecord) == 28, "layout");
static_assert(offsetof(ReportOptions, lastErrorRecord) == 32, "layout");
static_assert(offsetof(ReportOptions, errorsOnlySummary) == 36, "layout");
static_assert(offsetof(ReportOptions, stopOnCleanRecord) == 37, "layout");
static_assert(sizeof(EditOption) == 24, "EditOption is 24 bytes");
#endif
static_assert(sizeof(EditOption) == 6 * sizeof(int), "six words");

namespace {

// The process-wide layer object: null outside Initialize_API ...
// Uninitialize_API.
quillark::EditsLayer* g_layer = nullptr;

bool haveEngine() { return g_layer != nullptr && g_layer->engine() != nullptr; }

// Copies `count` entries of a host array into `list`.  True when the array
// is null although the count is positive (nothing is then read).
template <typename T>
bool copyList(const T* array, int count, std::vector<T>* list) {
  if (count <= 0) return false;
  if (array == nullptr) return true;
  list->assign(array, array + count);
  return false;
}

}  // namespace

extern "C" {

QUILLARK_API const char* QUILLARK_CALL GetLibraryVersion(void) {
  return quillark::kLibraryVersion;
}

QUILLARK_API int QUILLARK_CALL Initialize_API(void) {
  if (g_layer != nullptr) return 0;
  try {
    g_layer = new quillark::EditsLayer();
    return g_layer->initialise();
  } catch (const std::exception& e) {
    if (g_layer != nullptr) {
      try {
        g_layer->addMessage(e.what());
      } catch (...) {
      }
    }
    return -1;
  } catch (...) {
    return -1;
  }
}

QUILLARK_API int QUILLARK_CALL Uninitialize_API(void) {
  if (g_layer == nullptr) return 0;
  try {
    delete g_layer;
    g_layer = nullptr;
    return 0;
  } catch (...) {
    return -1;
  }
}

QUILLARK_API int QUILLARK_CALL OpenMetafile(const char* metafilePath) {
  if (!haveEngine() || metafilePath == nullptr) return -1;
  try {
    int dummyVersion = 0;
    return g_layer->engine()->openMetafile(std::string(metafilePath),
                                         &dummyVersion);
  } catch (...) {
    return -1;
  }
}

QUILLARK_API int QUILLARK_CALL CloseMetafile(void) {
  if (!haveEngine()) return -1;
  try {
    return g_layer->engine()->closeMetafile();
  } catch (...) {
    return -1;
  }
}

QUILLARK_API int QUILLARK_CALL GetORVENRunStatus(void) {
  if (g_layer == nullptr) return QUILLARK_STATUS_NO_LAYER;
  return g_layer->status();
}

QUILLARK_API void QUILLARK_CALL HaltORVEN(void) {
  if (g_layer != nullptr) g_layer->halt();
}

QUILLARK_API int QUILLARK_CALL RunORVEN(
    const char* configuration, const char* dataFileName,
    const char* metafilePath, const char* metafileName,
    const char* layoutTag, const char** editSetTags, int editSetTagCount,
    const int* identifierTags, int identifierTagCount,
    const int* sortedIdentifierTags, int sortedIdentifierTagCount,
    int runFlags, const EditOption* editOptions, int editOptionCount,
    int firstRecord, int lastRecord, QuillarkBool suppressErrorRecords,
    int detailedErrorLimit, ReportOptions reportOptions,
    QuillarkProgressCallback progressCallback) {
  if (g_layer == nullptr) return -1;
  try {
    if (g_layer->engine() == nullptr) {
      // The host's message, not a run's problem.
      g_layer->setHostMessage("Could not run ORVEN.  EditEngine did not load properly.");
      return -1;
    }
    quillark::RunRequest request;
    request.configuration = configuration;
    request.dataFileName = dataFileName;
    request.metafilePath = metafilePath;
    request.metafileName = metafileName;
    request.layoutTag = layoutTag;
    // A count of 0 or less gives an empty list and leaves the array unread;
    // a null array with a positive count is left unread too, and the run
    // refuses it.
    request.editSetTagsNull = copyList(editSetTags, editSetTagCount,
                                       &request.editSetTagList);
    request.identifierTagsNull = copyList(identifierTags, identifierTagCount,
                                          &request.identifierTagList);
    request.sortedIdentifierTagsNull =
        copyList(sortedIdentifierTags, sortedIdentifierTagCount,
                 &request.sortedIdentifierTagList);
    request.runFlags = runFlags;
    request.editOptionsNull = copyList(editOptions, editOptionCount,
                                       &request.editOptionsList);
    request.firstRecord = firstRecord;
    request.lastRecord = lastRecord;
    request.suppressErrorRecords = suppressErrorRecords != 0;
    request.detailedErrorLimit = detailedErrorLimit;
    request.reportOptions = reportOptions;
    request.progressCallback = progressCallback;
    return g_layer->run(request);
  } catch (...) {
    // Only allocation failures while copying the lists can get here (the
    // run driver catches everything after that itself); a run going on in
    // another thread keeps its status.
    return -1;
  }
}

QUILLARK_API int QUILLARK_CALL SetRunFolder(const char* folder) {
  if (g_layer == nullptr) return -1;
  try {
    return g_layer->setRunFolder(folder);
  } catch (...) {
    return -1;
  }
}

QUILLARK_API int QUILLARK_CALL GetErrorMessageCount(void) {
  if (g_layer == nullptr) return -1;
  return static_cast<int>(g_layer->messages().size());
}

QUILLARK_API int QUILLARK_CALL GetErrorMessage(int index, char* buffer,
                                               int bufferSize) {
  if (g_layer == nullptr) return -1;
  if (index < 0 ||
      static_cast<size_t>(index) >= g_layer->messages().size())
    return -1;
  // Refused rather than written past: a null buffer or no room at all for
  // the terminator.
  if (buffer == nullptr || bufferSize < 1) return -1;
  const std::string& text = g_layer->messages()[static_cast<size_t>(index)];
  std::memset(buffer, 0, static_cast<size_t>(bufferSize));
  size_t n = text.size();
  if (n > static_cast<size_t>(bufferSize - 1))
    n = static_cast<size_t>(bufferSize - 1);
  std::memcpy(buffer, text.data(), n);
  return 0;
}

QUILLARK_API int QUILLARK_CALL WriteEditsReport(const char* errorDatabasePath,
                                                ReportOptions options) {
  try {
    return quillark::writeReports(errorDatabasePath, options);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
