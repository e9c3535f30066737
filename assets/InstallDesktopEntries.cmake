# Run by `cmake --install`: writes the desktop entries with the programs'
# absolute paths under the chosen prefix.

# The program folder: the prefix itself for a portable folder,
# lib/tarvo-agenda below it for a system package.
if(TARVO_INSTALL_PROGDIR AND NOT TARVO_INSTALL_PROGDIR STREQUAL ".")
  set(_prefix "${CMAKE_INSTALL_PREFIX}/${TARVO_INSTALL_PROGDIR}")
else()
  set(_prefix "${CMAKE_INSTALL_PREFIX}")
endif()
string(REGEX REPLACE "//+" "/" _prefix "${_prefix}")
set(_share "${CMAKE_INSTALL_PREFIX}/share")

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

# A system package's icons are found by name in the desktop's icon theme;
# a portable folder names its own files.
if(TARVO_FHS_LAYOUT)
  set(TARVO_ICON_AGENDA "tarvo-agenda")
  set(TARVO_ICON_VISPERO "vispero")
else()
  string(REPLACE "\\" "\\\\" _icons "${_share}/icons/hicolor/256x256/apps")
  set(TARVO_ICON_AGENDA "${_icons}/tarvo-agenda.png")
  set(TARVO_ICON_VISPERO "${_icons}/vispero.png")
endif()

set(_dir "$ENV{DESTDIR}${_share}/applications")
file(MAKE_DIRECTORY "${_dir}")
foreach(_entry TarvoAgendaPlus3_5 Vispero)
  message(STATUS "Installing: ${_dir}/${_entry}.desktop")
  configure_file("${TARVO_DESKTOP_TEMPLATES}/${_entry}.desktop.in" "${_dir}/${_entry}.desktop" @ONLY)
endforeach()
