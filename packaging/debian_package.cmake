# The Debian package of both programs: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME "zorbix-tools")
set(CPACK_PACKAGE_VENDOR "Vaskor")
set(CPACK_PACKAGE_CONTACT "Vaskor Engineering <support@vaskor.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration tool and firmware updater for Zorbix and Quenta devices")
# Lines of at most 80 characters, as Debian's tools want them.
set(CPACK_PACKAGE_DESCRIPTION
    "plintar chooses what a Zorbix or Quenta tachograph download device fetches
and how it names its files; plintar-cli shows, writes and checks a device's
configuration from the command line, without windows.
drevlin (and drevlin-cli, from the command line) updates the device's firmware
through its USB bootloader; a udev rule lets the user at the seat reach the
bootloader without root rights.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link come from dpkg-shlibdeps; udev applies the
# rule, the icon theme holds the icons, xdg-user-dir names the documents
# folder the menu entries work in (the home folder without it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, xdg-user-dirs")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst ${CMAKE_CURRENT_SOURCE_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
