/*
 * Counts lines as they enter the buffer and starts a new page when a body line finds the current
 * one full.
 */
#include "report/paged_lines.h"

#include <utility>

#include "report/format_text.h"

namespace quillark {

PageWriter::PageWriter(TextFile& file, const ReportOptions& options,
                       std::string dateText)
    : out_(file),
      title_(options.title != nullptr ? options.title : ""),
      subtitle_(options.subtitle != nullptr ? options.subtitle : ""),
      date_(std::move(dateText)),
      linesPerPage_(options.linesPerPage) {}

void PageWriter::heading() {
  out_.append(formatText("%-30s\t page %s        %s", title_.c_str(),
                         std::to_string(pageNumber_).c_str(), date_.c_str()));
  out_.endLine();
  ++lineNumber_;
  if (!subtitle_.empty()) {
    out_.append(subtitle_);
    out_.endLine();
    ++lineNumber_;
  }
  out_.endLine();
  ++lineNumber_;
}

void PageWriter::firstHeading() { heading(); }

void PageWriter::line(std::string_view text) {
  // With linesPerPage_ 5 and a subtitle, the first heading moves the count from 1 to 4, leaving
  // one body line; later headings end at 3, leaving two.
  if (lineNumber_ >= linesPerPage_) {
    ++pageNumber_;
    lineNumber_ = 0;
    out_.append('\f');
    heading();
  }
  out_.append(text);
  out_.endLine();
  ++lineNumber_;
}

}  // namespace quillark
