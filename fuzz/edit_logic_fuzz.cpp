// The edit language on any text: the compiler takes the first line as an
// edit's logic, the lines after it ("NAME=value") are the record's fields.
// Compiling never crashes and explains every refusal; a program that
// compiled evaluates to the same answer with and without the facts shared
// between the edits of a record, under both settings of the edit options
// that change evaluation.  The seeds are the sample metafile's edits with
// the fields of demo records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "logic/edit_logic.h"
#include "logic/record_facts.h"

namespace {

using namespace quillark_fuzz;

bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = asText(data, size);
  const std::size_t firstEnd = input.find('\n');
  const std::string_view logic = input.substr(0, firstEnd);
  std::vector<std::string_view> names;
  std::vector<std::string_view> values;
  if (firstEnd != std::string_view::npos) {
    std::string_view rest = input.substr(firstEnd + 1);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      const std::size_t equals = line.find('=');
      names.push_back(line.substr(0, equals));
      values.push_back(equals == std::string_view::npos ? std::string_view()
                                                        : line.substr(equals + 1));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  orven::EditLogic edit;
  std::string message;
  const auto resolve = [&](std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (sameFolded(names[i], name)) return static_cast<int>(i);
    return -1;
  };
  const orven::EditLogic::Status status = edit.compile(logic, resolve, &message);
  if (status != orven::EditLogic::Status::Ok) {
    if (message.empty()) fail("a refused logic without a reason", logic);
    return 0;
  }
  for (int field : edit.fieldsUsed())
    if (field < 0 || static_cast<std::size_t>(field) >= values.size())
      fail("a field index outside the record: " + std::to_string(field), logic);

  orven::EvalOptions plain;
  orven::EvalOptions folded;
  folded.caseInsensitiveText = true;
  folded.minimumYear = 1900;
  folded.maximumYear = 2099;
  orven::logic::RecordFacts facts;
  facts.resize(values.size());
  for (const orven::EvalOptions& options : {plain, folded}) {
    facts.nextRecord();
    const bool alone = edit.evaluate(values.data(), options);
    const bool shared = edit.evaluate(values.data(), &facts, options);
    const bool again = edit.evaluate(values.data(), &facts, options);
    if (alone != shared || shared != again)
      fail("an answer that depends on the record's shared facts", input);
  }
  return 0;
}
