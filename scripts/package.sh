#!/usr/bin/env bash
# package.sh [DIR]: builds Flarovex for /usr in DIR (default build/package) with Debian's
# hardening flags, makes the Debian package there with cpack and prints its path.
# Install it with: sudo apt-get install ./build/package/flarovex_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/package}
"$root/scripts/deps.sh"
# The flags Debian builds its own packages with; read at the first configure.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
"$root/scripts/build.sh" "$dir" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$dir" && cpack -G DEB >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; exit 1; }
ls "$dir"/flarovex_*.deb
