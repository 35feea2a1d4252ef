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
set(CPACK_DAYGLASS_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/strip-notes.cmake")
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
# A Japanese font, Qt's SVG image plugin, the Wayland platform plugin and
# Qt's Japanese texts are loaded at run time, so dpkg-shlibdeps cannot see
# them. The font and the SVG plugin are needed (the pictures at scales the
# build drew no bitmap for come from the SVG): without the Wayland plugin the
# program runs through XWayland or X11, and without the texts Qt's own
# buttons are in English.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
# Typing Japanese into a note needs an input method.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-mozc | ibus-mozc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
