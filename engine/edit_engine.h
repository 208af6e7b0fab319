// EditEngine: the binding to the ORVEN50 edit-engine library.
//
// Construction loads the library by its bare name and resolves all 65
// functions into `functions`; when the library or any one function is
// missing, the library is released again and construction throws
// std::runtime_error("Failure to load library <file name>").  An EditEngine
// therefore always has a complete table.  Destruction closes the binding's
// own metafile (if open) and releases the library.
//
// The binding keeps one metafile handle of its own (OpenMetafile and
// CloseMetafile of the host interface); every run opens its own handle and
// calls `functions` directly with it.  Used on the host's calling thread only.
#ifndef QUILLARK_ENGINE_EDIT_ENGINE_H_
#define QUILLARK_ENGINE_EDIT_ENGINE_H_

#include <map>
#include <string>
#include <vector>

#include "engine/catalogue_records.h"
#include "engine/engine_functions.h"
#include "platform/no_copy.h"
#include "platform/platform.h"

namespace quillark {

class EditEngine : NoCopy {
 public:
  EditEngine();
  ~EditEngine();

  // Opens `path` through the engine under the binding's handle, closing a
  // metafile it has open first.  0 on success; -1 when the engine refuses
  // it (its error text is dropped and no metafile is open afterwards).
  int openMetafile(const std::string& path, int* version);

  // Closes the binding's metafile.  0 when none was open (no engine call is
  // made) or the engine closed it; -1 when the engine refused, in which case
  // the handle is kept so that a later call tries again.  metafilePath is
  // emptied in every case.
  int closeMetafile();

  // Catalogue queries, each on the metafile `handle` given (a run passes its
  // own).  Each empties its output first and returns 0 when every row or
  // field was read, -1 when at least one was not (that row or field is then
  // missing from the output; the rest is still read).  They record no
  // message: the caller words the failure.

  // All edit sets of the metafile, in the cursor's row order.
  int getEditSets(int handle, std::vector<EditSet>* editSets);
  // The layout's name and its agency's code.  Outputs are left unchanged
  // when the layout is unknown (result 0) or a column cannot be read.
  int getLayoutInfo(int handle, const std::string& layoutTag,
                    std::string* layoutName, std::string* layoutAgency);
  // One LayoutField per field number the engine describes, in the order of
  // the numbers.
  int getFieldInfo(int handle, const std::string& layoutTag,
                   const std::vector<int>& fieldNumbers,
                   std::vector<LayoutField>* fields);
  // The edits of the edit sets, each name once, sorted by name without
  // regard to letter case.
  int getLayoutEdits(int handle, const std::vector<std::string>& editSetTags,
                     std::vector<Edit>* edits);
  // The fields of a layout by name (the first of a repeated name wins).
  int getLayoutFields(int handle, const std::string& layoutTag,
                      std::map<std::string, LayoutField>* fields);

  // What went wrong while the override fields were declared.
  enum class OverrideProblem {
    kCursorUnreadable,     // the cursor's end could not be told: the rest is not declared
    kFieldNumberUnreadable,  // a row's field number could not be read: that row declares nothing
    kNotDeclared,          // the engine refused to declare a field
  };
  // Declares on `handle` every field of the layout whose name contains
  // "Over-ride" as never skipped when empty.  A cursor that cannot be opened
  // has no rows.  Each problem is appended to `problems` as it is met (so
  // that what was met before an exception is kept); 0 when none was,
  // otherwise -1.
  int declareOverrideFields(int handle, const std::string& layoutTag,
                            std::vector<OverrideProblem>* problems);

  int metafileHandle() const { return metafileHandle_; }
  const std::string& metafilePath() const { return metafilePath_; }

  // The engine's functions; every entry is set.
  EngineFunctions functions;

 private:
  // Loads the library and fills the table; on any missing name releases
  // the library and returns false.
  bool load();

  int metafileHandle_ = -1;
  std::string metafilePath_;
  platform::ModuleHandle libraryHandle_ = nullptr;
};

// Text of the exception thrown when the engine cannot be loaded.
const char* engineLoadFailureText();

}  // namespace quillark

#endif  // QUILLARK_ENGINE_EDIT_ENGINE_H_
