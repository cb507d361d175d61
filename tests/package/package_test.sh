#!/usr/bin/env bash
# The Debian package as a racer gets it: made by CPack from the build, unpacked into
# a temporary root, and what it installs run there. dravlin-calc calculates;
# dravlin starts headless with a temporary home, keeps its database file in the
# per-user data folder and writes nothing under the install prefix (also when run
# as root, who could). The desktop entry and the AppStream metadata validate.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
app_id=com.brenholmracing.dravlin

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (tools/setup installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
same() { # what, got, want
  [ "$2" = "$3" ] || fail "$1: got [$2], want [$3]"
}

# --- The package ---------------------------------------------------------------------
cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/out/dravlin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single dravlin_*.deb: ${debs[*]}"
deb=${debs[0]}
same "package name" "$(dpkg-deb -f "$deb" Package)" dravlin
same "package version" "$(dpkg-deb -f "$deb" Version)" "$version-1"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
# Worked out from the executables, plus the window system plugins loaded at run time.
# The chart library comes from the module of chart windows, which the program loads.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libsqlite3-0 \
  qt6-qpa-plugins; do
  grep -Fqx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
prefix=$root/usr
for f in bin/dravlin bin/dravlin-calc lib/dravlin/dravlin-charts.so \
  share/dravlin/help/index.html share/dravlin/help/style.css \
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$app_id.svg \
  share/man/man1/dravlin.1.gz share/man/man1/dravlin-calc.1.gz \
  share/doc/dravlin/copyright; do
  [ -f "$prefix/$f" ] || fail "the package lacks /usr/$f"
done
[ -x "$prefix/bin/dravlin" ] && [ -x "$prefix/bin/dravlin-calc" ] || fail "programs not executable"
# The program starts without the chart library: only its module names it.
if command -v readelf >/dev/null; then
  needed=$(readelf -d "$prefix/bin/dravlin" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
  grep -q '^libQt6Core' <<<"$needed" || fail "no NEEDED read from dravlin: $needed"
  ! grep -qE '^libQt6(Charts|OpenGL)' <<<"$needed" || fail "dravlin itself needs $needed"
  readelf -d "$prefix/lib/dravlin/dravlin-charts.so" | grep -q 'libQt6Charts' ||
    fail "the chart module does not name the chart library"
fi
[ ! -e "$prefix/bin/dravlin-build-tree" ] || fail "the build tree's marker was installed"
strays=$(cd "$root" && find . -path ./usr -prune -o -print | grep -vx '\.' || true)
[ -z "$strays" ] || fail "files outside /usr: $strays"

# --- Desktop integration ---------------------------------------------------------------
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli validate"
# The metadata as installed, with the desktop entry it names.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
file -b "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q '^SVG' ||
  fail "the icon is no SVG"
if command -v man >/dev/null; then
  for page in dravlin dravlin-calc; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
      "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man $page"
    [ -z "$warnings" ] || fail "man $page: $warnings"
  done
fi

# --- The installed programs ------------------------------------------------------------
# Only what the installed programs need: nothing from the build or the caller's home.
home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
run() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen "$@"
}

same "dravlin-calc --version" "$(run "$prefix/bin/dravlin-calc" --version)" "dravlin-calc $version"
same "dravlin --version" "$(run "$prefix/bin/dravlin" --version)" "dravlin $version"
same "a calculation" "$(run "$prefix/bin/dravlin-calc" --pressmb 1000 --tempc 20 --humid 50 \
  --prevhcf 1.02 --prevet 10.5 --class 10.4 --tsratio 0.03 --prevts 1.2 --k 0.2)" \
  "relalt=1423
hcf=1.040293
predet=10.5415
predts=0.7755
tsused=0.7755"

snapshot() {
  (cd "$root" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort)
}
snapshot >"$work/before"

database="$home/.local/share/Brenholm Racing/Dravlin/drvldbse.mdb"
start() { # status, standard error in $work/err
  set +e
  run DRAVLIN_QUIT_AFTER_START=1 timeout 60 "$prefix/bin/dravlin" >"$work/stdout" 2>"$work/err"
  status=$?
  set -e
}

# The first start makes the file in the per-user data folder and says where.
start
[ "$status" -eq 0 ] || { cat "$work/err"; fail "dravlin's first start ended with $status"; }
[ -f "$database" ] || { find "$home" "$root"; fail "no database file at $database"; }
file -b "$database" | grep -q '^SQLite 3' || fail "the database file is no SQLite file"
grep -qF "A new database file was created at $database." "$work/err" ||
  { cat "$work/err"; fail "the first start did not say where the file is"; }

# The next start opens that file, silently.
start
[ "$status" -eq 0 ] || { cat "$work/err"; fail "dravlin's second start ended with $status"; }
if grep -q 'database file' "$work/err"; then
  cat "$work/err"
  fail "the second start did not find its file"
fi

snapshot >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "something was written under the install prefix"
echo "package test passed: $(basename "$deb")"
