# `cpack -G DEB` in a build folder makes the Debian package from the install
# rules. Qt libraries, xcb and the SVG module come from dpkg-shlibdeps; the
# plugins and data the program loads at run time are listed by hand.
set(CPACK_PACKAGE_NAME dayglass)
set(CPACK_PACKAGE_VENDOR "The Dayglass developers")
set(CPACK_PACKAGE_CONTACT "${DAYGLASS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${DAYGLASS_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small borderless month calendar with a Japanese user interface."
    "Sundays and the Japanese public holidays are red, Saturdays blue; it"
    "pages from the year 100 to 9999, keeps a free-text note for every day,"
    "shrinks into a one-line date bar and can stay above other windows.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Wayland platform plugin, Qt's Japanese texts and a Japanese font are
# loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-wayland, qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
