// Run information rows: the editrun table, one key and value per row, in the
// order the run information section of the reports prints them.
#include <algorithm>
#include <string>

#include "errordb/error_rows.h"
#include "errordb/error_store.h"
#include "quillark.h"

namespace quillark {

namespace {

// Decimal text, minus sign when negative; the same on every C runtime.
std::string decimal(long long number) { return std::to_string(number); }

// "name [tag] [agency]", the way the run information shows an edit set or a
// layout.
std::string bracketed(const std::string& name, const std::string& tag,
                      const std::string& agency) {
  return name + " [" + tag + "] [" + agency + "]";
}

// One "EditSet #n" item per requested set, named as the catalogue names it
// (empty for a set the catalogue lacks).
void storeEditSetItems(ErrorStore& store, const RunInformation& info) {
  for (size_t i = 0; i < info.editSetTags.size(); ++i) {
    const std::string& tag = info.editSetTags[i];
    std::string value;
    for (const EditSet& set : info.editSets) {
      if (set.tag == tag) {
        value = bracketed(set.name, set.tag, set.agency);
        break;
      }
    }
    store.storeRunItem("EditSet #" + decimal(static_cast<long long>(i) + 1), value);
  }
}

// An "Edit Option" item per run flag set, then the sort fields, the first
// under "Sorted by" and the others under an empty key.
void storeOptionAndSortItems(ErrorStore& store, const RunInformation& info) {
  static const struct {
    int bit;
    const char* text;
  } options[] = {
      {SkipEmptyFieldEdits, "Skip Edits with empty fields"},
      {SkipMultiFieldAfterSingleFieldFailure,
       "Skip Multi-field Edits with failed single-field edits"},
      {SuppressWarnings, "Suppress warnings"},
  };
  for (const auto& option : options)
    if ((info.runFlags & option.bit) != 0) store.storeRunItem("Edit Option", option.text);

  for (size_t i = 0; i < info.sortedIdentifiers.size(); ++i) {
    const LayoutField& field = info.sortedIdentifiers[i];
    store.storeRunItem(i == 0 ? "Sorted by" : "",
                       field.fieldName + " [" + decimal(field.fieldNumber) + "]");
  }
}

}  // namespace

void ErrorStore::storeRunItem(const std::string& key, const std::string& value) {
  if (!rows_) return;
  rows_->runItem(RowText{key.data(), static_cast<int>(key.size())},
                     RowText{value.data(), static_cast<int>(value.size())});
}

void ErrorStore::storeRunInformation(const RunInformation& info) {
  storeRunItem("Start of run", info.startText);
  storeRunItem("End of run", info.endText);
  storeRunItem("Elapsed time", info.elapsedText);
  storeRunItem("Configuration", info.configuration);
  storeRunItem("Quillark Version", info.libraryVersion);
  storeRunItem("Edit Engine Version", info.engineVersion);
  storeRunItem("Metafile version: ", info.metafileVersion);
  storeRunItem("Data File", info.dataFileName);
  storeRunItem("Records in File", decimal(info.recordsInFile));

  // Positions shown from 1, held to the last record of the file.  Worked in
  // 64 bits so that the extreme ints the host may pass cannot overflow.
  const long long lastInFile = static_cast<long long>(info.recordsInFile) - 1;
  const long long from = 1 + std::min<long long>(info.firstRecord, lastInFile);
  const long long to = 1 + std::min<long long>(info.lastRecord, lastInFile);
  storeRunItem("Range processed", decimal(from) + " - " + decimal(to));

  storeRunItem("Metafile", info.metafileName);
  storeRunItem("Record Layout",
               bracketed(info.layoutName, info.layoutTag, info.layoutAgency));

  storeEditSetItems(*this, info);
  storeOptionAndSortItems(*this, info);

  storeRunItem("Processed Records", decimal(info.processed));
  storeRunItem("Total Error Records", decimal(info.errorRecords));
  storeRunItem("Total Messages",
               decimal(static_cast<long long>(info.totalErrorMessages) +
                       info.totalWarningMessages));
  storeRunItem("Total Error Messages", decimal(info.totalErrorMessages));
  storeRunItem("Total Warning Messages", decimal(info.totalWarningMessages));
  storeRunItem("Detailed error limit", info.detailedErrorLimit > 0
                                           ? decimal(info.detailedErrorLimit)
                                           : std::string());
}

}  // namespace quillark
