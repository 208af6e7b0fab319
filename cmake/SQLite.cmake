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

# Every function and variable of SQLite's interface under a name of its own
# (sqlite3_open is ql_sqlite3_open): a host that links the system's SQLite
# as well cannot bind the library's calls to it, nor the other way round.
# The renaming header is made from sqlite3.h and included first in every
# source compiled against this SQLite, the amalgamation's own included.
set(ql_sqlite_names ${CMAKE_BINARY_DIR}/sqlite/quillark_sqlite3_names.h)
file(STRINGS ${QL_SQLITE_DIR}/sqlite3.h ql_api_lines REGEX "^SQLITE_API ")
set(ql_names_text "/* Made by cmake/SQLite.cmake from sqlite3.h. */\n#ifndef QUILLARK_SQLITE3_NAMES_H\n#define QUILLARK_SQLITE3_NAMES_H\n")
set(ql_api_names "")
foreach(line IN LISTS ql_api_lines)
  if(line MATCHES "(sqlite3_[A-Za-z0-9_]+)[ ]*[\\(\\[;]")
    list(APPEND ql_api_names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES ql_api_names)
list(LENGTH ql_api_names ql_api_count)
if(ql_api_count LESS 200)
  message(FATAL_ERROR "only ${ql_api_count} SQLite functions found in ${QL_SQLITE_DIR}/sqlite3.h")
endif()
foreach(name IN LISTS ql_api_names)
  string(APPEND ql_names_text "#define ${name} ql_${name}\n")
endforeach()
string(APPEND ql_names_text "#endif\n")
file(CONFIGURE OUTPUT ${ql_sqlite_names} CONTENT "${ql_names_text}")
unset(ql_names_text)
unset(ql_api_lines)

if(WIN32)
  add_library(ql_sqlite3 STATIC ${QL_SQLITE_DIR}/sqlite3.c)
else()
  add_library(ql_sqlite3 SHARED ${QL_SQLITE_DIR}/sqlite3.c)
  # A name of its own, so that it never stands in for the system's SQLite.
  set_target_properties(ql_sqlite3 PROPERTIES OUTPUT_NAME quillark_sqlite3
                        C_VISIBILITY_PRESET default)
endif()
target_include_directories(ql_sqlite3 SYSTEM PUBLIC ${QL_SQLITE_DIR})
target_compile_options(ql_sqlite3 PUBLIC
  "$<$<COMPILE_LANGUAGE:C,CXX>:SHELL:-include ${ql_sqlite_names}>")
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
