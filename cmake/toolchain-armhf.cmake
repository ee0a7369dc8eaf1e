# Cross build for Debian's armhf with its cross compiler
# (crossbuild-essential-armhf). Programs built here run on this machine
# through qemu-user (qemu-arm): CTest runs the test programs through it,
# and the end-to-end scripts the built programs (tests/CMakeLists.txt). They
# run on the target's C and C++ runtime that tools/ensure-deps installs
# (libc6:armhf, libstdc++6:armhf, libgcc-s1:armhf), the one the package
# depends on; not on the cross compiler's copy below /usr/<triplet>, whose
# C library is another build than the runtime's, and a program that loads
# parts of both crashes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SUITE_DEB_ARCH armhf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
