#!/usr/bin/env bash
# install_tree.sh BUILD_DIR APP_ID VERSION: installs the build folder into a scratch
# DESTDIR under the prefix /usr and checks the tree the way the desktop and a user meet
# it: the freedesktop validators, the icons' sizes, the installed programs finding their
# files, the manual pages naming every option, and the shell completion.
set -euo pipefail
build=$1 id=$2 version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

for file in bin/flarovex bin/flarovex-cli share/flarovex/help.html \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/flarovex.1.gz \
  share/man/man1/flarovex-cli.1.gz share/bash-completion/completions/flarovex-cli \
  share/doc/flarovex/copyright share/doc/flarovex/changelog.Debian.gz; do
  [ -f "$usr/$file" ] || fail "$file is not installed"
done

echo "-- validators"
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
entry=$(cat "$usr/share/applications/$id.desktop")
for line in "Exec=flarovex %F" "Icon=$id" "GenericName=Video Converter"; do
  grep -qxF "$line" <<<"$entry" || fail "the desktop entry has no line $line"
done
grep -q '^MimeType=.*video/mp4;' <<<"$entry" || fail "the desktop entry offers no video types"

echo "-- icons"
for size in 48 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
  # The picture's width and height, big-endian, after the signature and the header's start.
  shown=$(od -An -tu1 -j16 -N8 "$png" |
    awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$shown" = "${size}x$size" ] || fail "$png is $shown"
done

echo "-- installed programs"
first=$("$usr/bin/flarovex-cli" --version | head -1)
[ "$first" = "flarovex-cli $version" ] || fail "flarovex-cli --version says: $first"
first=$("$usr/bin/flarovex" --version | head -1)
[ "$first" = "flarovex $version" ] || fail "flarovex --version says: $first"
"$usr/bin/flarovex" --help | grep -qxF "The help page: $usr/share/flarovex/help.html" ||
  fail "the installed flarovex does not find its help page"

echo "-- manual pages"
for program in flarovex flarovex-cli; do
  page=$(zcat "$usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  for option in $("$usr/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$page" || fail "$program.1 does not describe $option"
  done
done

echo "-- completion"
# The words offered for a command line whose last word is being completed.
offered() {
  PATH="$usr/bin:$PATH" bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _flarovex_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$usr/share/bash-completion/completions/flarovex-cli" flarovex-cli "$@" | sort | tr '\n' ' '
}
check() {
  local want=$1; shift
  local got
  got=$(offered "$@")
  [[ " $got" == *" $want "* ]] || fail "completing '$*' offers '$got', not $want"
}
check mp4-h264 --format mp4-h2
check "Mono Stereo" --channels ""
check "auto" --jobs ""
check --no-keep-dates --no-k
check --list-formats --list-f
check -vcodec -i in.avi -vco
[ "$(offered --jobs "")" = "auto " ] || fail "--jobs offers more than auto"
exit $status
