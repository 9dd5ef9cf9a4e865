# The Debian package, made by cpack in a build tree (scripts/package.sh builds one for /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME annalex)
set(CPACK_PACKAGE_VENDOR Morvell)
set(CPACK_PACKAGE_CONTACT "Annalex maintainers <annalex@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://annalex.example.org/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for history files of dated historical events")
set(CPACK_PACKAGE_DESCRIPTION
    "Annalex creates, opens, edits and saves history files (.hst): lists of dated historical\n\
events that genealogy charts draw beside people on their timelines. It prints sorted\n\
reports of the list, remembers recent files and searches the disks for history files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The libraries the program and the history file library link against decide the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by the dependency scan: Wayland's platform plugin, and the
# program that opens the help page, reports and web site.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
include(CPack)
