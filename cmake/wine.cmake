# kandrel_wine_test(NAME TIMEOUT ARGS...): a ctest test that runs the Windows test driver
# (tests/backends/win32/wine_tests.py) with ARGS on the build machine. The driver makes its own
# Wine prefix and virtual display and bounds every step in time; TIMEOUT (seconds) bounds the
# whole test, so a hang fails instead of blocking the run.
find_package(Python3 COMPONENTS Interpreter)

#
# The tests start from copies of one booted prefix: the fixture "wine_prefix" boots it before the
# first of them and removes it after the last.
set(_kandrel_wine_driver ${PROJECT_SOURCE_DIR}/tests/backends/win32/wine_tests.py)
set(_kandrel_wine_template ${CMAKE_BINARY_DIR}/wine-prefix-template)
if(Python3_Interpreter_FOUND)
  add_test(NAME wine_prefix_template
    COMMAND ${Python3_EXECUTABLE} ${_kandrel_wine_driver} template ${_kandrel_wine_template})
  add_test(NAME wine_prefix_template_removed
    COMMAND ${Python3_EXECUTABLE} ${_kandrel_wine_driver} remove-template ${_kandrel_wine_template})
  set_tests_properties(wine_prefix_template PROPERTIES TIMEOUT 300 FIXTURES_SETUP wine_prefix)
  set_tests_properties(wine_prefix_template_removed PROPERTIES TIMEOUT 60
                       FIXTURES_CLEANUP wine_prefix)
endif()

function(kandrel_wine_test name timeout)
  if(NOT Python3_Interpreter_FOUND)
    message(WARNING "${name}: no Python 3 on the build machine; the Wine tests are not registered")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${_kandrel_wine_driver} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} FIXTURES_REQUIRED wine_prefix
                       ENVIRONMENT KANDREL_WINE_TEMPLATE=${_kandrel_wine_template})
endfunction()
