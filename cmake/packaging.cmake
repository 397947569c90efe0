# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in a build folder packs what `cmake --install` lays out; dpkg-shlibdeps reads
# the package's dependencies from what the programs and libraries link.
set(CPACK_PACKAGE_NAME galvistahtml)
set(CPACK_PACKAGE_VENDOR Quenbrook)
set(CPACK_PACKAGE_CONTACT "Quenbrook <galvistahtml@quenbrook.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Publish a folder of photos as an HTML gallery")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION "GalvistaHTML turns a folder of pictures into a static web gallery:\n\
thumbnails, full-size copies and linked pages filled from a style's templates.\n\
It comes with a command line publisher and three companions: Skyferry\n\
(FTP upload), Gapmender (blanks in file names) and Stylescope (previews\n\
of the styles).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program folder's own libraries are found there, not among the system's packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${GALVISTA_PROGRAM_DIR})
# Loaded at run time, so no linked library names them: Qt's window system plugins, and
# Ghostscript for EPS pictures.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ghostscript")
set(CPACK_GENERATOR DEB)
include(CPack)

# The machine-readable copyright file and the changelog Debian expects beside every package's
# documentation; `cmake --install` lays them out as well, so an installed tree says what it may
# be used for. The changelog's latest entry names the project's version.
include(${CMAKE_CURRENT_LIST_DIR}/compressed_install.cmake)
set(galvista_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${galvista_doc_dir})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog COPYONLY)
galvista_install_compressed(${CMAKE_CURRENT_BINARY_DIR}/changelog ${galvista_doc_dir})
