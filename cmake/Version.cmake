# The library's version lives in one place, layer/library_version.h, because
# the text the library reports must stay exactly what it is; the build reads
# it from there for project(), the version resources, the soname and the
# package names.  Included before project().
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../layer/library_version.h ql_version_line
     REGEX "kLibraryVersion\\[\\] = \"")
if(NOT ql_version_line MATCHES "\"([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)\"")
  message(FATAL_ERROR "no four-part kLibraryVersion in layer/library_version.h")
endif()
set(QL_VERSION ${CMAKE_MATCH_1})
unset(ql_version_line)

# The Python binding states the same version (its wheel is built outside
# CMake): a drift stops the build here.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../python/quillark/_version.py ql_python_version
     REGEX "^__version__ = ")
if(NOT ql_python_version STREQUAL "__version__ = \"${QL_VERSION}\"")
  message(FATAL_ERROR "python/quillark/_version.py says ${ql_python_version}, "
                      "layer/library_version.h ${QL_VERSION}")
endif()
unset(ql_python_version)
