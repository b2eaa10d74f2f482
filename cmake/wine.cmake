# kandrel_wine_test(NAME TIMEOUT ARGS...): a ctest test that runs the Windows test driver
# (tests/platform/win32/wine_tests.py) with ARGS on the build machine. The driver makes its own
# Wine prefix and virtual display and bounds every step in time; TIMEOUT (seconds) bounds the
# whole test, so a hang fails instead of blocking the run.
find_package(Python3 COMPONENTS Interpreter)

function(kandrel_wine_test name timeout)
  if(NOT Python3_Interpreter_FOUND)
    message(WARNING "${name}: no Python 3 on the build machine; the Wine tests are not registered")
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/platform/win32/wine_tests.py ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
endfunction()
