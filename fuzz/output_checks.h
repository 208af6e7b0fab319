// The promises of the report formats that hold whatever the error database
// holds, each checked over a whole written file.  Every check answers the
// empty text when the file keeps the promise, otherwise what breaks it and
// where (a byte offset or a line number).
#ifndef QUILLARK_FUZZ_OUTPUT_CHECKS_H_
#define QUILLARK_FUZZ_OUTPUT_CHECKS_H_

#include <string>
#include <string_view>

namespace quillark_fuzz {

// Well-formed UTF-8: no stray continuation byte, overlong form, encoded
// surrogate, value above U+10FFFF or sequence cut short.
std::string utf8Problem(std::string_view text);

// The CSV export keeps its shape: RFC 4180 records ending in CR LF, each
// quoted field closed and followed by a comma or the record's end, every
// record with as many fields as the header line.
std::string csvShapeProblem(std::string_view text);

// One JSON value (RFC 8259, strings in well-formed UTF-8).
std::string jsonProblem(std::string_view text);

// The JSON Lines export: lines ending in a line feed, each one JSON object
// (and no carriage return anywhere), the last with "kind":"summary".
std::string jsonLinesProblem(std::string_view text);

// The HTML report: well-formed UTF-8, and every "<script" or "</script" in
// any letter case is one of the page's own tags (its metadata, its
// numbered chunks from 0 on, its one script, each closed once), so no text
// of the database opened or closed a script.
std::string htmlScriptProblem(std::string_view text);

}  // namespace quillark_fuzz

#endif  // QUILLARK_FUZZ_OUTPUT_CHECKS_H_
