# ql_stdcall_import_libraries(target def): replaces the import library the
# linker writes for DLL `target` with one that C and C++ hosts can link.
#
# The DLL exports plain names (RunORVEN), while a caller compiled against the
# __stdcall declarations of the header references the decorated symbol
# (_RunORVEN@116).  The linker's import library holds only the plain names,
# so every stdcall caller fails to link.  dlltool --kill-at builds, from the
# decorated names, an import library whose symbols are the decorated names
# and whose imports are the plain names with their ordinals as hints: the
# DLL and its export table stay exactly as the .def makes them.
#
# NAME.lib, for MSVC-style linkers (which decorate stdcall names the same
# way on x86), is made by llvm-dlltool in the short import format that
# MSVC's own tools write: GNU dlltool's members are code objects without the
# safe-exception-handler mark, which /SAFESEH (the x86 default of Visual
# Studio projects) refuses.
function(ql_stdcall_import_libraries target def)
  if(NOT WIN32)
    return()
  endif()
  if(NOT CMAKE_DLLTOOL)
    find_program(CMAKE_DLLTOOL NAMES ${QL_MINGW_PREFIX}-dlltool dlltool REQUIRED)
  endif()
  find_program(QL_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  # NAME=NAME@N @ORDINAL in the DLL's .def becomes NAME@N @ORDINAL.
  file(STRINGS ${def} lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z_0-9]*)=([A-Za-z_][A-Za-z_0-9]*)(@[0-9]+)(.*)$")
      if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        message(FATAL_ERROR "${def}: export ${CMAKE_MATCH_1} names another function")
      endif()
      string(APPEND text "    ${CMAKE_MATCH_2}${CMAKE_MATCH_3}${CMAKE_MATCH_4}\n")
    elseif(NOT line MATCHES "^[ \t]*;")
      string(APPEND text "${line}\n")
    endif()
  endforeach()
  set(decorated ${CMAKE_CURRENT_BINARY_DIR}/${target}_stdcall.def)
  file(WRITE ${decorated}.new "${text}")
  configure_file(${decorated}.new ${decorated} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})

  # Bare output names: dlltool names the archive's internal symbols after
  # the path it is given, which would otherwise carry the build folder.
  get_target_property(name ${target} OUTPUT_NAME)
  set(msvc_lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${name}.lib)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${decorated}
            --dllname ${name}.dll --output-lib $<TARGET_LINKER_FILE_NAME:${target}>
    COMMAND ${QL_LLVM_DLLTOOL} -m i386 -k -d ${decorated} -D ${name}.dll -l ${name}.lib
    WORKING_DIRECTORY $<TARGET_LINKER_FILE_DIR:${target}>
    BYPRODUCTS ${msvc_lib}
    VERBATIM)
  set_target_properties(${target} PROPERTIES QL_MSVC_IMPORT_LIBRARY ${msvc_lib})
endfunction()
