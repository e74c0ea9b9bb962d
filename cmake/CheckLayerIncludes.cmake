# Fails when a file includes a header of a layer above its own. Reads every .h
# and .cpp below <root>/src/<layer> and <root>/tests/<layer> (the tests of a
# layer keep to it as well); new module folders are read without being listed.
#   cmake -DROOT=<tree> -DLAYERS=platform,quorui,public,app -P CheckLayerIncludes.cmake
# LAYERS lists the layers lowest first. Each include that goes up is printed as
#   <file>: "<include>" is in <layer>, above <own layer>
# It fails as well when Xlib leaks out of the window layer's X11 backend: only
# src/platform/window/x11 includes the X headers (<X11/...>) or a header of
# that folder which brings them along; of the tests, only those in an x11
# folder (they start their own display) may. Each such include is printed as
#   <file>: "<include>" is Xlib, kept to src/platform/window/x11
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -DLAYERS=<lowest>,...,<highest> -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The layer an include names, or "" when it names none (system and test headers).
function(included_layer file include quoted out)
  set(_layer "")
  string(REGEX MATCH "^[^/]+" _first "${include}")
  if(_first IN_LIST LAYERS)
    set(_layer ${_first})
  elseif(quoted)
    # A quoted include is looked up beside the file first, "../" and all.
    get_filename_component(_dir "${file}" DIRECTORY)
    get_filename_component(_path "${include}" ABSOLUTE BASE_DIR "${_dir}")
    file(RELATIVE_PATH _rel "${ROOT}" "${_path}")
    if(_rel MATCHES "^(src|tests)/([^/]+)/" AND CMAKE_MATCH_2 IN_LIST LAYERS)
      set(_layer ${CMAKE_MATCH_2})
    endif()
  endif()
  set(${out} "${_layer}" PARENT_SCOPE)
endfunction()

# The headers of the X11 backend that bring Xlib along, directly or through
# another of them; its other headers (the backend's factories) are for everyone.
set(_xlibHome src/platform/window/x11)
file(GLOB _backendHeaders ${ROOT}/${_xlibHome}/*.h)
set(_xlibHeaders)
set(_grew ON)
while(_grew)
  set(_grew OFF)
  foreach(_header IN LISTS _backendHeaders)
    get_filename_component(_name "${_header}" NAME)
    if(_name IN_LIST _xlibHeaders)
      continue()
    endif()
    file(STRINGS "${_header}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "include[ \t]*[<\"](X11/|(platform/window/x11/)?([^/>\"]+)[>\"])")
        if(CMAKE_MATCH_1 STREQUAL "X11/" OR CMAKE_MATCH_3 IN_LIST _xlibHeaders)
          list(APPEND _xlibHeaders ${_name})
          set(_grew ON)
          break()
        endif()
      endif()
    endforeach()
  endforeach()
endwhile()

# Whether the include brings Xlib into a file outside the places that may have it.
function(leaks_xlib rel include out)
  set(_leak OFF)
  if(NOT rel MATCHES "^${_xlibHome}/" AND NOT rel MATCHES "^tests/(.+/)?x11/")
    if(include MATCHES "^X11/")
      set(_leak ON)
    elseif(include MATCHES "^platform/window/x11/([^/]+)$" AND CMAKE_MATCH_1 IN_LIST _xlibHeaders)
      set(_leak ON)
    endif()
  endif()
  set(${out} ${_leak} PARENT_SCOPE)
endfunction()

set(_checked 0)
set(_upward 0)
set(_xlib 0)
foreach(_layer IN LISTS LAYERS)
  list(FIND LAYERS ${_layer} _rank)
  file(GLOB_RECURSE _files
    ${ROOT}/src/${_layer}/*.h ${ROOT}/src/${_layer}/*.cpp
    ${ROOT}/tests/${_layer}/*.h ${ROOT}/tests/${_layer}/*.cpp)
  list(SORT _files)
  foreach(_file IN LISTS _files)
    math(EXPR _checked "${_checked} + 1")
    file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(_line IN LISTS _lines)
      if(NOT _line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(_include "${CMAKE_MATCH_2}")
      set(_quoted OFF)
      if(CMAKE_MATCH_1 STREQUAL "\"")
        set(_quoted ON)
      endif()
      file(RELATIVE_PATH _rel "${ROOT}" "${_file}")
      leaks_xlib("${_rel}" "${_include}" _leak)
      if(_leak)
        message("${_rel}: \"${_include}\" is Xlib, kept to ${_xlibHome}")
        math(EXPR _xlib "${_xlib} + 1")
      endif()
      included_layer("${_file}" "${_include}" ${_quoted} _to)
      if(_to STREQUAL "")
        continue()
      endif()
      list(FIND LAYERS ${_to} _toRank)
      if(_toRank GREATER _rank)
        file(RELATIVE_PATH _shown "${ROOT}" "${_file}")
        message("${_shown}: \"${_include}\" is in ${_to}, above ${_layer}")
        math(EXPR _upward "${_upward} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_checked EQUAL 0)
  message(FATAL_ERROR "no source files below ${ROOT}/src")
endif()
if(_upward GREATER 0 OR _xlib GREATER 0)
  message(FATAL_ERROR "${_upward} include(s) go up a layer (layers, lowest first: ${LAYERS}); "
                      "${_xlib} include(s) of Xlib outside ${_xlibHome}")
endif()
message("${_checked} files read; no include goes up a layer, none brings Xlib out of ${_xlibHome}")
