#!/usr/bin/env bash
# The game away from its build folder: installed with `cmake --install` into a fresh prefix,
# copied by hand into <new>/bin and <new>/share, and pointed at a folder that is not one.
#   install_test.sh installed|copied|bad BUILD_DIR GAME_BINARY
set -uo pipefail
mode=$1 build=$2 binary=$3
tmp=$(mktemp -d -t cp-install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One candy game from `exe` with resources found by itself: the result line, the root it
# names is `want_root`, not the build tree's, the saves are in the data folder and a second
# run continues from them.
play() {
  local exe=$1 want_root=$2 data=$tmp/data-$RANDOM out err rc
  out=$("$exe" -v --headless --autoplay candy --games 1 --data-dir "$data" 2>"$tmp/err")
  rc=$?
  err=$(cat "$tmp/err")
  [ "$rc" -eq 0 ] || fail "$exe exited $rc: $err"
  grep -q '^game 1: candy, .* credit 950$' <<<"$out" || fail "no result line in: $out"
  grep -qF "resources: $want_root (beside the executable)" <<<"$err" || fail "did not use $want_root: $err"
  [ -s "$data/preferences.sqlite3" ] || fail "no saves in $data: $(ls "$data")"
  out=$("$exe" --headless --autoplay candy --games 1 --data-dir "$data" 2>&1) || fail "second run: $out"
  grep -q 'credit 900$' <<<"$out" || fail "the second run did not start from the saved credit: $out"
}

case $mode in
  installed)
    prefix=$tmp/prefix
    cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "install: $(cat "$tmp/install.log")"
    for f in bin/candy-pinball share/candy-pinball/English.txt share/candy-pinball/Fonts/cjk.otf \
             share/applications/org.candypinball.candy_pinball.desktop \
             share/metainfo/org.candypinball.candy_pinball.metainfo.xml \
             share/icons/hicolor/16x16/apps/candy-pinball.png share/icons/hicolor/48x48/apps/candy-pinball.png \
             share/icons/hicolor/256x256/apps/candy-pinball.png share/icons/hicolor/scalable/apps/candy-pinball.svg \
             share/man/man6/candy-pinball.6.gz share/doc/candy-pinball/copyright; do
      [ -s "$prefix/$f" ] || fail "install left out $f"
    done
    grep -qx 'StartupWMClass=candy-pinball' "$prefix/share/applications/org.candypinball.candy_pinball.desktop" ||
      fail "the desktop entry names another window class"
    if command -v appstreamcli >/dev/null; then
      appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/org.candypinball.candy_pinball.metainfo.xml" \
        >"$tmp/as.log" 2>&1 || fail "metainfo: $(cat "$tmp/as.log")"
    fi
    play "$prefix/bin/candy-pinball" "$prefix/share/candy-pinball"
    # An install missing its files says so instead of falling back to the build tree.
    rm "$prefix/share/candy-pinball/English.txt"
    err=$("$prefix/bin/candy-pinball" --headless --autoplay candy --data-dir "$tmp/d2" 2>&1)
    rc=$?
    [ "$rc" -eq 2 ] || fail "an incomplete install exited $rc: $err"
    [ "$(wc -l <<<"$err")" -eq 1 ] && grep -qF "$prefix/share/candy-pinball" <<<"$err" && grep -q "lacks English.txt" <<<"$err" ||
      fail "not one line naming the install: $err"
    ;;
  copied)
    new=$tmp/new
    mkdir -p "$new/bin" "$new/share"
    cp "$binary" "$new/bin/candy-pinball"
    cp -r "$build/resources" "$new/share/candy-pinball"
    play "$new/bin/candy-pinball" "$new/share/candy-pinball"
    ;;
  bad)
    # Each named folder is missing or not a resource folder: one line, exit 2, no game.
    mkdir -p "$tmp/empty"
    for case in "--resources $tmp/absent" "--resources $tmp/empty" "env $tmp/empty" "--resources $build/resources/Sprites"; do
      set -- $case
      if [ "$1" = env ]; then
        out=$(CANDY_PINBALL_RESOURCES=$2 "$binary" --headless --autoplay candy --data-dir "$tmp/d" 2>"$tmp/err")
        rc=$?
        named=CANDY_PINBALL_RESOURCES
      else
        out=$(CANDY_PINBALL_RESOURCES= "$binary" --headless --autoplay candy --data-dir "$tmp/d" "$1" "$2" 2>"$tmp/err")
        rc=$?
        named=--resources
      fi
      err=$(cat "$tmp/err")
      [ "$rc" -eq 2 ] || fail "$case: exit $rc"
      [ -z "$out" ] || fail "$case: played anyway: $out"
      [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$case: not one line: $err"
      grep -qF -e "$2" <<<"$err" && grep -qF -e "$named" <<<"$err" || fail "$case: does not say where it looked: $err"
      [ ! -e "$tmp/d" ] || fail "$case: made the data folder before refusing"
    done
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
