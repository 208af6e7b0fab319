/*
 * Scans a whole report text once or twice from front to back and turns the first broken rule into
 * a short sentence, with the empty string meaning that none was found. The five public checks keep
 * no state between calls and build on each other: the JSON Lines check hands each line to the JSON
 * check, which runs a throwaway recursive-descent reader, and the HTML check starts with the UTF-8
 * check. That reader and the UTF-8 check share one decoder that measures a single sequence. Byte
 * offsets are put into words in one place, since the fuzz target reads the number back out of the
 * sentence.
 */
#include "output_checks.h"

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace quillark_fuzz {

namespace {

// checkWritten in report_writers_fuzz.cpp searches for " at byte " and parses the digits after it,
// so this wording and the number's place at the end must stay in step with it.
std::string at(const char* what, std::size_t offset) {
  return std::string(what) + " at byte " + std::to_string(offset);
}

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when
// it is not one.
std::size_t utf8Length(std::string_view text) {
  // The text must hold at least one byte, because the lead is read before any size check; both
  // callers test their position first. The cast keeps bytes from 0x80 up from turning negative
  // where char is signed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint32_t value;
  // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII, and
  // those above 0xF4 because they would pass U+10FFFF. A stray continuation byte, 0x80 to 0xBF,
  // fits no range either and ends in the 0 below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to `length` bytes without a check of its own.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
    // 0x20AC.
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length, so the first two entries are fillers. E0 80 80 decodes to 0, below the
  // 0x800 that three bytes require, and is refused as overlong.
  const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF) return 0;
  // ED A0 80 passes the range test above but decodes to 0xD800, a surrogate, which UTF-8 may not
  // encode.
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  return length;
}

// A strict JSON reader that only says whether the text is JSON.
class JsonReader {
 public:
  // Holds a view, so the text must outlive the reader. The position is not rewound, so a reader
  // serves for one check.
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::string check() {
    space();
    if (!value(0)) return problem_;
    space();
    // Catches what a value leaves behind: in "01" the number ends after the 0, and the 1 is
    // reported here.
    if (pos_ != text_.size()) return at("text after the value", pos_);
    return std::string();
  }

 private:
  // Bounds the recursion, so deeply nested input gives a problem instead of exhausting the stack.
  // The outermost value has depth 0, and a value at depth 65 is refused.
  static constexpr int kDeepest = 64;

  // Returns false so that a caller can fail and return in one statement. Callers pass the false
  // straight up, which keeps the first problem and its position.
  bool failAt(const char* what) {
    problem_ = at(what, pos_);
    return false;
  }
  void space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
            text_[pos_] == '\r'))
      ++pos_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return failAt("an unknown word");
    pos_ += word.size();
    return true;
  }
  // Expects leading white space to be skipped already. On success each branch leaves the position
  // just past its value.
  bool value(int depth) {
    if (depth > kDeepest) return failAt("nesting too deep");
    if (pos_ >= text_.size()) return failAt("a missing value");
    switch (text_[pos_]) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      // Any other character lands here too, and is reported as not a value when no digit follows.
      default: return number();
    }
  }
  bool object(int depth) {
    ++pos_;
    space();
    // The empty object is accepted only here. After a comma the loop insists on another name, so a
    // trailing comma as in {"a":1,} fails.
    if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
    for (;;) {
      space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return failAt("a member without a name");
      if (!string()) return false;
      space();
      if (pos_ >= text_.size() || text_[pos_] != ':') return failAt("a member without ':'");
      ++pos_;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
      if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
      return failAt("an object not closed");
    }
  }
  bool array(int depth) {
    ++pos_;
    space();
    // As with objects, the early exit keeps "[]" valid while "[1,]" fails on a missing value.
    if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
    for (;;) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
      if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
      return failAt("an array not closed");
    }
  }
  bool string() {
    ++pos_;
    while (pos_ < text_.size()) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') return ++pos_, true;
      if (c < 0x20) return failAt("a control character in a string");
      if (c == '\\') {
        // A backslash as the last byte leaves the loop and is reported as a string not closed.
        if (++pos_ >= text_.size()) break;
        const char e = text_[pos_];
        if (e == 'u') {
          for (int i = 1; i <= 4; ++i)
            if (pos_ + i >= text_.size() ||
                !std::isxdigit(static_cast<unsigned char>(text_[pos_ + i])))
              return failAt("a \\u escape without four hex digits");
          // The position is on the 'u', so five steps pass it and its four digits.
          pos_ += 5;
        } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
          ++pos_;
        } else {
          return failAt("an unknown escape");
        }
        continue;
      }
      // Stepping by whole sequences means that continuation bytes are not looked at as characters
      // of their own.
      const std::size_t length = utf8Length(text_.substr(pos_));
      if (length == 0) return failAt("a string that is not UTF-8");
      pos_ += length;
    }
    return failAt("a string not closed");
  }
  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
    return pos_ > start;
  }
  bool number() {
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    // A leading zero stands alone, as JSON demands; further digits are left for the caller to trip
    // over.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return failAt("not a value");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return failAt("a fraction without digits");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return failAt("an exponent without digits");
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string problem_;
};

