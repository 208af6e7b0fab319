// Placeholder until the error database writers land.
#ifndef QUILLARK_LAYER_ERROR_ROWS_H_
#define QUILLARK_LAYER_ERROR_ROWS_H_
namespace quillark {
class ErrorRows {};
}  // namespace quillark
#endif  // QUILLARK_LAYER_ERROR_ROWS_H_
