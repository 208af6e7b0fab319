// POSIX implementation of the operating-system layer.
#include "platform/platform.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace quillark {
namespace platform {

ModuleHandle loadModule(const char* name) {
  // RTLD_LOCAL keeps the engine's symbols to itself; dlopen searches the
  // RUNPATH of this library ($ORIGIN) for a bare name.
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(ModuleHandle module, const char* name) {
  if (module == nullptr) return nullptr;
  return dlsym(module, name);
}

void freeModule(ModuleHandle module) {
  if (module != nullptr) dlclose(module);
}

bool isModuleLoaded(const char* name) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);  // RTLD_NOLOAD still took a reference
  return true;
}

std::string executablePath() {
  char buffer[260];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

char pathSeparator() { return '/'; }

bool fileSize(const char* path, std::uint64_t* size) {
  struct stat info;
  if (stat(path, &info) != 0) return false;
  *size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool createDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

namespace {
void (*g_interruptHandler)() = nullptr;
extern "C" void onSignal(int) {
  if (g_interruptHandler != nullptr) g_interruptHandler();
}
}  // namespace

void onInterrupt(void (*handler)()) {
  g_interruptHandler = handler;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

std::uint64_t tickMillis() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

bool isSameFile(const char* a, const char* b) {
  struct stat first, second;
  if (a == nullptr || b == nullptr) return false;
  if (stat(a, &first) != 0 || stat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace platform
}  // namespace quillark
