# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's armhf with its cross compiler
# (crossbuild-essential-armhf), its programs run through qemu-arm.
set(SUITE_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SUITE_DEB_ARCH armhf)
set(SUITE_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
