// The encoding in which the host-side reports read the texts of an error
// database.  The database holds the bytes of the data file and the
// metafile as they were: UTF-8 on some hosts, the ANSI code page
// (Windows-1252) on most Windows hosts.  A decoder turns each text into
// UTF-8; a byte the encoding does not map is left as it is, so that the
// report writers keep it as the one byte it is (cli/reports/json_text.h).
#ifndef QUILLARK_CLI_REPORTS_TEXT_ENCODING_H_
#define QUILLARK_CLI_REPORTS_TEXT_ENCODING_H_

#include <string>
#include <string_view>

namespace quillark_cli {

enum class TextEncoding {
  kAuto,         // a text that is well-formed UTF-8 stays so; any other is Windows-1252
  kUtf8,         // as stored
  kWindows1252,  // every byte from 0x80 as Windows-1252 maps it
  kLatin1,       // every byte from 0x80 as the code point of its value
};

// The encoding a name given on the command line means ("auto", "utf-8",
// "utf8", "windows-1252", "cp1252", "latin-1", "latin1", "iso-8859-1",
// letter case ignored); false for any other name.
bool parseTextEncoding(const std::string& name, TextEncoding* out);

// The names parseTextEncoding() takes, for a usage message.
extern const char* const kTextEncodingNames;

// TextDecoder: decodes the texts of one report and remembers what it did,
// for the line of the report that says which encoding was used.
class TextDecoder {
 public:
  explicit TextDecoder(TextEncoding encoding = TextEncoding::kAuto) : encoding_(encoding) {}

  // `bytes` as UTF-8 (see TextEncoding); bytes without a mapping kept.
  std::string decode(std::string_view bytes);

  // What was used: "utf-8", "windows-1252" or "latin-1"; in kAuto
  // "utf-8" while every text was UTF-8, else "utf-8, other texts
  // windows-1252".
  std::string used() const;
  // Texts that kAuto read as Windows-1252.
  long long converted() const { return converted_; }

 private:
  TextEncoding encoding_;
  long long converted_ = 0;
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_TEXT_ENCODING_H_
