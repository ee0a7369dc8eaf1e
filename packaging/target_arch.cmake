# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack as it runs: the package's architecture becomes the host
# architecture of the Debian tools it starts, dpkg-shlibdeps above all, which
# then looks for the libraries of that architecture (multiarch).
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()
