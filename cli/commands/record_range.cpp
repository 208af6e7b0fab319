#include "cli/commands/record_range.h"

namespace quillark_cli {

namespace {

std::string records(int n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

}  // namespace

RecordRange recordRange(int first, int last, bool lastGiven, int count,
                        const std::string& data) {
  RecordRange range;
  if (count <= 0) {
    range.refusal = "the data file " + data + " holds no record";
    return range;
  }
  if (first >= count) {
    range.refusal = "--first " + std::to_string(first) + " is past the end of " + data +
                    ", which holds " + records(count) + " (0 to " + std::to_string(count - 1) +
                    ")";
    return range;
  }
  range.last = count - 1;
  if (!lastGiven) return range;
  if (last > count - 1) {
    range.note = "--last " + std::to_string(last) + " is past the end of " + data +
                 ", which holds " + records(count) + ": the run stops at record " +
                 std::to_string(count - 1);
    return range;
  }
  range.last = last;
  return range;
}

}  // namespace quillark_cli
