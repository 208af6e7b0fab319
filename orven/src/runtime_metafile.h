// What the edit runtime reads from a metafile: layouts with their fields,
// edit sets with their edits and messages, single edits and field numbers.
// Every reader returns false with a readable text in *error when the thing
// asked for does not exist or the metafile cannot be queried.
#ifndef ORVEN_RUNTIME_METAFILE_H_
#define ORVEN_RUNTIME_METAFILE_H_

#include <sqlite3.h>

#include <string>
#include <vector>

#include "runtime_state.h"

namespace orven {

// One edit of a set, in set order, with its membership's suppression.
struct EditSetMember {
  EditDef edit;
  bool suppressed = false;
};

// Reads the layout tagged `tag` with its fields in record order.  Fails on
// an unknown tag ("Unknown layout X") and on a field whose position or
// length cannot be part of a record.
bool readLayout(sqlite3* db, const std::string& tag, Layout* layout,
                std::string* error);

// Reads the edits of the set tagged `tag`, in the order of their Seq.
// Fails on an unknown tag ("Unknown edit set X").
bool readEditSet(sqlite3* db, const std::string& tag,
                 std::vector<EditSetMember>* members, std::string* error);

// Reads the edit tagged `tag` with its messages ("Unknown edit X").
bool readEdit(sqlite3* db, const std::string& tag, EditDef* edit,
              std::string* error);

// Sets *exists to whether some EE_Fields row has FieldNumber `number`.
bool fieldNumberExists(sqlite3* db, int number, bool* exists,
                       std::string* error);

}  // namespace orven

#endif  // ORVEN_RUNTIME_METAFILE_H_
