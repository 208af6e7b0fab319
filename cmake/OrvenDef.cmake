# ql_orven_def(out [OMIT name]): writes the export list of the engine: the
# functions of orven50_functions.h plus the test hook.  On Windows it is a
# .def file that exports each under its plain name, aliased to its
# __stdcall-decorated symbol, so a wrong argument size in the list makes the
# alias target unknown and the link fail.  Elsewhere it is a linker version
# script that keeps everything else local.  OMIT leaves one function out: the
# "every export but one" engine of the tests.
function(ql_orven_def out)
  cmake_parse_arguments(ARG "" "OMIT" "" ${ARGN})
  file(STRINGS ${CMAKE_SOURCE_DIR}/include/orven50/orven50_functions.h lines
       REGEX "^ORVEN_FUNCTION\\(")
  if(WIN32)
    set(text "LIBRARY ORVEN50.dll\nEXPORTS\n")
  else()
    set(text "{\n  global:\n")
  endif()
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^ORVEN_FUNCTION\\(([A-Za-z_]+),.*, ([0-9]+)\\)$" m "${line}")
    if(NOT m)
      message(FATAL_ERROR "cannot read engine function line: ${line}")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL ARG_OMIT)
      if(WIN32)
        string(APPEND text "    ${CMAKE_MATCH_1}=${CMAKE_MATCH_1}@${CMAKE_MATCH_2}\n")
      else()
        string(APPEND text "    ${CMAKE_MATCH_1};\n")
      endif()
    endif()
  endforeach()
  if(WIN32)
    string(APPEND text "    Orven_TestControl=Orven_TestControl@16\n")
  else()
    string(APPEND text "    Orven_TestControl;\n  local: *;\n};\n")
  endif()
  file(GENERATE OUTPUT ${out} CONTENT "${text}")
endfunction()
