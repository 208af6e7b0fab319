# Fails unless LIBRARY exports exactly the twelve functions of the host
# interface.
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [A-Z] ([A-Za-z_0-9@.]+)$")
    list(APPEND found ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT found)
set(expected CloseMetafile GetErrorMessage GetErrorMessageCount GetLibraryVersion
    GetORVENRunStatus HaltORVEN Initialize_API OpenMetafile RunORVEN
    SetRunFolder Uninitialize_API WriteEditsReport)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${found}")
