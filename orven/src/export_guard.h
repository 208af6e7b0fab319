// The body of every export runs inside guarded(), so that no exception ever
// crosses the C interface: one that escapes becomes the call's error text.
#ifndef ORVEN_EXPORT_GUARD_H_
#define ORVEN_EXPORT_GUARD_H_

#include <exception>
#include <string>

#include "session.h"

namespace orven {

// Runs body() and returns its result; an exception makes the call fail with
// "<name> failed: <what>" as its only pending error text.
template <typename Body>
int guarded(const char* name, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return fail(std::string(name) + " failed: " + e.what());
  } catch (...) {
    return fail(std::string(name) + " failed");
  }
}

// Fails with "<what> is missing" when an output pointer the call must write
// is null; returns whether the pointer may be used.
template <typename T>
bool needOutput(T* pointer, const char* what) {
  if (pointer != nullptr) return true;
  fail(std::string(what) + " is missing");
  return false;
}

}  // namespace orven

#endif  // ORVEN_EXPORT_GUARD_H_
