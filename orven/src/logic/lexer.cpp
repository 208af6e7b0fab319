/*
 * Turns logic text into tokens, one per call, with no state kept between calls. The caller
 * continues by passing a token's end as the next position. The first character after any blanks
 * selects the reader: names, numbers, quoted texts and bracketed fields have their own scanning,
 * and the rest are operators. Bad input comes back as an Error token spanning the offending bytes.
 */
#include "logic/lexer.h"

#include "logic/number_text.h"
#include "logic/text_ops.h"

namespace orven {
namespace logic {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// True when name equals the upper-case keyword kw, ignoring case.
bool isKeyword(std::string_view name, std::string_view kw) {
  if (name.size() != kw.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (foldCase(static_cast<unsigned char>(name[i])) !=
        static_cast<unsigned char>(kw[i]))
      return false;
  return true;
}

Token make(Tok kind, std::size_t pos, std::size_t end) {
  Token t;
  t.kind = kind;
  t.pos = pos;
  t.end = end;
  return t;
}

Token error(std::size_t pos, std::size_t end, std::string reason) {
  Token t = make(Tok::Error, pos, end);
  t.text = std::move(reason);
  return t;
}

// A doubled quote stands for one quote character, so 'it''s' at offset 0 gives the text it's and
// end 7. The other kind of quote is ordinary text inside.
Token quoted(std::string_view src, std::size_t pos) {
  const char q = src[pos];
  Token t = make(Tok::Text, pos, pos);
  std::size_t i = pos + 1;
  for (;;) {
    if (i >= src.size()) return error(pos, src.size(), "text has no closing quote");
    if (src[i] == q) {
      if (i + 1 < src.size() && src[i + 1] == q) {
        t.text += q;
        i += 2;
        continue;
      }
      t.end = i + 1;
      return t;
    }
    t.text += src[i++];
  }
}

// The first ']' closes the name, so a name cannot contain one. Everything between is kept as
// written, blanks included.
Token bracketed(std::string_view src, std::size_t pos) {
  const std::size_t close = src.find(']', pos + 1);
  if (close == std::string_view::npos)
    return error(pos, src.size(), "field name has no closing ']'");
  if (close == pos + 1) return error(pos, close + 1, "empty field name '[]'");
  Token t = make(Tok::Field, pos, close + 1);
  t.text = std::string(src.substr(pos + 1, close - pos - 1));
  return t;
}

Token number(std::string_view src, std::size_t pos) {
  std::size_t i = pos;
  while (i < src.size() && isDigit(src[i])) ++i;
  if (i < src.size() && src[i] == '.') {
    ++i;
    while (i < src.size() && isDigit(src[i])) ++i;
  }
  // Rejects 12A and 1.2.3 whole instead of splitting them into two tokens. A sign is never read
  // here: -3 becomes Minus, then 3.
  if (i < src.size() && (isNameChar(src[i]) || src[i] == '.'))
    return error(pos, i + 1, "malformed number");
  Token t = make(Tok::Number, pos, i);
  // The spelling is already well formed, so this fails only for a value too large to be finite.
  if (!parseNumber(src.substr(pos, i - pos), &t.number))
    return error(pos, i, "malformed number");
  return t;
}

}  // namespace

Token nextToken(std::string_view src, std::size_t pos) {
  while (pos < src.size() && isSpace(src[pos])) ++pos;
  if (pos >= src.size()) return make(Tok::End, src.size(), src.size());
  const char c = src[pos];
  // At the end of src, n is '\0', which matches no second character below, so a final '<' is
  // simply Lt.
  const char n = pos + 1 < src.size() ? src[pos + 1] : '\0';
  if (isNameStart(c)) {
    std::size_t i = pos;
    while (i < src.size() && isNameChar(src[i])) ++i;
    const std::string_view name = src.substr(pos, i - pos);
    Tok kind = Tok::Name;
    // The whole name is compared, so ORDER stays a Name although it starts with OR.
    if (isKeyword(name, "AND")) kind = Tok::And;
    else if (isKeyword(name, "OR")) kind = Tok::Or;
    else if (isKeyword(name, "NOT")) kind = Tok::Not;
    else if (isKeyword(name, "IN")) kind = Tok::In;
    Token t = make(kind, pos, i);
    t.text = std::string(name);
    return t;
  }
  if (isDigit(c) || (c == '.' && isDigit(n))) return number(src, pos);
  switch (c) {
    case '\'': case '"': return quoted(src, pos);
    case '[': return bracketed(src, pos);
    case '(': return make(Tok::LParen, pos, pos + 1);
    case ')': return make(Tok::RParen, pos, pos + 1);
    case ',': return make(Tok::Comma, pos, pos + 1);
    case '+': return make(Tok::Plus, pos, pos + 1);
    case '-': return make(Tok::Minus, pos, pos + 1);
    case '*': return make(Tok::Star, pos, pos + 1);
    case '/': return make(Tok::Slash, pos, pos + 1);
    case '=': return make(Tok::Eq, pos, pos + 1);
    case '<':
      if (n == '=') return make(Tok::Le, pos, pos + 2);
      if (n == '>') return make(Tok::Ne, pos, pos + 2);
      return make(Tok::Lt, pos, pos + 1);
    case '>':
      if (n == '=') return make(Tok::Ge, pos, pos + 2);
      return make(Tok::Gt, pos, pos + 1);
    case '!':
      if (n == '=') return make(Tok::Ne, pos, pos + 2);
      break;
    default:
      break;
  }
  // Unsigned, so that a byte above 0x7f cannot become a negative index into kHex. Byte 0xC3 gives
  // digits 12 and 3, shown as 0xC3.
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7f)
    return error(pos, pos + 1, std::string("unexpected character '") + c + "'");
  static const char kHex[] = "0123456789ABCDEF";
  std::string code = "unexpected character 0x";
  code += kHex[u >> 4];
  code += kHex[u & 15];
  return error(pos, pos + 1, code);
}

std::string describe(const Token& t, std::string_view src) {
  switch (t.kind) {
    case Tok::End: return "end of logic";
    case Tok::Text: return "text '" + t.text + "'";
    // Quotes the source because a number token leaves text empty; src must be the string the token
    // was read from.
    case Tok::Number: return "number " + std::string(src.substr(t.pos, t.end - t.pos));
    case Tok::Field: return "field [" + t.text + "]";
    default: return "'" + std::string(src.substr(t.pos, t.end - t.pos)) + "'";
  }
}

}  // namespace logic
}  // namespace orven
