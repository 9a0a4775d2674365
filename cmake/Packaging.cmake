# Install rules and the Debian package.
#   cmake --install build --prefix /usr/local     # or any prefix
#   cpack --config build/CPackConfig.cmake -G DEB  # kelvadrun_<version>_<arch>.deb, prefix /usr
include(GNUInstallDirs)

set(KELV_ICON_SIZES 16 24 32 48 64 128 256 CACHE STRING "Sizes of the PNG icons")
set(KELV_SYSTEMD_SYSTEM_UNIT_DIR "lib/systemd/system" CACHE STRING
    "Folder of the system unit, under the prefix unless absolute")
set(KELV_SYSTEMD_USER_UNIT_DIR "lib/systemd/user" CACHE STRING
    "Folder of the user unit, under the prefix unless absolute")

install(TARGETS kelvadrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvadrun.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kelvadrun.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The icons are drawn at build time by tools/icon (target kelvadrun_icons).
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The units name the installed program by its full path, which is known only when installing
# (cpack installs under /usr whatever the build's prefix is): they are written then.
set(unit_folder ${CMAKE_BINARY_DIR}/units)
install(CODE "
  set(KELV_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelvadrun\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/kelvadrun.service.in\"
                 \"${unit_folder}/system/kelvadrun.service\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/kelvadrun-user.service.in\"
                 \"${unit_folder}/user/kelvadrun.service\" @ONLY)
")
install(FILES ${unit_folder}/system/kelvadrun.service DESTINATION ${KELV_SYSTEMD_SYSTEM_UNIT_DIR})
install(FILES ${unit_folder}/user/kelvadrun.service DESTINATION ${KELV_SYSTEMD_USER_UNIT_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvadrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runs the 1C 7.7 configurator in batch mode on a weekly schedule")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kelvadrun keeps one task profile per 1C database and starts the configurator of the 1C 7.7 "
    "accounting platform in batch mode at the profile's weekly launch times: test and repair, "
    "unload to an archive, save a copy. It waits for the run's archives and keeps a daily "
    "protocol. It runs on the desktop or headless as a systemd service.")
set(CPACK_PACKAGE_CONTACT "Kelvadrun developers <kelvadrun@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The user of the service is made by adduser, or useradd (passwd) where adduser is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser | passwd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/prerm
    ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
