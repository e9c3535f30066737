# add_subdirectories_with_lists(): adds every direct subfolder that has a
# CMakeLists.txt, so feature folders can be added without editing a shared file.
function(add_subdirectories_with_lists)
  file(GLOB _entries LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _entries)
  foreach(_e IN LISTS _entries)
    if(IS_DIRECTORY "${_e}" AND EXISTS "${_e}/CMakeLists.txt")
      add_subdirectory("${_e}")
    endif()
  endforeach()
endfunction()
