// RunRequest: everything one RunORVEN call hands to the run driver, with the
// host's arrays already copied into owned lists.
#ifndef QUILLARK_LAYER_RUN_REQUEST_H_
#define QUILLARK_LAYER_RUN_REQUEST_H_

#include <vector>

#include "quillark.h"

namespace quillark {

struct RunRequest {
  const char* configuration = nullptr;
  const char* dataFileName = nullptr;
  const char* metafilePath = nullptr;
  const char* metafileName = nullptr;
  const char* layoutTag = nullptr;
  // The host's tag pointers themselves: the texts stay the host's and must
  // remain valid until RunORVEN returns.
  std::vector<const char*> editSetTagList;
  std::vector<int> identifierTagList;
  std::vector<int> sortedIdentifierTagList;
  int runFlags = 0;
  std::vector<EditOption> editOptionsList;
  int firstRecord = 0;
  int lastRecord = 0;
  bool suppressErrorRecords = false;
  int detailedErrorLimit = 0;
  ReportOptions reportOptions = {};
  QuillarkProgressCallback progressCallback = nullptr;

  // Arrays the host passed as null with a positive count.  They are left
  // unread (their lists stay empty) and the run refuses them by name.
  bool editSetTagsNull = false;
  bool identifierTagsNull = false;
  bool sortedIdentifierTagsNull = false;
  bool editOptionsNull = false;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_REQUEST_H_
