// Texts the engine writes into fixed buffers of ours.  The engine is told
// each buffer's size, but a text that fills it may come without its
// terminator; every buffer is terminated inside itself before it is read.
#ifndef QUILLARK_ENGINE_ENGINE_TEXT_H_
#define QUILLARK_ENGINE_ENGINE_TEXT_H_

#include <cstddef>

namespace quillark {

// Puts a NUL into the last byte of `buffer` and returns it, so that a text
// the engine left unterminated ends within the buffer.
template <std::size_t N>
char* terminated(char (&buffer)[N]) {
  static_assert(N > 0, "a buffer holds at least its terminator");
  buffer[N - 1] = '\0';
  return buffer;
}

}  // namespace quillark

#endif  // QUILLARK_ENGINE_ENGINE_TEXT_H_
