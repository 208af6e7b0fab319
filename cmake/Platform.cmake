# Target-wide settings that differ between the win32 product build and the
# native Linux build.
if(WIN32)
  # The product is a self-contained 32-bit DLL: no MinGW runtime DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  if(CMAKE_CROSSCOMPILING)
    # Tests run under wine, in a prefix of this build folder.
    set(QL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in
                   ${CMAKE_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  endif()
else()
  # RUNPATH (not RPATH) with $ORIGIN: an engine beside the library is found,
  # and LD_LIBRARY_PATH still takes precedence.
  set(CMAKE_BUILD_RPATH "$ORIGIN")
  set(CMAKE_INSTALL_RPATH "$ORIGIN")
  add_link_options(-Wl,--enable-new-dtags)
endif()

# ql_copy_beside(target producer dir): places the file of target `producer`
# in dir before `target` is built, on every build (so the copy never goes
# stale).  Used to lay out test folders in which the library stands with or
# without an engine beside it.  A versioned Linux library is copied under the
# unversioned name that hosts load it by.
function(ql_copy_beside target producer dir)
  set(copy ${target}_${producer}_copy)
  get_target_property(kind ${producer} TYPE)
  if(NOT WIN32 AND kind STREQUAL "SHARED_LIBRARY")
    set(name $<TARGET_LINKER_FILE_NAME:${producer}>)
  else()
    set(name $<TARGET_FILE_NAME:${producer}>)
  endif()
  add_custom_target(${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${producer}> ${dir}/${name}
    VERBATIM)
  add_dependencies(${copy} ${producer})
  # On Linux the libraries share one SQLite library, which stands beside them.
  if(NOT WIN32 AND kind STREQUAL "SHARED_LIBRARY")
    add_custom_command(TARGET ${copy} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:ql_sqlite3> ${dir}/
      VERBATIM)
    add_dependencies(${copy} ql_sqlite3)
  endif()
  add_dependencies(${target} ${copy})
endfunction()
