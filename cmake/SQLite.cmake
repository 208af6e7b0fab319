# SQLite: Debian's library on Linux; on win32 the amalgamation that
# scripts/setup fetches and verifies, compiled into each DLL that needs it.
if(WIN32)
  set(QL_SQLITE_DIR ${CMAKE_SOURCE_DIR}/third_party/sqlite CACHE PATH
      "Folder holding sqlite3.c and sqlite3.h (fetched by scripts/setup)")
  if(NOT EXISTS ${QL_SQLITE_DIR}/sqlite3.c)
    message(FATAL_ERROR "SQLite amalgamation missing in ${QL_SQLITE_DIR}: run scripts/setup")
  endif()
  add_library(ql_sqlite3 STATIC ${QL_SQLITE_DIR}/sqlite3.c)
  target_include_directories(ql_sqlite3 SYSTEM PUBLIC ${QL_SQLITE_DIR})
  target_compile_definitions(ql_sqlite3 PRIVATE SQLITE_THREADSAFE=1
      SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
  target_compile_options(ql_sqlite3 PRIVATE -w -O2)
  add_library(SQLite::SQLite3 ALIAS ql_sqlite3)
else()
  find_package(SQLite3 REQUIRED)
endif()
