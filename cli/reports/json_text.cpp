#include "cli/reports/json_text.h"

namespace quillark_cli {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

const char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(std::string* out, unsigned value) {
  out->append("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out->push_back(kHex[(value >> shift) & 0xF]);
}

}  // namespace

size_t utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t length;
  unsigned value;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    value = c & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!continuation(p[i])) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return 0;
  return length;
}

void appendJsonString(std::string* out, std::string_view bytes, bool forHtml) {
  out->push_back('"');
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const size_t length = utf8SequenceLength(bytes.substr(i));
    if (length == 0) {
      appendUnicodeEscape(out, 0xDC00u + c);
      ++i;
      continue;
    }
    if (length > 1) {
      const unsigned last = static_cast<unsigned char>(bytes[i + length - 1]);
      // U+0085, U+2028 and U+2029 end a line for some readers of lines (and
      // U+2028 and U+2029 for JavaScript before ES2019), which would cut an
      // object in two.
      const bool lineEnd = (length == 2 && c == 0xC2 && last == 0x85) ||
                           (length == 3 && c == 0xE2 &&
                            static_cast<unsigned char>(bytes[i + 1]) == 0x80 &&
                            (last == 0xA8 || last == 0xA9));
      if (lineEnd)
        appendUnicodeEscape(out, length == 2 ? 0x85u : 0x2000u + last - 0x80);
      else
        out->append(bytes.data() + i, length);
      i += length;
      continue;
    }
    switch (c) {
      case '"': out->append("\\\""); break;
      case '\\': out->append("\\\\"); break;
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      case '\t': out->append("\\t"); break;
      default:
        if (c < 0x20 || c == 0x7F || (forHtml && (c == '<' || c == '>' || c == '&')))
          appendUnicodeEscape(out, c);
        else
          out->push_back(static_cast<char>(c));
    }
    ++i;
  }
  out->push_back('"');
}

void appendHtmlText(std::string* out, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = utf8SequenceLength(bytes.substr(i));
    if (length == 0) {
      out->append("\xEF\xBF\xBD");
      ++i;
      continue;
    }
    if (length > 1) {
      out->append(bytes.data() + i, length);
      i += length;
      continue;
    }
    const char c = bytes[i++];
    switch (c) {
      case '&': out->append("&amp;"); break;
      case '<': out->append("&lt;"); break;
      case '>': out->append("&gt;"); break;
      case '"': out->append("&quot;"); break;
      case '\'': out->append("&#39;"); break;
      default:
        // Control characters other than blanks are not allowed in HTML text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out->append("\xEF\xBF\xBD");
        else
          out->push_back(c);
    }
  }
}

}  // namespace quillark_cli
