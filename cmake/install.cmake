# As a program of the distribution: bin/fdu, the shipped profiles under
# share/fdu/profiles, the manual page, the bash completion, and the README
# (and a licence, once the tree has one) under share/doc/fdu. The installed
# fdu finds its profiles from where its binary is (fdu_profiles_from_bin):
# an installation moved elsewhere, or a package unpacked into any
# directory, still finds its own.
install(TARGETS fdu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/profiles/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fdu/profiles
        FILES_MATCHING PATTERN "*.toml")
install(FILES ${CMAKE_SOURCE_DIR}/man/fdu.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completion/fdu.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME fdu)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(licence LICENSE LICENSE.md LICENCE COPYING)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${licence})
    install(FILES ${CMAKE_SOURCE_DIR}/${licence} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()

# `make deb` (cpack -G DEB in a release build) makes fdu_VERSION_ARCH.deb
# of what is installed above, below /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fdu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Corvex 80286 field setup and diagnostics utility on a simulated machine")
# CPack puts the summary first and indents this below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fdu is the System Setup and Test Utility of the Corvex 80286 personal
computer (Field Diagnostics Utility, Ver. 1.07), running on a simulated
Corvex machine: the same screens, texts, keys and results as on the real
machine. Faults can be put into the simulated hardware through machine
profiles, so that each diagnostic has something real to find.

It runs in a terminal, in a window of its own (SDL2), from key scripts for
tests, and as a monitor of the machine's ports and BIOS calls.")
set(FDU_DEB_MAINTAINER "fdu developers <dev@fdu.invalid>"
    CACHE STRING "The Maintainer line of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FDU_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The dependencies are those of the shared libraries fdu links, as
# dpkg-shlibdeps finds them; --window draws with console-data's fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS console-data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# cpack installs what is built: `make deb` builds fdu alone, not the tests,
# and the package test does not build anything.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
