// The files, locks and other kernel objects this process holds open,
// counted: the same count before and after a piece of work means the work
// released everything it opened (a FILE* it forgot to close, an SQLite
// connection left open, a lock file still held).  POSIX counts the process's
// file descriptors; Windows its handles, which counts the C runtime's files
// and SQLite's files alike.  Only differences between two counts mean
// anything: the counting itself may hold one open.
#ifndef QUILLARK_TESTS_SUPPORT_OPEN_DESCRIPTORS_H_
#define QUILLARK_TESTS_SUPPORT_OPEN_DESCRIPTORS_H_

namespace testing_support {

// The count now; -1 when the platform cannot tell.
int openDescriptors();

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_OPEN_DESCRIPTORS_H_
