# Run by `cmake --install`: writes the desktop entries with the programs'
# absolute paths under the chosen prefix.

set(_prefix "${CMAKE_INSTALL_PREFIX}")

# A value of the Desktop Entry format escapes backslashes; inside a quoted
# Exec argument '"', '`', '$' and '\' are escaped once more, and a literal
# '%' is written '%%'.
string(REPLACE "\\" "\\\\" TARVO_PREFIX "${_prefix}")
string(REPLACE "\\" "\\\\" _exec "${_prefix}")
string(REPLACE "\"" "\\\"" _exec "${_exec}")
string(REPLACE "`" "\\`" _exec "${_exec}")
string(REPLACE "$" "\\$" _exec "${_exec}")
string(REPLACE "%" "%%" _exec "${_exec}")
string(REPLACE "\\" "\\\\" TARVO_EXEC_PREFIX "${_exec}")

set(_dir "$ENV{DESTDIR}${_prefix}/share/applications")
file(MAKE_DIRECTORY "${_dir}")
foreach(_entry TarvoAgendaPlus3_5 Vispero)
  message(STATUS "Installing: ${_dir}/${_entry}.desktop")
  configure_file("${TARVO_DESKTOP_TEMPLATES}/${_entry}.desktop.in" "${_dir}/${_entry}.desktop" @ONLY)
endforeach()
