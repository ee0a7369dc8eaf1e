# SPDX-License-Identifier: GPL-3.0-or-later
# What the cross builds for Debian's ARM architectures share; the toolchain
# file of each sets SUITE_TRIPLET (the GNU triplet of its cross compiler),
# CMAKE_SYSTEM_PROCESSOR, SUITE_DEB_ARCH and SUITE_QEMU first.
#
# Programs built here run on this machine through qemu-user: CTest runs the
# test programs through it, and the end-to-end scripts the built programs
# (tests/CMakeLists.txt). They run on the target's C and C++ runtime that
# tools/ensure-deps installs (libc6, libstdc++6 and libgcc-s1 of the target's
# architecture), the one the package depends on; not on the cross compiler's
# copy below /usr/<triplet>, whose C library is another build than the
# runtime's, and a program that loads parts of both crashes.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${SUITE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SUITE_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${SUITE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${SUITE_QEMU})
