# SQLite: on every target the amalgamation that scripts/setup fetches and
# verifies, so that the Linux and win32 builds store with the same code.
# Debian's SQLite serves only the tools (the sqlite3 shell).
#
# win32: compiled into each DLL that needs it (the product stands alone).
# Linux: one shared library beside the others, because POSIX file locks
# belong to the process: two copies of SQLite in one process would not see
# each other's locks on the same file, so the engine, the library and a test
# must share one copy.
set(QL_SQLITE_DIR ${CMAKE_SOURCE_DIR}/third_party/sqlite CACHE PATH
    "Folder holding sqlite3.c and sqlite3.h (fetched by scripts/setup)")
if(NOT EXISTS ${QL_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite amalgamation missing in ${QL_SQLITE_DIR}: run scripts/setup")
endif()
if(WIN32)
  add_library(ql_sqlite3 STATIC ${QL_SQLITE_DIR}/sqlite3.c)
else()
  add_library(ql_sqlite3 SHARED ${QL_SQLITE_DIR}/sqlite3.c)
  # A name of its own, so that it never stands in for the system's SQLite.
  set_target_properties(ql_sqlite3 PROPERTIES OUTPUT_NAME quillark_sqlite3
                        C_VISIBILITY_PRESET default)
endif()
target_include_directories(ql_sqlite3 SYSTEM PUBLIC ${QL_SQLITE_DIR})
target_compile_definitions(ql_sqlite3 PRIVATE SQLITE_THREADSAFE=1
    SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
# Third-party code: optimised in every build type and not instrumented by
# the sanitizer build, which checks our code, not SQLite's.
target_compile_options(ql_sqlite3 PRIVATE -w -O2)
if(QL_SANITIZE)
  target_compile_options(ql_sqlite3 PRIVATE -fno-sanitize=all)
endif()
if(NOT WIN32)
  find_package(Threads REQUIRED)
  target_link_libraries(ql_sqlite3 PUBLIC Threads::Threads m)
endif()
add_library(SQLite::SQLite3 ALIAS ql_sqlite3)
