// Texts from an error database made safe for JSON and HTML.  The database
// holds whatever bytes the data file and the metafile held, so every writer
// here copies well-formed UTF-8 as it is and treats any other byte as a
// byte, never as a character: a JSON string gets the escape \udcNN for byte
// 0xNN (the lone low surrogate that Python's "surrogateescape" error handler
// reads back into that byte), an HTML text the replacement character U+FFFD.
#ifndef QUILLARK_CLI_REPORTS_JSON_TEXT_H_
#define QUILLARK_CLI_REPORTS_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace quillark_cli {

// The length of the well-formed UTF-8 sequence at the start of `bytes`
// (1 for an ASCII byte), or 0 when it does not start with one: a stray
// continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF or a sequence cut short.
size_t utf8SequenceLength(std::string_view bytes);

// Appends `bytes` as a JSON string, quotes included.  Control characters
// and the line ends U+0085, U+2028 and U+2029 are escaped, so that an object
// stays on its line for every reader of lines.  With `forHtml` set the
// characters <, > and & are escaped too (\u003c ...), so that the JSON can
// stand inside an HTML <script> element whatever the text holds.
void appendJsonString(std::string* out, std::string_view bytes, bool forHtml = false);

// Appends `bytes` as HTML text, safe inside an element or a quoted
// attribute: & < > " ' as character references.
void appendHtmlText(std::string* out, std::string_view bytes);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_JSON_TEXT_H_
