// LineBuffer: the text of a report gathered in memory and handed to its
// file in large pieces.  Every "\n" of the text becomes "\r\n" as it is
// appended (the rule of TextFile), so the pieces go out untranslated.
//
// A report of millions of lines spent much of its time in one or two small
// writes per line; here a line is a few copies into one buffer.  The text
// reaches the file when the buffer is full, on flush() and when the object
// goes; write failures stay with the file (TextFile::close tells).  Nothing
// else may write to the file while the buffer holds text.
#ifndef QUILLARK_REPORT_LINE_BUFFER_H_
#define QUILLARK_REPORT_LINE_BUFFER_H_

#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace quillark {

class LineBuffer {
 public:
  // `file` must outlive the buffer.
  explicit LineBuffer(TextFile& file);
  ~LineBuffer() { flush(); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Appends text (its line feeds translated).
  void append(std::string_view text);
  void append(char c) {
    if (c == '\n') {
      endLine();
    } else {
      text_ += c;
    }
  }
  // Ends the line ("\r\n"), handing the text to the file when the buffer is
  // full.
  void endLine();
  // Hands everything gathered to the file.
  void flush();

 private:
  TextFile& file_;
  std::string text_;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_LINE_BUFFER_H_
