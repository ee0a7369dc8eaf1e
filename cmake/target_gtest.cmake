# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest for a cross build: Debian's package googletest ships its
# sources, built here with the target's compiler; they name their targets
# GTest::gtest and GTest::gtest_main, as find_package(GTest) does natively.
set(SUITE_GTEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest's sources, built for the target of a cross build")
if(NOT EXISTS ${SUITE_GTEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR
    "no GoogleTest sources in ${SUITE_GTEST_SOURCE}: install the Debian "
    "package googletest (tools/ensure-deps ${SUITE_DEB_ARCH})")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SUITE_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
