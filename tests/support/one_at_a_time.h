// What two threads that call a run at once may see: the later call either
// came while the other ran (-1, which changed nothing of it) or after it (a
// run of its own).
#ifndef QUILLARK_TESTS_SUPPORT_ONE_AT_A_TIME_H_
#define QUILLARK_TESTS_SUPPORT_ONE_AT_A_TIME_H_

namespace testing_support {

inline bool ranOneAtATime(int first, int second) {
  return (first == 0 && second == -1) || (first == -1 && second == 0) ||
         (first == 0 && second == 0);
}

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_ONE_AT_A_TIME_H_
