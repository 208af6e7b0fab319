// Splits a logic text into tokens.  The lexer is a pure function of the text
// and a position, so the parser can look one token further ahead without
// keeping state here.
#ifndef ORVEN_LOGIC_LEXER_H_
#define ORVEN_LOGIC_LEXER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace orven {
namespace logic {

enum class Tok {
  End,        // no more tokens
  Name,       // bare name: field or function, decided by the parser
  Field,      // [bracketed name]: always a field
  Text,       // quoted literal
  Number,     // numeric literal
  LParen, RParen, Comma,
  Eq, Ne, Lt, Le, Gt, Ge,
  Plus, Minus, Star, Slash,
  And, Or, Not, In,
  Error       // a lexical error; `text` holds the reason
};

// One token.  `text` holds a name without brackets, a literal's text with
// its doubled quotes undone, or an error's reason.
struct Token {
  Tok kind = Tok::End;
  std::size_t pos = 0;  // byte offset of the token's first character
  std::size_t end = 0;  // byte offset just past the token
  std::string text;
  double number = 0;
};

// Reads the token that starts at or after offset `pos` of src (blanks, tabs,
// line feeds and carriage returns are skipped).  Keywords AND, OR, NOT and IN
// are recognised in any letter case.
Token nextToken(std::string_view src, std::size_t pos);

// A short description of a token for error messages, e.g. "')'", "'Sex'",
// "end of logic".
std::string describe(const Token& t, std::string_view src);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_LEXER_H_
