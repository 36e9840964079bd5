# `cpack` in the build folder makes the Debian package spacelens_VERSION_ARCH.deb
# of what `cmake --install` puts into /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spacelens)
set(CPACK_PACKAGE_VENDOR "Korvane Software")
set(CPACK_PACKAGE_CONTACT "Korvane Software <support@korvane.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Festplattenanalyse und Duplikatsuche")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Spacelens zeigt, wo der Speicherplatz der Laufwerke bleibt, findet Dateien mit identischem Inhalt und "
  "listet große und temporäre Dateien zum gezielten Entfernen auf. Dazu gehört spacelens-cli, dieselbe "
  "Analyse im Terminal.")
# All four parts, as the program and the update check count them.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.korvane.de/spacelens")
# The libraries the programs link (Qt, OpenSSL, curl, the C++ runtime) as
# dpkg-shlibdeps finds them in the Debian packages that hold them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icons are SVG: Qt draws them through the plugins of libqt6svg6, which
# the program loads at run time rather than links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# German standard buttons, and opening the help document and links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
include(CPack)
