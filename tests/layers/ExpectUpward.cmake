# Runs the layer check on FIXTURE and passes only when it fails and reports
# exactly the upward includes and the Xlib leaks listed in FIXTURE/expected.txt.
cmake_minimum_required(VERSION 3.22)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DLAYERS=${LAYERS} -P ${CHECK}
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(_rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with upward includes:\n${_out}${_err}")
endif()
file(STRINGS ${FIXTURE}/expected.txt _expected)
string(REPLACE "\n" ";" _reported "${_err}")
list(FILTER _reported INCLUDE REGEX "\" is (in [a-z]+, above |Xlib, )")
list(SORT _reported)
list(SORT _expected)
if(NOT _reported STREQUAL _expected)
  string(REPLACE ";" "\n  " _r "${_reported}")
  string(REPLACE ";" "\n  " _e "${_expected}")
  message(FATAL_ERROR "reported:\n  ${_r}\nexpected:\n  ${_e}")
endif()
list(LENGTH _expected _n)
message("the layer check caught all ${_n} upward includes of the fixture")
