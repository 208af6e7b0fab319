#include "runtime_record.h"

#include <cstring>

namespace orven {

size_t loadRecord(const char* record, size_t span, std::string* buffer) {
  size_t length = std::strlen(record);
  if (length > 0 && record[length - 1] == '\n') {
    --length;
    if (length > 0 && record[length - 1] == '\r') --length;
  }
  // resize() keeps the storage (and is free when the size stays), unlike
  // assign(), which goes through the general replace.
  buffer->resize(length < span ? span : length);
  char* data = &(*buffer)[0];
  if (length > 0) std::memcpy(data, record, length);
  if (length < span) std::memset(data + length, ' ', span - length);
  return length;
}

void lastFieldValue(const EditRuntime& runtime, const FieldDef& field,
                    std::string* value) {
  value->clear();
  if (!runtime.hasRecord) return;
  const size_t start = static_cast<size_t>(field.start - 1);
  const size_t length = static_cast<size_t>(field.length);
  const std::string& record = runtime.record;
  if (start < record.size()) {
    value->append(record, start, length);
  }
  // The record was padded for the layout last run; another layout's field
  // may reach further.
  if (value->size() < length) value->append(length - value->size(), ' ');
}

void viewFields(const std::string& record, LoadedSet* set) {
  // A view is a place in the buffer, not its contents: while the buffer
  // stays where it is, the views of the last record fit this one too.
  if (set->viewsOf == record.data()) return;
  set->viewsOf = record.data();
  const auto& fields = set->layout.fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    set->views[i] = std::string_view(record.data() + fields[i].start - 1,
                                     static_cast<size_t>(fields[i].length));
  }
}

}  // namespace orven
