# Cross build for Debian's arm64 with its cross compiler
# (crossbuild-essential-arm64). Programs built here run on this machine
# through qemu-user (qemu-aarch64): CTest runs the test programs through it,
# and the end-to-end scripts the built programs (tests/CMakeLists.txt). They
# run on the target's C and C++ runtime that tools/ensure-deps installs
# (libc6:arm64, libstdc++6:arm64, libgcc-s1:arm64), the one the package
# depends on; not on the cross compiler's copy below /usr/<triplet>, whose
# C library is another build than the runtime's, and a program that loads
# parts of both crashes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SUITE_DEB_ARCH arm64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
