# Shared build settings and helpers.

set(ZELTO_ROOT ${CMAKE_SOURCE_DIR})

add_library(zelto_options INTERFACE)
target_include_directories(zelto_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(zelto_options INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O2 reports overlapping copies inside libstdc++'s std::string assignment of short
  # literals that cannot happen (compiler bug 105651).
  target_compile_options(zelto_options INTERFACE -Wno-restrict)
endif()
target_compile_definitions(zelto_options INTERFACE
  ZELTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ZELTO_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets"
  ZELTO_VERSION="${PROJECT_VERSION}")

if(ZELTO_SANITIZE STREQUAL "asan")
  set(_zs -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(ZELTO_SANITIZE STREQUAL "tsan")
  set(_zs -fsanitize=thread -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC flags every std::atomic_thread_fence (Asio uses them) as unsupported under TSan.
    add_compile_options(-Wno-tsan)
  endif()
endif()
if(_zs)
  add_compile_options(${_zs})
  add_link_options(${_zs})
endif()
if(ZELTO_FUZZ)
  # Fuzz builds give every library coverage and the sanitizers, so targets that drive whole
  # clients (not only record readers) find their way through them.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/tests/fuzz/ubsan-ignore.txt
    # RapidJSON 1.1's iterator comparisons are ambiguous to clang's C++20 rules (its headers).
    -Wno-ambiguous-reversed-operator)
endif()

find_package(Threads REQUIRED)

# Sources that pull in Boost.Beast/Asio are template-heavy: unoptimised and without debug information they
# compile in a fraction of the time and memory, which keeps sanitizer builds within CI limits.
function(zelto_lighten_heavy_sources)
  foreach(src ${ARGN})
    file(STRINGS ${src} _hits REGEX "boost/(beast|asio)" LIMIT_COUNT 1)
    if(_hits)
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-g0;-O0")
    endif()
  endforeach()
endfunction()

# zelto_library(<folder> DEPS <libs...> [PUBLIC_LIBS <external libs...>])
# One static library per folder, from every .cpp below it (except desktop/).
function(zelto_library folder)
  cmake_parse_arguments(ZL "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ZL_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${ex}")
  endforeach()
  set(_name zelto_${folder})
  zelto_lighten_heavy_sources(${_src})
  if(_src)
    add_library(${_name} ${_src})
    target_link_libraries(${_name} PUBLIC zelto_options ${ZL_DEPS} ${ZL_LIBS} Threads::Threads)
  else()
    add_library(${_name} INTERFACE)
    target_link_libraries(${_name} INTERFACE zelto_options ${ZL_DEPS} ${ZL_LIBS} Threads::Threads)
  endif()
endfunction()

# zelto_test_dir(<folder> LIBS <libs...> [SEPARATE <gtest filters...>])
# Tests of one folder: tests/<folder>/*.cpp make <folder>_tests; tests/<folder>/threads/*.cpp
# make <folder>_thread_tests, which carry the "threads" label and also run under TSan.
# Each SEPARATE filter (long tests; THREAD_SEPARATE for the threaded ones) becomes a ctest entry
# of its own, so that they run beside the rest; the main entry leaves them out. They are costed
# to start before the short entries.
function(zelto_test_dir folder)
  cmake_parse_arguments(ZT "" "" "LIBS;SEPARATE;THREAD_SEPARATE" ${ARGN})
  find_package(GTest REQUIRED)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB _thr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/threads/*.cpp)
  zelto_lighten_heavy_sources(${_src} ${_thr})
  if(_src AND NOT ZELTO_SANITIZE STREQUAL "tsan")
    add_executable(${folder}_tests ${_src})
    target_link_libraries(${folder}_tests PRIVATE ${ZT_LIBS} zelto_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    if(ZT_SEPARATE)
      list(JOIN ZT_SEPARATE ":" _excluded)
      add_test(NAME ${folder}_tests COMMAND ${folder}_tests --gtest_filter=-${_excluded})
      set(_n 0)
      foreach(_filter IN LISTS ZT_SEPARATE)
        math(EXPR _n "${_n} + 1")
        add_test(NAME ${folder}_tests_${_n} COMMAND ${folder}_tests --gtest_filter=${_filter})
        set_tests_properties(${folder}_tests_${_n} PROPERTIES LABELS "unit;${folder}" TIMEOUT 600 COST 10)
      endforeach()
    else()
      add_test(NAME ${folder}_tests COMMAND ${folder}_tests)
    endif()
    set_tests_properties(${folder}_tests PROPERTIES LABELS "unit;${folder}" TIMEOUT 600)
  endif()
  if(_thr)
    add_executable(${folder}_thread_tests ${_thr})
    target_link_libraries(${folder}_thread_tests PRIVATE ${ZT_LIBS} zelto_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    if(ZT_THREAD_SEPARATE)
      list(JOIN ZT_THREAD_SEPARATE ":" _excluded)
      add_test(NAME ${folder}_thread_tests COMMAND ${folder}_thread_tests --gtest_filter=-${_excluded})
      set(_n 0)
      foreach(_filter IN LISTS ZT_THREAD_SEPARATE)
        math(EXPR _n "${_n} + 1")
        add_test(NAME ${folder}_thread_tests_${_n} COMMAND ${folder}_thread_tests --gtest_filter=${_filter})
        set_tests_properties(${folder}_thread_tests_${_n} PROPERTIES LABELS "threads;${folder}" TIMEOUT 600 COST 10)
      endforeach()
    else()
      add_test(NAME ${folder}_thread_tests COMMAND ${folder}_thread_tests)
    endif()
    set_tests_properties(${folder}_thread_tests PROPERTIES LABELS "threads;${folder}" TIMEOUT 600)
    add_dependencies(zelto_thread_tests ${folder}_thread_tests)
  endif()
endfunction()
