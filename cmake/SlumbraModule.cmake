# The layers, lowest first. A layer's code includes its own headers and those of
# the layers below it, never those above (tests/LayerIncludes checks the sources).
set(SLUMBRA_LAYERS platform quorui public app)

# The include roots a module of <layer> sees: one per layer up to its own. Each
# root is a build folder holding a single link, <layer> -> src/<layer>, so an
# include keeps its "platform/base/..." spelling while a header of a higher
# layer is simply not found.
#   slumbra_layer_roots(<layer> <out-var>)
function(slumbra_layer_roots layer out)
  if(NOT layer IN_LIST SLUMBRA_LAYERS)
    message(FATAL_ERROR "'${layer}' is not a layer (${SLUMBRA_LAYERS})")
  endif()
  set(_roots)
  foreach(_layer IN LISTS SLUMBRA_LAYERS)
    set(_root ${PROJECT_BINARY_DIR}/include/${_layer})
    set(_target)
    if(IS_SYMLINK ${_root}/${_layer})
      file(READ_SYMLINK ${_root}/${_layer} _target)
    endif()
    if(NOT _target STREQUAL ${PROJECT_SOURCE_DIR}/src/${_layer})
      file(MAKE_DIRECTORY ${_root})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${_layer} ${_root}/${_layer} SYMBOLIC)
    endif()
    list(APPEND _roots ${_root})
    if(_layer STREQUAL layer)
      break()
    endif()
  endforeach()
  set(${out} ${_roots} PARENT_SCOPE)
endfunction()

# The layer of the calling folder: the first folder below src/.
function(slumbra_current_layer out)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" _layer "${_rel}")
  set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# One static library per module folder, so a module builds and tests on its own.
#   slumbra_module(<target> [DEPS <targets/libs>...])
# compiles every .cpp file in the calling folder, which sees the include roots
# of its own layer and the layers below (slumbra_layer_roots).
function(slumbra_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  slumbra_current_layer(_layer)
  slumbra_layer_roots(${_layer} _roots)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    target_include_directories(${target} PUBLIC ${_roots})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    # Headers only, so far.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${_roots})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# AddressSanitizer makes a program two to three times slower, the display
# tests' drawing most: their time limits grow with it there, and only there.
# A limit given to gtest_discover_tests directly is multiplied by this too.
if(SLUMBRA_SANITIZE)
  set(SLUMBRA_TEST_TIME_FACTOR 3)
else()
  set(SLUMBRA_TEST_TIME_FACTOR 1)
endif()

# A GoogleTest program from every .cpp file in the calling folder.
#   slumbra_test(<name> DEPS <targets>... [LABELS <labels>...] [TIMEOUT <seconds>])
# (LABELS display: see the second run below).
function(slumbra_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${SLUMBRA_TEST_TIME_FACTOR}")
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The shared leak-checker suppressions (fontconfig's own start-up) go into every test program.
  add_executable(${name} ${_srcs} ${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  # The layer roots come with the libraries under test; tests/ holds the shared test helpers.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    SLUMBRA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SLUMBRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(_props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND _props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
  # A program that meets a display runs a second time against Xwayland under a
  # nested weston (tests/platform/window/x11/XServer), labelled wayland; its
  # tests skip with the reason where weston or Xwayland is missing.
  if("display" IN_LIST ARG_LABELS)
    # weston and its Xwayland take a few seconds more to start than an Xvfb.
    math(EXPR _westonTimeout "${ARG_TIMEOUT} + 60")
    gtest_discover_tests(${name} TEST_PREFIX "weston." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT SLUMBRA_TEST_DESKTOP=weston LABELS wayland TIMEOUT ${_westonTimeout})
  endif()
endfunction()

# A libFuzzer target from one source file.
function(slumbra_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source} ${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
