// DisplayName: the text that names an edit in the error database, its name,
// its tag in square brackets and its qualifier in square brackets
// ("%s [%s] [%s]").
//
// Texts up to 499 characters are joined in a 500-byte buffer on the stack.
// A longer text is kept whole (in a string of the needed length) rather than
// cut, since a cut would drop the tag and the qualifier that tell two edits
// apart.  A null name, tag or qualifier
// reads "(null)", as the C runtimes print one.
#ifndef QUILLARK_ERRORDB_DISPLAY_NAME_H_
#define QUILLARK_ERRORDB_DISPLAY_NAME_H_

#include <string>

#include "errordb/error_rows.h"

namespace quillark {

class DisplayName {
 public:
  DisplayName(const char* name, const char* tag, const char* qualifier);
  DisplayName(const DisplayName&) = delete;
  DisplayName& operator=(const DisplayName&) = delete;

  // The text; valid while this object lives.
  RowText text() const { return text_; }

 private:
  char buffer_[500];
  std::string longText_;
  RowText text_;
};

}  // namespace quillark

#endif  // QUILLARK_ERRORDB_DISPLAY_NAME_H_
