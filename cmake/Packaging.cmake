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

# The manual pages, compressed as Debian keeps them; the tool's page is written by the tool
# from its own command table, so that it lists every command it has.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_dir ${CMAKE_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${man_dir}/dorvesta.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND ${GZIP_PROGRAM} -9nc ${DORVESTA_PACKAGING}/dorvesta.1 > ${man_dir}/dorvesta.1.gz
  DEPENDS ${DORVESTA_PACKAGING}/dorvesta.1
  VERBATIM)
add_custom_command(
  OUTPUT ${man_dir}/dorvesta-tool.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND $<TARGET_FILE:dorvesta-tool> help --man > ${man_dir}/dorvesta-tool.1
  COMMAND ${GZIP_PROGRAM} -9nf ${man_dir}/dorvesta-tool.1
  DEPENDS dorvesta-tool
  VERBATIM)
add_custom_target(dorvesta_man ALL DEPENDS ${man_dir}/dorvesta.1.gz ${man_dir}/dorvesta-tool.1.gz)
install(FILES ${man_dir}/dorvesta.1.gz ${man_dir}/dorvesta-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvesta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Дорвеста")
set(CPACK_PACKAGE_CONTACT "Дорвеста <dorvesta@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "income certificates of individuals for a tax agent")
set(CPACK_PACKAGE_DESCRIPTION
    "For one reporting year Dorvesta keeps one income certificate per recipient in dBASE tables,
computes the annual tax amounts, checks them, writes the submission file for the tax
inspectorate and prints the certificate form and the register. Russian user interface.
dorvesta-tool does the same from the command line.")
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
include(CPack)
