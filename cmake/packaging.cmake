# Where `cmake --install` puts things, and the packages CPack makes from that:
#   Linux:   a .deb (ovelan in /usr/bin, the README in /usr/share/doc/ovelan)
#   Windows: a .zip holding ovelan.exe and the README side by side, to be copied into a
#            problem's folder as they are.
# Build them with `cpack --config <build>/CPackConfig.cmake` (or `cpack` inside the build folder).
if(WIN32)
  set(OVELAN_INSTALL_BINDIR .)
  set(OVELAN_INSTALL_DOCDIR .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  include(GNUInstallDirs)
  set(OVELAN_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(OVELAN_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME ovelan)
set(CPACK_PACKAGE_VENDOR "Ovelan")
set(CPACK_PACKAGE_CONTACT "Ovelan maintainers <ovelan@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "console tool that fills, clears and packs the test-case files of contest problems")
set(CPACK_STRIP_FILES ON)

# Debian: dependencies read from the linked libraries by dpkg-shlibdeps (dpkg-dev, file).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
