# How the components see each other's headers.  Code names a component's
# header by folder and file ("layer/run_log.h"); with the source root on the
# include path any target could include any component, linked or not.  So
# each component publishes a folder of the build tree holding a single link,
# named like its source folder and pointing at it: a target finds exactly the
# headers of the components it links, and a header outside the component's
# own folder is found by none.

# ql_publish_folder(target folder [AS name]): `target` publishes the headers
# of `folder` (relative to the current source folder) under the folder's name,
# or under `name` when given: a room of a component ("cli/host") is published
# under its whole path, so that its headers are named as the other rooms'.
function(ql_publish_folder target folder)
  cmake_parse_arguments(ARG "" "AS" "" ${ARGN})
  get_filename_component(source ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name ${source} NAME)
  if(ARG_AS)
    set(name ${ARG_AS})
  endif()
  set(root ${CMAKE_BINARY_DIR}/published/${target})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
