# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's arm64 with its cross compiler
# (crossbuild-essential-arm64), its programs run through qemu-aarch64.
set(SUITE_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SUITE_DEB_ARCH arm64)
set(SUITE_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
