#include "report/paged_lines.h"

#include <utility>

#include "report/format_text.h"

namespace quillark {

PageWriter::PageWriter(TextFile& file, const ReportOptions& options,
                       std::string dateText)
    : file_(file),
      title_(options.title != nullptr ? options.title : ""),
      subtitle_(options.subtitle != nullptr ? options.subtitle : ""),
      date_(std::move(dateText)),
      linesPerPage_(options.linesPerPage) {}

void PageWriter::heading() {
  file_.write(formatText("%-30s\t page %s        %s\n", title_.c_str(),
                         std::to_string(pageNumber_).c_str(), date_.c_str()));
  ++lineNumber_;
  if (!subtitle_.empty()) {
    file_.write(subtitle_ + "\n");
    ++lineNumber_;
  }
  file_.write("\n");
  ++lineNumber_;
}

void PageWriter::firstHeading() { heading(); }

void PageWriter::line(const std::string& text) {
  if (lineNumber_ >= linesPerPage_) {
    ++pageNumber_;
    lineNumber_ = 0;
    file_.write("\f");
    heading();
  }
  file_.write(text + "\n");
  ++lineNumber_;
}

}  // namespace quillark
