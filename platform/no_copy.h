// NoCopy: the base of the library's owners of a handle (a file, a
// connection, the engine, a lock, a metafile handle).  A copy would release
// the handle twice, so none of them can be copied.
#ifndef QUILLARK_PLATFORM_NO_COPY_H_
#define QUILLARK_PLATFORM_NO_COPY_H_

namespace quillark {

class NoCopy {
 public:
  NoCopy(const NoCopy&) = delete;
  NoCopy& operator=(const NoCopy&) = delete;

 protected:
  NoCopy() = default;
  ~NoCopy() = default;
};

}  // namespace quillark

#endif  // QUILLARK_PLATFORM_NO_COPY_H_
