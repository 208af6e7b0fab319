// OutputFile: where a host-side report goes, a file or standard output ("-"),
// written as bytes (no line-end translation on any platform).  Every failure
// keeps the first reason, naming the file and the system's cause, and is
// reported by close(), so a writer can write on and ask once at the end.
#ifndef QUILLARK_CLI_REPORTS_OUTPUT_FILE_H_
#define QUILLARK_CLI_REPORTS_OUTPUT_FILE_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace quillark_cli {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (or truncates) `path`, or takes standard output for "-"; on
  // failure *error (when given) receives error().
  bool open(const std::string& path, std::string* error = nullptr);
  // Buffers and writes `bytes`; a failure is kept for close().
  void write(std::string_view bytes);
  // Flushes and closes; false with error() set when anything failed.
  bool close();
  const std::string& error() const { return error_; }

 private:
  void flush();
  void failed(const char* what);

  std::FILE* file_ = nullptr;
  bool isStdout_ = false;
  std::string path_;
  std::string buffer_;
  std::string error_;
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_OUTPUT_FILE_H_
