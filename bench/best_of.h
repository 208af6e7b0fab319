// The timing every benchmark shares: the best of several passes, which is
// the figure least disturbed by the rest of the machine.
#ifndef QUILLARK_BENCH_BEST_OF_H_
#define QUILLARK_BENCH_BEST_OF_H_

#include <chrono>

// Seconds of the fastest of `rounds` calls of pass().
template <typename Pass>
double best(int rounds, Pass pass) {
  double fastest = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < fastest) fastest = seconds;
  }
  return fastest;
}

#endif  // QUILLARK_BENCH_BEST_OF_H_
