# For work trees shared by several developers at once (-DTARVO_SKIP_INCOMPLETE=ON):
# a library or program whose listed sources are not written yet is left out of
# this build with a warning instead of stopping the configuration, and the
# commands that would refer to it are skipped. Whatever links it fails to
# build, not to configure, so everyone else keeps working. Never used by CI.

function(_tarvo_missing_source out)
  set(${out} "" PARENT_SCOPE)
  foreach(_src IN LISTS ARGN)
    if(_src MATCHES "\\.(c|cpp|h)$" AND NOT IS_ABSOLUTE "${_src}"
       AND NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_src}")
      set(${out} "${_src}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(add_library name)
  _tarvo_missing_source(_missing ${ARGN})
  if(_missing)
    message(WARNING "${name}: ${_missing} is missing; the library is left out of this build")
    return()
  endif()
  _add_library(${name} ${ARGN})
endfunction()

function(add_executable name)
  _tarvo_missing_source(_missing ${ARGN})
  if(_missing)
    message(WARNING "${name}: ${_missing} is missing; the program is left out of this build")
    return()
  endif()
  _add_executable(${name} ${ARGN})
endfunction()

foreach(_cmd target_link_libraries target_include_directories)
  cmake_language(EVAL CODE "
    function(${_cmd} tgt)
      if(TARGET \${tgt})
        _${_cmd}(\${tgt} \${ARGN})
      endif()
    endfunction()")
endforeach()
