# Adds every module folder (one with a CMakeLists.txt) of the calling layer and
# gathers their libraries, named <prefix>_<folder>, into one interface library.
#   slumbra_layer(<layer-target> <prefix> [<module> ...])   listed modules come first, in order
function(slumbra_layer layer prefix)
  set(_modules ${ARGN})
  file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _dirs)
  foreach(_dir IN LISTS _dirs)
    get_filename_component(_name ${_dir} NAME)
    if(IS_DIRECTORY ${_dir} AND EXISTS ${_dir}/CMakeLists.txt AND NOT _name IN_LIST _modules)
      list(APPEND _modules ${_name})
    endif()
  endforeach()
  add_library(${layer} INTERFACE)
  foreach(_m IN LISTS _modules)
    add_subdirectory(${_m})
    target_link_libraries(${layer} INTERFACE ${prefix}_${_m})
  endforeach()
endfunction()
