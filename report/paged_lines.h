// PageWriter: the body lines of the detailed report, in pages that each
// open with the heading (title, page number, date, the subtitle when there
// is one, an empty line) and hold at most linesPerPage lines, heading
// included.  The first page counts from 1, not 0, so it holds one line
// fewer.  The check for a full page runs only before a body line; with a
// linesPerPage of 0 or less every body line therefore gets a page of its
// own, and the report still ends after its last line.
#ifndef QUILLARK_REPORT_PAGED_LINES_H_
#define QUILLARK_REPORT_PAGED_LINES_H_

#include <string>
#include <string_view>

#include "report/line_buffer.h"

#include "platform/text_file.h"
#include "quillark.h"

namespace quillark {

class PageWriter {
 public:
  // `file` must outlive the writer, and nothing else may write to it
  // until flush().  Null title and subtitle read as empty.
  PageWriter(TextFile& file, const ReportOptions& options, std::string dateText);

  // The first page's heading, without a form feed: the run information
  // section before it already ends with one.
  void firstHeading();
  // One body line (the line end is added), on a new page when the current
  // one is full.
  void line(std::string_view text);
  // Hands the lines written so far to the file; the file may then be
  // written by others.  Also done when the writer goes.
  void flush() { out_.flush(); }

 private:
  void heading();

  LineBuffer out_;
  std::string title_;
  std::string subtitle_;
  std::string date_;
  int linesPerPage_;
  // Wider than a page count needs, so no count of lines can overflow them.
  long long pageNumber_ = 1;
  long long lineNumber_ = 1;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_PAGED_LINES_H_
