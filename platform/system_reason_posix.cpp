// POSIX implementation of the system's reasons.
#include "platform/system_reason.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillark {
namespace platform {

std::string writeRefusal(const std::string& path) {
  // O_NONBLOCK: a FIFO at the path must not hang the question.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) {
    close(fd);
    return "";
  }
  if (errno != ENOENT) return strerror(errno);
  // Missing: whether an entry can be made in its folder.
  const size_t cut = path.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return strerror(errno);
  return "";
}

std::string loadRefusal(const std::string& name) {
  dlerror();
  void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module != nullptr) {
    dlclose(module);
    return "";
  }
  const char* text = dlerror();
  return text != nullptr ? text : "the system gives no reason";
}

std::string modulePathOf(const void* address) {
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
    return "";
  return info.dli_fname;
}

}  // namespace platform
}  // namespace quillark
