# Compiler options shared by every target of the project.
add_library(kandrel_options INTERFACE)
target_compile_options(kandrel_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
target_include_directories(kandrel_options INTERFACE ${PROJECT_SOURCE_DIR})
# g++ 12 reports -Wrestrict falsely inside std::string concatenation at -O2 and above
# (fixed in later releases); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kandrel_options INTERFACE -Wno-restrict)
endif()
# libstdc++ 12 calls std::get_temporary_buffer inside std::stable_sort, which clang deprecates
# in C++23 and reports at our call sites; the clang build (the fuzzers) ignores that one report.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(kandrel_options INTERFACE -Wno-deprecated-declarations)
endif()
if(WIN32)
  # Unicode Win32 API and no min/max macros.
  target_compile_definitions(kandrel_options INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
  # A self-contained executable: no mingw runtime DLLs beside it.
  target_link_options(kandrel_options INTERFACE -static -static-libgcc -static-libstdc++)
  # In C++23 mode the headers define std::type_info::operator== inline while the static
  # libstdc++ also carries it; both definitions are the same function, so let the linker
  # keep one (the native build still reports real duplicates).
  target_link_options(kandrel_options INTERFACE -Wl,--allow-multiple-definition)
  # Every function and object in a section of its own, and the linker drops the sections that
  # nothing reaches. (The PE linker keeps every function that has unwind data, so mostly data
  # goes; code of the static C++ runtime stays out only when nothing refers to it.)
  target_compile_options(kandrel_options INTERFACE -ffunction-sections -fdata-sections)
  target_link_options(kandrel_options INTERFACE -Wl,--gc-sections)
  # With link-time optimisation (the windows preset) the optimiser's warnings come at the link.
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    target_link_options(kandrel_options INTERFACE -Werror)
  endif()
endif()

# Where the web-platform-tests data lives (a copy is kept in the repository).
set(KANDREL_WPT_DIR "${PROJECT_SOURCE_DIR}/tests/data/wpt" CACHE PATH "web-platform-tests data")

# kandrel_test(NAME [THREADED] SOURCES... LIBS ...): a GoogleTest executable registered with
# ctest. THREADED marks a program of the threaded parts: its tests carry the label "threads" and
# the target `threaded_tests` builds it, which is what the ThreadSanitizer build builds and runs.
if(KANDREL_BUILD_TESTS)
  add_custom_target(threaded_tests)
endif()
function(kandrel_test name)
  cmake_parse_arguments(T "THREADED" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KANDREL_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kandrel_options GTest::gtest GTest::gtest_main GTest::gmock)
  set(labels)
  if(T_THREADED)
    set(labels PROPERTIES LABELS threads)
    add_dependencies(threaded_tests ${name})
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 ${labels})
  endif()
endfunction()

# Sanitizers for the native build, e.g. "address,undefined" or "thread"; empty for none. They
# apply to every target of the tree, so that no instrumented code calls uninstrumented code of
# our own. A finding ends the program at once, so that no test can pass over one.
set(KANDREL_SANITIZE "" CACHE STRING "Sanitizers to build with (-fsanitize= list), empty for none")
if(KANDREL_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "KANDREL_SANITIZE is for the native build only")
  endif()
  add_compile_options(-fsanitize=${KANDREL_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KANDREL_SANITIZE})
  # g++'s sanitizer instrumentation makes its flow analysis report uninitialised reads that
  # cannot happen (inside std::variant and std::vector moves); the plain build keeps the check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
