// Records read from a metafile's catalogue through the engine's cursors.
#ifndef QUILLARK_ENGINE_CATALOGUE_RECORDS_H_
#define QUILLARK_ENGINE_CATALOGUE_RECORDS_H_

#include <string>

namespace quillark {

// One edit set of the metafile.
struct EditSet {
  std::string tag;     // column EditSetTag
  std::string name;    // column EditSetName
  std::string agency;  // its agency's administrative code
};

// One field of a record layout.
struct LayoutField {
  LayoutField() = default;
  LayoutField(std::string fieldName, int fieldNumber, int startPos,
              int fieldLength, std::string displayName, std::string dataType)
      : fieldName(std::move(fieldName)),
        fieldNumber(fieldNumber),
        startPos(startPos),
        fieldLength(fieldLength),
        displayName(std::move(displayName)),
        dataType(std::move(dataType)) {}

  std::string fieldName;
  int fieldNumber = 0;
  int startPos = 0;     // the record's first character is position 1
  int fieldLength = 0;  // in characters
  std::string displayName;
  std::string dataType;
};

}  // namespace quillark

#endif  // QUILLARK_ENGINE_CATALOGUE_RECORDS_H_
