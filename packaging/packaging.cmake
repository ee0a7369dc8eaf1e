# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (cpack -G DEB in the build directory): the programs and
# man pages that the install rules name, the copyright file, the change log,
# the manual and the sample configuration. Its dependencies are worked out by dpkg-shlibdeps from the programs
# themselves: the C and C++ runtime.

set(SUITE_PACKAGE fbb-mail-guard)
set(SUITE_MAINTAINER
    "FBB mail guard maintainers <maintainers@users.noreply.c-seed-c4738991.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${SUITE_PACKAGE})
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy
          ${CMAKE_CURRENT_LIST_DIR}/changelog ${changelog}
  COMMAND ${GZIP} -9nf ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the change log")
add_custom_target(package_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog}.gz
        DESTINATION ${doc_dir})

# The sysop's manual and the sample configuration beside it: the files of
# the sample DOS BBS, explained in TELVANIX.CFG.md, and the start for
# Debian's BBS that docs/installation.md installs.
file(GLOB manual_pages ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${manual_pages} DESTINATION ${doc_dir}/manual)
set(sample ${PROJECT_SOURCE_DIR}/examples/bbs/FBB)
install(FILES ${PROJECT_SOURCE_DIR}/examples/TELVANIX.CFG.md
              ${sample}/TELVANIX.CFG ${sample}/TELVANIX.WRD
              ${sample}/GESTOLA.CFG ${sample}/realbad.wrd ${sample}/strip.lst
              ${sample}/wpkill.lst ${sample}/noswapp.lst ${sample}/permit.to
              ${sample}/telvanix.txt ${sample}/system/CRON.SYS
        DESTINATION ${doc_dir}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/examples/debian/M_FILTER.CFG
        DESTINATION ${doc_dir}/examples/debian)
# The wrapper that gives a 7plus decoder tansik's arguments (tansik.md).
install(FILES ${PROJECT_SOURCE_DIR}/examples/7plus-tansik
        DESTINATION ${doc_dir}/examples)
# The same word list as the DOS sample's: one file, and a link to it.
install(CODE "file(CREATE_LINK ../TELVANIX.WRD
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${doc_dir}/examples/debian/TELVANIX.WRD\"
  SYMBOLIC)")

set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${SUITE_VERSION})
set(CPACK_PACKAGE_VENDOR "FBB mail guard maintainers")
set(CPACK_PACKAGE_CONTACT ${SUITE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "message filter and mail tools for the FBB packet-radio BBS")
set(CPACK_PACKAGE_DESCRIPTION
    "Programs that run beside the FBB packet-radio bulletin board and guard
and tidy its incoming mail: telvanix, the message filter that the BBS runs
for every incoming message, with its configuration check; tansik, the 7plus
hold processor; kivo, the release command (a PG program); and gestola, the
queue feeder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SUITE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# It serves the BBS and is of no use without it.
set(CPACK_DEBIAN_PACKAGE_ENHANCES fbb)
# A cross build packages for its target (arm64, armhf): the package's
# architecture, and dpkg-shlibdeps told the target's, so that it takes the
# dependencies from the target's runtime (packaging/target_arch.cmake).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SUITE_DEB_ARCH})
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/target_arch.cmake)
endif()
include(CPack)
