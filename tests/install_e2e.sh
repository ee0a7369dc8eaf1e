#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a scratch prefix, and the Debian package that
# cpack -G DEB builds: both hold the programs and their man pages, the
# package's documents, and nothing else (no test program). The package needs
# only the C library (the C++ runtime is linked in), and lintian finds no
# error, warning or hardening note in it, pedantic and experimental tags
# included (lintian is installed by tools/ensure-deps).
# Usage: install_e2e.sh BUILD_DIR PROGRAM...
set -u
build=$(realpath "$1")
shift
programs=("$@")
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
source "$(dirname "$0")/e2e_lib.sh"

# The files a prefix must hold, one per line, sorted; the word list of the
# Debian start is a link to the DOS sample's, which is the same.
expected_files() {
  local p page f
  for p in "${programs[@]}"; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
  done
  echo share/doc/fbb-mail-guard/changelog.gz
  echo share/doc/fbb-mail-guard/copyright
  # The manual, page by page, and the sample configuration.
  for page in "$source"/docs/*.md; do
    echo "share/doc/fbb-mail-guard/manual/${page##*/}"
  done
  for f in TELVANIX.CFG.md TELVANIX.CFG TELVANIX.WRD GESTOLA.CFG realbad.wrd \
    strip.lst wpkill.lst noswapp.lst permit.to telvanix.txt CRON.SYS \
    debian/M_FILTER.CFG 7plus-tansik; do
    echo "share/doc/fbb-mail-guard/examples/$f"
  done
}

# gzip -9n: no file name and no time stamp in the header.
expect_reproducible_gzip() {
  local flags mtime
  flags=$(od -An -tu1 -j3 -N1 "$1" | tr -d ' ')
  mtime=$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')
  ((flags == 0 && mtime == 0)) || fail "$1: gzip header flags $flags time $mtime"
}

case_prefix_holds_exactly_the_programs_and_pages() {
  cmake --install "$build" --prefix "$tree/prefix" >/dev/null ||
    fail "cmake --install failed"
  local got want page
  got=$(cd prefix && find . -type f | sed 's|^\./||' | sort)
  want=$(expected_files | sort)
  [[ $got == "$want" ]] || fail "installed:"$'\n'"$got"$'\n'"wanted:"$'\n'"$want"
  [[ $(readlink prefix/share/doc/fbb-mail-guard/examples/debian/TELVANIX.WRD) == ../TELVANIX.WRD ]] ||
    fail "examples/debian/TELVANIX.WRD is no link to ../TELVANIX.WRD"
  for page in prefix/share/man/man1/*.gz; do
    expect_reproducible_gzip "$page"
    [[ -z $(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ]] ||
      fail "$page renders with warnings"
  done
  [[ -x prefix/bin/telvanix ]] || fail "telvanix not executable"
  # In a cross build through the emulator (SUITE_EMULATOR).
  run ${SUITE_EMULATOR:-} prefix/bin/telvanix
  expect_code 0
  [[ $err == TELVANIX* ]] || fail "telvanix banner: '$err'"
}

make_package() {
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tree/out" \
    >"$tree/cpack.log" 2>&1 || fail "cpack failed: $(tail -5 "$tree/cpack.log")"
  deb=$(ls out/*.deb 2>/dev/null)
  [[ -f $deb ]] || fail "no package in out/"
}

case_package_files_and_dependencies() {
  make_package
  local got want dep
  got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
  want=$({ expected_files; echo share/doc/fbb-mail-guard/examples/debian/TELVANIX.WRD; } |
    sed 's|^|./usr/|' | sort)
  [[ $got == "$want" ]] || fail "packaged:"$'\n'"$got"$'\n'"wanted:"$'\n'"$want"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/,/ /g')
  for dep in $depends; do
    [[ $dep == libc6 || $dep == libgcc-s1 || $dep == libstdc++6 ]] ||
      fail "depends on $dep"
  done
  # The C library is always found; the C++ runtime is linked into the
  # programs (but not into a sanitized build), so it may be missing.
  [[ " $depends " == *" libc6 "* ]] || fail "no dependency on libc6: '$depends'"
  # The machine the programs are built for: this one's, or in a cross build
  # its target's (SUITE_DEB_ARCH), in the control file and the file name.
  local arch
  arch=${SUITE_DEB_ARCH:-$(dpkg --print-architecture)}
  [[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] ||
    fail "architecture $(dpkg-deb -f "$deb" Architecture), want $arch"
  [[ $(basename "$deb") == fbb-mail-guard_*_"$arch".deb ]] ||
    fail "package file $(basename "$deb") is not for $arch"
  local version entry
  version=$(dpkg-deb -f "$deb" Version)
  entry=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xO ./usr/share/doc/fbb-mail-guard/changelog.gz | zcat | head -1)
  [[ $entry == "fbb-mail-guard ($version) "* ]] ||
    fail "the change log begins '$entry', not with version $version"
  # It serves the BBS: it enhances it.
  [[ $(dpkg-deb -f "$deb" Enhances) == fbb && -z $(dpkg-deb -f "$deb" Suggests) ]] ||
    fail "Enhances '$(dpkg-deb -f "$deb" Enhances)', Suggests '$(dpkg-deb -f "$deb" Suggests)'"
}

case_lintian_reports_no_error() {
  command -v lintian >/dev/null || fail "lintian is not installed"
  make_package
  local report status
  report=$(lintian --pedantic -I -E --tag-display-limit 0 "$deb" 2>/dev/null)
  status=$?
  # A build with the sanitizers leaves the hardening flags out (they check
  # the same things their own way): its package is no package to ship.
  local refused='^[EW]:|hardening-|binary-has-unneeded-section|duplicate-files'
  grep -q '^SUITE_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" &&
    refused='^[EW]:|binary-has-unneeded-section|duplicate-files'
  ((status == 0)) && ! grep -qE "$refused" <<<"$report" ||
    fail "lintian (exit code $status): $report"
}

run_cases
