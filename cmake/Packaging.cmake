# The Debian package (scripts/package.sh): a build configured with
# TARVO_FHS_LAYOUT installs the program folder in /usr/lib/tarvo-agenda, the
# desktop entries, icons, MIME type and manual pages under /usr/share, and
# commands in /usr/bin. What a user writes never lives in the installed
# folder: the agenda keeps it in the user's data folder.

if(TARVO_FHS_LAYOUT)
  set(_pkg "${PROJECT_SOURCE_DIR}/assets/package")
  set(_gz "${CMAKE_BINARY_DIR}/package")
  file(MAKE_DIRECTORY "${_gz}")
  # Debian wants manual pages and the changelog compressed with gzip -9n (no
  # name or time inside, so the package is the same for the same sources).
  foreach(_f vispero.1 tarvo-agenda.1 changelog)
    execute_process(COMMAND gzip -9nc "${_pkg}/${_f}" OUTPUT_FILE "${_gz}/${_f}.gz" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  install(FILES "${_gz}/vispero.1.gz" "${_gz}/tarvo-agenda.1.gz" DESTINATION share/man/man1)
  install(FILES "${_gz}/changelog.gz" "${_pkg}/copyright" DESTINATION share/doc/tarvo-agenda)
  # Tells the agenda its folder is installed: the user's data goes elsewhere.
  install(FILES "${_pkg}/pasta-instalada.txt" DESTINATION ${TARVO_INSTALL_PROGDIR})
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${TARVO_INSTALL_PROGDIR}/TarvoAgendaPlus3_5
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/tarvo-agenda\" SYMBOLIC)
    file(CREATE_LINK ../${TARVO_INSTALL_PROGDIR}/Vispero
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/vispero\" SYMBOLIC)")
endif()

set(CPACK_PACKAGE_NAME tarvo-agenda)
set(CPACK_PACKAGE_VENDOR "Tarvo Agenda")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "office organiser with appointments, contacts and finance")
set(CPACK_PACKAGE_DESCRIPTION
    "An organiser in Brazilian Portuguese for people and small offices:
appointments with reminders at the minute, contacts, notes, finance,
receipts, quotations, payroll, letters and reports, for several users
sharing one database. Includes the report viewer Vispero, which also
exports saved reports from the command line.")
set(CPACK_PACKAGE_CONTACT "Tarvo Agenda <suporte@tarvo-agenda.com.br>")
# The install rules write the desktop entries with the installed paths, so
# the package is staged with DESTDIR under its real prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt's database drivers, loaded as plug-ins,
# and the report fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# A package is made from the programs alone: nothing else needs building.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
