/*
 * Resolves field names to positions in kFields and builds rows in that order, each Record owning
 * its texts and exposing one view per field into them.
 */
#include "orven/logic/logic_fixture.h"

#include <cctype>

namespace logic_test {

const std::vector<std::string> kFields = {
    "A", "B", "C", "Sex", "BirthDate", "Salary Over-ride", "AND", "Code",
};

int resolveField(std::string_view name) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const std::string& f = kFields[i];
    if (f.size() != name.size()) continue;
    std::size_t k = 0;
    while (k < f.size() && std::toupper(static_cast<unsigned char>(f[k])) ==
                               std::toupper(static_cast<unsigned char>(name[k])))
      ++k;
    if (k == f.size()) return static_cast<int>(i);
  }
  return -1;
}

Record::Record(const std::vector<FieldValue>& values) : texts_(kFields.size()) {
  for (const FieldValue& v : values) {
    const int i = resolveField(v.first);
    // Unknown names are dropped silently, and a field listed twice keeps its last text.
    if (i >= 0) texts_[static_cast<std::size_t>(i)] = v.second;
  }
  bind();
}

// Must run after texts_ is final, since changing a text later could leave its view dangling.
void Record::bind() {
  views_.clear();
  for (const std::string& t : texts_) views_.emplace_back(t);
}

}  // namespace logic_test
