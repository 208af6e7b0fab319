#include "cli/reports/text_encoding.h"

#include <cctype>

#include "cli/reports/json_text.h"

namespace quillark_cli {

namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where the code page defines no
// character (0x81, 0x8D, 0x8F, 0x90, 0x9D).  From 0xA0 it is Latin-1.
const unsigned short kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string* out, unsigned value) {
  if (value < 0x80) {
    out->push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (value >> 6)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (value >> 12)));
    out->push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

bool isUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = utf8SequenceLength(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// An unmapped byte stays a lone byte from 0x80, which no UTF-8 sequence
// starts with a continuation byte, so it never joins its neighbours.
std::string singleBytes(std::string_view bytes, bool windows1252) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (windows1252 && b < 0xA0) {
      const unsigned mapped = kWindows1252High[b - 0x80];
      if (mapped == 0)
        out.push_back(c);
      else
        appendUtf8(&out, mapped);
    } else {
      appendUtf8(&out, b);
    }
  }
  return out;
}

}  // namespace

const char* const kTextEncodingNames = "auto, utf-8, windows-1252, latin-1";

bool parseTextEncoding(const std::string& name, TextEncoding* out) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (lower == "auto") *out = TextEncoding::kAuto;
  else if (lower == "utf-8" || lower == "utf8") *out = TextEncoding::kUtf8;
  else if (lower == "windows-1252" || lower == "cp1252") *out = TextEncoding::kWindows1252;
  else if (lower == "latin-1" || lower == "latin1" || lower == "iso-8859-1") *out = TextEncoding::kLatin1;
  else return false;
  return true;
}

std::string TextDecoder::decode(std::string_view bytes) {
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(bytes);
  switch (encoding_) {
    case TextEncoding::kUtf8:
      return std::string(bytes);
    case TextEncoding::kWindows1252:
      return singleBytes(bytes, true);
    case TextEncoding::kLatin1:
      return singleBytes(bytes, false);
    case TextEncoding::kAuto:
      break;
  }
  if (isUtf8(bytes)) return std::string(bytes);
  ++converted_;
  return singleBytes(bytes, true);
}

std::string TextDecoder::used() const {
  switch (encoding_) {
    case TextEncoding::kUtf8: return "utf-8";
    case TextEncoding::kWindows1252: return "windows-1252";
    case TextEncoding::kLatin1: return "latin-1";
    case TextEncoding::kAuto: break;
  }
  return converted_ == 0 ? "utf-8" : "utf-8, other texts windows-1252";
}

}  // namespace quillark_cli
