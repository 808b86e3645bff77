# Installation in the usual prefix layout and the Debian package.
#   <prefix>/bin/korvelin
#   <prefix>/share/korvelin/          data the program finds beside bin/ (see DataFolders)
#   <prefix>/share/applications, icons, metainfo, mime   desktop integration
include(GNUInstallDirs)

set(KORVELIN_DESKTOP_DIR "${CMAKE_SOURCE_DIR}/resources/desktop")
install(TARGETS korvelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shared data folder is fixed relative to the program, whatever datadir says.
install(FILES "${KORVELIN_PROOFING_DIR}/Hyphenation.dat" DESTINATION share/korvelin)
install(DIRECTORY "${KORVELIN_PROOFING_DIR}/Proofing" "${KORVELIN_PROOFING_DIR}/Spellcheck"
        DESTINATION share/korvelin)
install(FILES "${KORVELIN_DESKTOP_DIR}/korvelin.desktop" DESTINATION share/applications)
install(FILES "${KORVELIN_DESKTOP_DIR}/korvelin.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${CMAKE_SOURCE_DIR}/resources/help/manual.html" "${CMAKE_SOURCE_DIR}/resources/help/tips.txt"
        DESTINATION share/korvelin/help)
install(FILES "${KORVELIN_DESKTOP_DIR}/org.korvelin.Korvelin.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${KORVELIN_DESKTOP_DIR}/korvelin-mime.xml" DESTINATION share/mime/packages
        RENAME korvelin.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelin)
set(CPACK_PACKAGE_VENDOR "Korvelin")
set(CPACK_PACKAGE_CONTACT "Korvelin developers <korvelin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Word processor for rich-text documents")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not name: Qt's platform and SVG plugins, the fonts pages are
# measured with, the icon theme and the xdg tools for associations and e-mail.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, breeze-icon-theme, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
include(CPack)
