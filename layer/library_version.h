// The library's version text: what GetLibraryVersion answers and what every
// run stores in its run information.
#ifndef QUILLARK_LAYER_LIBRARY_VERSION_H_
#define QUILLARK_LAYER_LIBRARY_VERSION_H_

namespace quillark {

inline constexpr char kLibraryVersion[] = "1.0.1.45";

}  // namespace quillark

#endif  // QUILLARK_LAYER_LIBRARY_VERSION_H_
