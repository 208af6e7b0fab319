// Record identifier rows: the errorrecs row of a failing record and the
// sortedrecidentifiers row of the run.
#include <algorithm>
#include <cstring>
#include <string>

#include "errordb/error_rows.h"
#include "errordb/error_store.h"
#include "errordb/sorted_identifiers.h"

namespace quillark {

namespace {

// Positions (from 1) of the first and last character of a field, in 64
// bits so that no start and length overflow.  last < first: no character.
struct FieldSpan {
  long long first;
  long long last;
};

FieldSpan spanOf(const LayoutField& field) {
  // A record has no position before 1.
  const long long first = std::max<long long>(field.startPos, 1);
  const long long last =
      static_cast<long long>(field.startPos) + field.fieldLength - 1;
  return FieldSpan{first, last};
}

// The text is stored whole: a field is never longer than a record, whose
// size is an int.
RowText slotText(const char* data, long long size) {
  if (size <= 0) return RowText{"", 0};
  return RowText{data, static_cast<int>(std::min<long long>(size, 2147483647LL))};
}

}  // namespace

void ErrorStore::storeErrorRecord(const char* recordText,
                                  const std::vector<LayoutField>& recordIdentifiers,
                                  int errorCount) {
  if (!rows_) return;
  const int stored =
      std::min<int>(static_cast<int>(recordIdentifiers.size()), db::kIdentifierPairs);

  // The text ends at its terminator or, in the space-filled copy that has
  // none, after the last identifier field: look no further than that.
  long long readable = 0;
  for (int i = 0; i < stored; ++i)
    readable = std::max(readable, spanOf(recordIdentifiers[i]).last);
  long long textEnd = 0;
  if (recordText != nullptr && readable > 0) {
    const void* terminator =
        std::memchr(recordText, '\0', static_cast<size_t>(readable));
    textEnd = terminator != nullptr
                  ? static_cast<const char*>(terminator) - recordText
                  : readable;
  }

  RowText slots[2 * db::kIdentifierPairs];
  for (int i = 0; i < stored; ++i) {
    const LayoutField& field = recordIdentifiers[i];
    slots[2 * i] = slotText(field.fieldName.c_str(),
                            static_cast<long long>(std::strlen(field.fieldName.c_str())));
    slots[2 * i + 1] = RowText{"", 0};
    const FieldSpan span = spanOf(field);
    const long long end = std::min(span.last, textEnd);
    if (end >= span.first)
      slots[2 * i + 1] =
          slotText(recordText + (span.first - 1), end - span.first + 1);
  }
  rows_->errorRecord(currentRecord_, slots, stored, errorCount);
}

std::string sortedIdentifiersStatement(const std::vector<int>& identifierTags,
                                       const std::vector<int>& sortedIdentifierTags) {
  std::string sql = "insert into sortedrecidentifiers values(";
  sql += std::to_string(identifierTags.size()) + ",";
  sql += std::to_string(sortedIdentifierTags.size());
  const size_t searched =
      std::min<size_t>(identifierTags.size(), static_cast<size_t>(db::kIdentifierPairs));
  for (size_t k = 0; k < static_cast<size_t>(db::kSortColumns); ++k) {
    std::string value = "''";
    if (k < sortedIdentifierTags.size()) {
      for (size_t i = 0; i < searched; ++i) {
        if (identifierTags[i] == sortedIdentifierTags[k]) {
          value = "'id" + std::to_string(i) + "val'";
          break;
        }
      }
    }
    sql += "," + value;
  }
  return sql + ");";
}

void ErrorStore::storeSortedIdentifiers(const std::vector<int>& identifierTags,
                                        const std::vector<int>& sortedIdentifierTags) {
  if (!rows_) return;
  rows_->formedRow(sortedIdentifiersStatement(identifierTags, sortedIdentifierTags));
}

}  // namespace quillark
