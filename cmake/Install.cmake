# What ships, and `cmake --install`: the same tree as the packages that
# scripts/package makes.  Binaries are installed stripped, each tied by a
# .gnu_debuglink to its NAME.debug file; those files form the component
# Debug, installed only when asked for (`--component Debug`), into a .debug
# folder beside the binaries, where debuggers look.
#
#   Windows: bin/ the DLLs and quillark.exe; lib/ the import libraries and
#            quillark.def; include/; README.md, LICENSE, THIRD-PARTY-NOTICES
#            and docs/ at the top.
#   Linux:   bin/quillark; lib/ libquillark.so.VERSION (soname
#            libquillark.so.MAJOR), libORVEN50.so and the SQLite they share,
#            libquillark_sqlite3.so; lib/cmake/Quillark and
#            lib/pkgconfig/quillark.pc; include/; share/doc/Quillark/ (the
#            README, LICENSE, THIRD-PARTY-NOTICES and docs/).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

ql_version_resource(quillark_cli DESCRIPTION "Quillark command line")
if(NOT WIN32)
  # The command line loads the library from the lib folder beside its own.
  set_target_properties(quillark_cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()

install(TARGETS quillark EXPORT QuillarkTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Unspecified
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# Hosts never link the engine: its import library stays out.
install(TARGETS ORVEN50
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT EngineImportLibrary EXCLUDE_FROM_ALL)
install(TARGETS quillark_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  # The one SQLite that the Linux libraries and the command line share.
  install(TARGETS ql_sqlite3 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/include/quillark.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(WIN32)
  get_target_property(msvc_lib quillark QL_MSVC_IMPORT_LIBRARY)
  install(FILES ${msvc_lib} ${CMAKE_SOURCE_DIR}/api/quillark.def
          DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(doc_dir .)
else()
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quillark)
  install(EXPORT QuillarkTargets NAMESPACE Quillark:: DESTINATION ${cmake_dir})
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/QuillarkConfig.cmake.in
    ${CMAKE_BINARY_DIR}/package/QuillarkConfig.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QuillarkConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/quillark.pc.in
                 ${CMAKE_BINARY_DIR}/package/quillark.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/QuillarkConfig.cmake
                ${CMAKE_BINARY_DIR}/package/QuillarkConfigVersion.cmake
          DESTINATION ${cmake_dir})
  install(FILES ${CMAKE_BINARY_DIR}/package/quillark.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set(doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES DESTINATION ${doc_dir})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION ${doc_dir})

# ql_install_stripped(target destination): the installed copy of `target`
# is stripped and linked to NAME.debug, which the build makes from the
# unstripped binary and the Debug component installs.
set(QL_DEBUG_DIR ${CMAKE_BINARY_DIR}/debug)
add_custom_target(ql_debug_files ALL)
function(ql_install_stripped target destination name)
  set(debug ${QL_DEBUG_DIR}/${name}.debug)
  add_custom_command(OUTPUT ${debug}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QL_DEBUG_DIR}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    DEPENDS ${target} $<TARGET_FILE:${target}>
    VERBATIM)
  add_custom_target(ql_debug_${target} DEPENDS ${debug})
  add_dependencies(ql_debug_files ql_debug_${target})
  install(CODE "
    set(ql_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-all
                            \"--add-gnu-debuglink=${debug}\" \"\${ql_file}\"
                    COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES ${debug} DESTINATION ${destination}/.debug
          COMPONENT Debug EXCLUDE_FROM_ALL)
endfunction()

if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "installing needs objcopy to strip the binaries")
endif()
if(WIN32)
  ql_install_stripped(quillark ${CMAKE_INSTALL_BINDIR} quillark.dll)
  ql_install_stripped(ORVEN50 ${CMAKE_INSTALL_BINDIR} ORVEN50.dll)
  ql_install_stripped(quillark_cli ${CMAKE_INSTALL_BINDIR} quillark.exe)
else()
  ql_install_stripped(quillark ${CMAKE_INSTALL_LIBDIR} libquillark.so.${PROJECT_VERSION})
  ql_install_stripped(ORVEN50 ${CMAKE_INSTALL_LIBDIR} libORVEN50.so)
  ql_install_stripped(ql_sqlite3 ${CMAKE_INSTALL_LIBDIR} libquillark_sqlite3.so)
  ql_install_stripped(quillark_cli ${CMAKE_INSTALL_BINDIR} quillark)
endif()