// Case-insensitive search for `needle` (ASCII, lower case) from `from`.
std::size_t findFolded(std::string_view text, std::string_view needle, std::size_t from) {
  // The sum is compared, not a difference of sizes, so a text shorter than the needle cannot wrap
  // around. Only the text is folded, hence the lower-case needle.
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) == needle[k])
      ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string utf8Problem(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8Length(text.substr(i));
    if (length == 0) return at("a byte that is not UTF-8", i);
    i += length;
  }
  return std::string();
}

std::string csvShapeProblem(std::string_view text) {
  std::size_t pos = 0;
  std::size_t headerFields = 0;
  for (int record = 1; pos < text.size(); ++record) {
    std::size_t fields = 0;
    // One turn per field. A comma begins another field even when nothing follows it, so "a,"
    // counts two before its missing line end is reported.
    for (;;) {
      ++fields;
      if (pos < text.size() && text[pos] == '"') {
        for (++pos;; ++pos) {
          if (pos >= text.size()) return at("a quoted field not closed", pos);
          if (text[pos] != '"') continue;
          // A doubled quote is a literal quote inside the field: "b""c" is one field. Commas and
          // line ends inside quotes are passed over in the same way.
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            ++pos;
            continue;
          }
          ++pos;
          break;
        }
      } else {
        // Stops at a quote or a lone line feed as well, so that either one in an unquoted field
        // fails the tests below.
        while (pos < text.size() && text[pos] != ',' && text[pos] != '\r' &&
               text[pos] != '"' && text[pos] != '\n')
          ++pos;
      }
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
        continue;
      }
      if (text.substr(pos, 2) == "\r\n") {
        pos += 2;
        break;
      }
      return at(pos >= text.size() ? "a last line without CR LF"
                                   : "a field followed by neither a comma nor CR LF",
                pos);
    }
    if (record == 1) {
      headerFields = fields;
    } else if (fields != headerFields) {
      return "record " + std::to_string(record) + " has " + std::to_string(fields) +
             " fields, the header " + std::to_string(headerFields);
    }
  }
  // Reached with 0 only for an empty text, since a finished record has at least one field.
  if (headerFields == 0) return "no header line";
  return std::string();
}

std::string jsonProblem(std::string_view text) { return JsonReader(text).check(); }

std::string jsonLinesProblem(std::string_view text) {
  if (text.empty()) return "no line at all";
  // Guarantees that the search for each line's end below succeeds.
  if (text.back() != '\n') return "a last line without its line feed";
  // The JSON reader takes a carriage return as white space, so it has to be ruled out separately.
  const std::size_t cr = text.find('\r');
  if (cr != std::string_view::npos) return at("a carriage return", cr);
  std::size_t start = 0;
  std::string_view last;
  for (int line = 1; start < text.size(); ++line) {
    const std::size_t end = text.find('\n', start);
    const std::string_view object = text.substr(start, end - start);
    if (object.empty() || object.front() != '{')
      return "line " + std::to_string(line) + " is not an object";
    const std::string problem = jsonProblem(object);
    if (!problem.empty()) return "line " + std::to_string(line) + ": " + problem;
    last = object;
    start = end + 1;
  }
  // Compares the first 20 characters exactly, so the order of members and the lack of spaces
  // count, as does the start of the member after "kind".
  if (last.compare(0, 20, "{\"kind\":\"summary\",\"r") != 0)
    return "the last line is not the summary object";
  return std::string();
}

std::string htmlScriptProblem(std::string_view text) {
  static constexpr std::string_view kMeta =
      "<script type=\"application/json\" id=\"qk-meta\">";
  std::string problem = utf8Problem(text);
  if (!problem.empty()) return problem;
  int opened = 0;
  int nextChunk = 0;
  bool meta = false;
  bool script = false;
  // Finds tags in any case, but the branches compare exactly, so "<SCRIPT>" is found and then
  // refused. The order is fixed too: metadata, chunks, script. With chunk 0 seen, a tag for chunk
  // 2 fails because chunk 1 is expected.
  for (std::size_t i = findFolded(text, "<script", 0); i != std::string_view::npos;
       i = findFolded(text, "<script", i + 1)) {
    ++opened;
    const std::string_view tag = text.substr(i);
    const std::string chunk =
        "<script type=\"application/json\" id=\"qk-chunk-" + std::to_string(nextChunk) + "\">";
    if (!meta && tag.substr(0, kMeta.size()) == kMeta) {
      meta = true;
    } else if (meta && !script && tag.substr(0, chunk.size()) == chunk) {
      ++nextChunk;
    } else if (meta && !script && tag.substr(0, 8) == "<script>") {
      script = true;
    } else {
      return at("a script tag that is not the page's own", i);
    }
  }
  if (!meta || !script) return "the page lacks its metadata or its script";
  int closed = 0;
  for (std::size_t i = findFolded(text, "</script", 0); i != std::string_view::npos;
       i = findFolded(text, "</script", i + 1)) {
    if (text.substr(i, 10) != "</script>\n") return at("a script closed another way", i);
    ++closed;
  }
  // Only the totals are compared, not which closing tag belongs to which opening one.
  if (closed != opened)
    return std::to_string(opened) + " script tags opened, " + std::to_string(closed) + " closed";
  return std::string();
}

}  // namespace quillark_fuzz
