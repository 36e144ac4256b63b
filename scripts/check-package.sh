#!/usr/bin/env bash
# check-package.sh [--install]: builds the Debian package (package.sh), shows its control
# fields and runs lintian on it; fails on any lintian error.
# --install (as root, where installing is wanted; the package must not be installed yet)
# then installs it with apt-get, runs the installed programs, removes it with dpkg -r and
# checks that none of its files is left; packages apt added for it are purged again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install=false
[ "${1:-}" = "--install" ] && install=true

deb=$("$root/scripts/package.sh" | tail -1)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Installed-Size

if ! command -v lintian >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian >/dev/null
fi
echo "== lintian"
lintian --fail-on error --display-info "$deb" || { echo "lintian found errors"; exit 1; }
echo "lintian: no errors"

$install || exit 0
if dpkg-query -W -f='${Status}' flarovex 2>/dev/null | grep -q 'install ok installed'; then
  echo "flarovex is installed already; remove it first"
  exit 1
fi
installed() { dpkg-query -W -f='${Package}\n' | sort; }
before=$(installed)
echo "== apt-get install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >/dev/null
added=$(comm -13 <(echo "$before") <(installed) | grep -vx flarovex || true)
[ -z "$added" ] || echo "apt added: $(echo $added)"
files=$(dpkg -L flarovex)
status=0
/usr/bin/flarovex-cli --version
/usr/bin/flarovex-cli --list-formats | head -3
[ "$(/usr/bin/flarovex-cli --list-formats | wc -l)" -gt 50 ] || { echo "too few formats"; status=1; }
/usr/bin/flarovex --version | head -1

echo "== dpkg -r"
dpkg -r flarovex >/dev/null
# A folder may stay when it holds other packages' files.
while read -r path; do
  [ -e "$path" ] || continue
  if [ -d "$path" ] && { [ -n "$(ls -A "$path")" ] || dpkg -S "$path" >/dev/null 2>&1; }; then
    continue
  fi
  echo "left behind: $path"
  status=1
done <<<"$files"
if [ -n "$added" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null
fi
[ $status -eq 0 ] && echo "removed completely: $(echo "$files" | wc -l) paths checked"
exit $status
