// A small record layout and helpers to compile and run logic against it.
#ifndef QL_TESTS_ORVEN_LOGIC_FIXTURE_H_
#define QL_TESTS_ORVEN_LOGIC_FIXTURE_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/edit_logic.h"

namespace logic_test {

// The layout every test uses: field i is kFields[i].
extern const std::vector<std::string> kFields;

// Index of the field called name in any letter case, or -1.
int resolveField(std::string_view name);

// A field's value in a row of a table: field name, then the exact text.
using FieldValue = std::pair<const char*, std::string>;

// Field values of one record: every field is "" unless listed.
class Record {
 public:
  explicit Record(const std::vector<FieldValue>& values);
  Record(std::initializer_list<FieldValue> values)
      : Record(std::vector<FieldValue>(values)) {}
  // The views point into this object's own texts, so a copy makes its own.
  Record(const Record& other) : texts_(other.texts_) { bind(); }
  Record& operator=(const Record&) = delete;

  const std::string_view* data() const { return views_.data(); }

 private:
  void bind();

  std::vector<std::string> texts_;
  std::vector<std::string_view> views_;
};

}  // namespace logic_test

#endif  // QL_TESTS_ORVEN_LOGIC_FIXTURE_H_
