// The catalogue tables of a metafile as the check reads them through the
// engine's cursors, and the checks of their structure that need no engine
// verdict: tags that hide one another, and layout fields that overlap, run
// past the record or have a data type or length the engine cannot use.
#ifndef QUILLARK_CLI_COMMANDS_METAFILE_CHECK_CATALOGUE_H_
#define QUILLARK_CLI_COMMANDS_METAFILE_CHECK_CATALOGUE_H_

#include <map>
#include <string>
#include <vector>

#include "cli/commands/diagnostics.h"
#include "cli/host/engine_library.h"

namespace quillark_cli {

// A row of EE_LayoutFieldsPivot with its EE_Fields row (exists false when
// EE_Fields lacks it).
struct LayoutField {
  std::string fieldKey;
  bool exists = false;
  std::string name;
  int length = 0;
  int start = 0;
  std::string dataType;
};

struct LayoutInfo {
  int key = 0;
  std::string tag;
  std::string agency;  // AgencyPKey as text, "" for NULL
  int recordLength = 0;
  std::vector<LayoutField> fields;  // by start position
};

struct SetInfo {
  int key = 0;
  std::string tag;
  std::string agency;
};

// A field of EE_Fields and the tags of the layouts that hold it.
struct MetafileField {
  std::string key;
  std::string name;
  std::vector<std::string> layouts;
};

struct Catalogue {
  std::vector<SetInfo> sets;        // by PKey
  std::vector<LayoutInfo> layouts;  // by PKey
  std::vector<MetafileField> fields;
  std::map<std::string, std::string> firstEditKeyByTag;  // the lowest PKey of each tag
};

// A row of EE_EditSetEditsPivot with its edit (exists false when EE_Edits
// lacks it), in the engine's order of the set.
struct SetMember {
  std::string seq;
  std::string editKey;
  bool exists = false;
  std::string tag, name, logic;
  bool suppressed = false;
  int messages = 0;
};

// The engine's pending error texts joined by "; ", or a text that says it
// gives none.
std::string engineReason(const quillark_host::EngineLibrary& engine);

// Reads sets, layouts with their fields, the fields and the edits' tags.
// False with *error (the engine's reason) when a query fails.
bool readCatalogue(const quillark_host::EngineLibrary& engine, int handle, Catalogue* catalogue,
                   std::string* error);

bool readSetMembers(const quillark_host::EngineLibrary& engine, int handle, const SetInfo& set,
                    std::vector<SetMember>* members, std::string* error);

// The PKeys of the edit's messages whose type is not E, W or M, in the
// engine's order of messages; empty when they cannot be read.
std::vector<std::string> badMessageKeys(const quillark_host::EngineLibrary& engine, int handle,
                                        const std::string& editKey);

// A set or layout whose tag an earlier one has: the engine finds only the
// first.
void checkCatalogueTags(const Catalogue& catalogue, std::vector<Finding>* findings);

// The faults of a layout's fields: a field EE_Fields lacks, a start or
// length the engine refuses, a field past the record length, fields that
// overlap, two fields of one name, a data type the engine does not know.
void checkLayoutFields(const LayoutInfo& layout, std::vector<Finding>* findings);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_METAFILE_CHECK_CATALOGUE_H_
