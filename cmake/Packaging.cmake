# What an installation holds beyond the two executables, and the Debian package of it:
#   cmake --install build --prefix DIR          (a copy in DIR)
#   cpack -G DEB --config build/CPackConfig.cmake   (dorvesta_2.0-1_amd64.deb; scripts/package.sh)
include(GNUInstallDirs)
set(DORVESTA_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

# The icon in the sizes of the hicolor theme, drawn from resources/dorvesta.svg.
file(GLOB icon_sizes RELATIVE ${DORVESTA_PACKAGING}/icons ${DORVESTA_PACKAGING}/icons/*x*)
foreach(size ${icon_sizes})
  install(FILES ${DORVESTA_PACKAGING}/icons/${size}/dorvesta.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${DORVESTA_RESOURCES}/dorvesta.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The AppStream description of the program.
install(FILES ${DORVESTA_PACKAGING}/ru.dorvesta.Dorvesta.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Who holds the rights to the program, where Debian keeps it for every package.
install(FILES ${DORVESTA_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dorvesta)

# The manual pages, compressed as Debian keeps them: in Russian under man/ru/man1, in English under
# man1. The tool's Russian page is written by the tool from its own command table, so that it
# lists every command it has.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_dir ${CMAKE_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${man_dir}/ru/dorvesta.1.gz ${man_dir}/en/dorvesta.1.gz ${man_dir}/en/dorvesta-tool.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}/ru ${man_dir}/en
  COMMAND ${GZIP_PROGRAM} -9nc ${DORVESTA_PACKAGING}/dorvesta.1 > ${man_dir}/ru/dorvesta.1.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${DORVESTA_PACKAGING}/dorvesta.en.1 > ${man_dir}/en/dorvesta.1.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${DORVESTA_PACKAGING}/dorvesta-tool.en.1 > ${man_dir}/en/dorvesta-tool.1.gz
  DEPENDS ${DORVESTA_PACKAGING}/dorvesta.1 ${DORVESTA_PACKAGING}/dorvesta.en.1 ${DORVESTA_PACKAGING}/dorvesta-tool.en.1
  VERBATIM)
add_custom_command(
  OUTPUT ${man_dir}/ru/dorvesta-tool.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}/ru
  COMMAND $<TARGET_FILE:dorvesta-tool> help --man > ${man_dir}/ru/dorvesta-tool.1
  COMMAND ${GZIP_PROGRAM} -9nf ${man_dir}/ru/dorvesta-tool.1
  DEPENDS dorvesta-tool
  VERBATIM)
# The history of the package, where Debian looks for it.
add_custom_command(
  OUTPUT ${man_dir}/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${DORVESTA_PACKAGING}/changelog.Debian > ${man_dir}/changelog.Debian.gz
  DEPENDS ${DORVESTA_PACKAGING}/changelog.Debian
  VERBATIM)
add_custom_target(dorvesta_man ALL DEPENDS ${man_dir}/ru/dorvesta.1.gz ${man_dir}/ru/dorvesta-tool.1.gz
                                           ${man_dir}/en/dorvesta.1.gz ${man_dir}/en/dorvesta-tool.1.gz
                                           ${man_dir}/changelog.Debian.gz)
install(FILES ${man_dir}/ru/dorvesta.1.gz ${man_dir}/ru/dorvesta-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
install(FILES ${man_dir}/en/dorvesta.1.gz ${man_dir}/en/dorvesta-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dorvesta)

# The packages: Debian's and, for the RPM-based desktops, an RPM (scripts/package.sh makes both).
set(CPACK_GENERATOR DEB RPM)
set(CPACK_PACKAGE_NAME dorvesta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Дорвеста")
set(CPACK_PACKAGE_CONTACT "Дорвеста <support@dorvesta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "income certificates of individuals for a tax agent")
set(CPACK_PACKAGE_DESCRIPTION
    "For one reporting year Dorvesta keeps one income certificate per recipient
in dBASE tables, computes the annual tax amounts, checks them, writes the
submission file for the tax inspectorate and prints the certificate form and
the register. Russian user interface. dorvesta-tool does the same from the
command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not name: the fonts the forms are measured in, Qt's Russian texts and
# the platform plugin that shows windows on the desktop. The shared libraries, libzip4
# among them, are found by dpkg-shlibdeps (naming one here too listed it twice).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, qt6-qpa-plugins")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE "LicenseRef-Proprietary")
set(CPACK_RPM_PACKAGE_GROUP "Applications/Office")
set(CPACK_RPM_PACKAGE_URL "https://dorvesta.example/")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}")
# The libraries are required as the binaries name them (rpm's own dependency finder); the
# names of font and plugin packages differ between the RPM-based systems and are not given.
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
# Folders that belong to the system, not to this package.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
    /usr/share/man /usr/share/man/man1 /usr/share/man/ru /usr/share/man/ru/man1 /usr/share/doc)
foreach(size ${icon_sizes} scalable)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
       /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
endforeach()
include(CPack)
