# Compile settings shared by every target of the project, kept in one place.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

option(TARVO_WERROR "Treat compiler warnings as errors" OFF)
option(TARVO_BUILD_TESTS "Build the tests and benchmarks (a package build needs only the programs)" ON)
# The default install is the portable program folder: everything at the
# prefix. A system package puts that folder in lib/tarvo-agenda and the
# desktop integration (entries, icons, MIME type, manual pages) under share.
option(TARVO_FHS_LAYOUT "Install as a system package lays it out (see cmake/Packaging.cmake)" OFF)
if(TARVO_FHS_LAYOUT)
  set(TARVO_INSTALL_PROGDIR "lib/tarvo-agenda")
else()
  set(TARVO_INSTALL_PROGDIR ".")
endif()
option(TARVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # One cache for every build folder of the tree, with paths hashed relative to
  # the tree, so a second build folder compiles from the cache.
  set(_ccache "${CMAKE_COMMAND}" -E env "CCACHE_DIR=${PROJECT_SOURCE_DIR}/.ccache"
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=true "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
endif()

add_library(tarvo_options INTERFACE)
target_compile_options(tarvo_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual>
  $<$<AND:$<BOOL:${TARVO_WERROR}>,$<CXX_COMPILER_ID:GNU,Clang>>:-Werror>
  $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8>)
target_compile_definitions(tarvo_options INTERFACE QT_DISABLE_DEPRECATED_UP_TO=0x060400)
if(TARVO_SANITIZE)
  target_compile_options(tarvo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(tarvo_options INTERFACE -fsanitize=address,undefined)
endif()

# Where the portable program folder is assembled inside the build tree, so
# that programs run from the build find their pictures, sounds and database.
set(TARVO_PROGRAM_DIR "${CMAKE_BINARY_DIR}/programa")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${TARVO_PROGRAM_DIR}")

# add_tarvo_test(NAME name SOURCES ... LIBS ...)
# A QtTest program registered with CTest, run headless.
option(TARVO_SKIP_INCOMPLETE_TESTS "Skip tests whose sources are not written yet (shared work trees)" OFF)
option(TARVO_SKIP_INCOMPLETE "Leave out libraries, programs and tests whose sources are not written yet (shared work trees)" OFF)
if(TARVO_SKIP_INCOMPLETE)
  set(TARVO_SKIP_INCOMPLETE_TESTS ON)
endif()

function(add_tarvo_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(TARVO_SKIP_INCOMPLETE_TESTS)
    foreach(_src IN LISTS T_SOURCES)
      if(NOT IS_ABSOLUTE "${_src}" AND NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_src}")
        message(WARNING "${T_NAME}: ${_src} is missing; the test is left out of this build")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${T_NAME} PRIVATE tarvo_options Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # Each test gets a private home so that nothing touches the user's settings.
  set(_home "${CMAKE_BINARY_DIR}/test-home/${T_NAME}")
  file(MAKE_DIRECTORY "${_home}/runtime")
  file(CHMOD "${_home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${_home};XDG_CONFIG_HOME=${_home}/config;XDG_DATA_HOME=${_home}/data;XDG_RUNTIME_DIR=${_home}/runtime;TARVO_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};TARVO_PROGRAM_DIR=${TARVO_PROGRAM_DIR}"
    TIMEOUT 300)
endfunction()
