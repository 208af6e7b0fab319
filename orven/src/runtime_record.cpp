#include "runtime_record.h"

#include <cstring>

namespace orven {

size_t loadRecord(const char* record, size_t span, std::string* buffer) {
  size_t length = std::strlen(record);
  if (length > 0 && record[length - 1] == '\n') {
    --length;
    if (length > 0 && record[length - 1] == '\r') --length;
  }
  buffer->assign(record, length);
  if (buffer->size() < span) buffer->append(span - buffer->size(), ' ');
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
  const auto& fields = set->layout.fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    set->views[i] = std::string_view(record.data() + fields[i].start - 1,
                                     static_cast<size_t>(fields[i].length));
  }
}

}  // namespace orven
