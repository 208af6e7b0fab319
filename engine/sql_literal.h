// Values placed into the SQL that Quillark sends to the engine.
#ifndef QUILLARK_ENGINE_SQL_LITERAL_H_
#define QUILLARK_ENGINE_SQL_LITERAL_H_

#include <string>

namespace quillark {

// `value` as an SQL string literal: in single quotes, every single quote
// inside doubled, so that no value can change what the query does.
inline std::string sqlLiteral(const std::string& value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

}  // namespace quillark

#endif  // QUILLARK_ENGINE_SQL_LITERAL_H_
