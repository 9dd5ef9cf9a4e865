#!/usr/bin/env bash
# Installs the built editor into a scratch prefix and packages it as a .deb, then checks both
# trees: the desktop entry, metainfo and file type validate, the icons are there in every size,
# and the installed program finds its library and help page from where it stands.
# Arguments: build tree, application id, version, library folder (relative to the prefix), and a
# history file to open.
set -euo pipefail
build=$1 app_id=$2 version=$3 library_dir=$4 sample=$5

work=$(mktemp -d "${TMPDIR:-/tmp}/annalex-install.XXXXXX")
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Nothing the program does may reach the real home folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
# The program opens a copy: the lock file it keeps beside a file it edits stays out of the source
# tree when the program is killed.
cp "$sample" "$work/sample.hst"
sample=$work/sample.hst

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
has_file() { [ -f "$1" ] || fail "missing $1"; }

# The installed program, given a history file at start-up, loads the library from its own tree.
check_library_found() {
    local prefix=$1 log=$work/ld
    rm -f "$log".*
    LD_DEBUG=files LD_DEBUG_OUTPUT=$log "$prefix/bin/annalex" "$sample" >/dev/null 2>&1 &
    program=$!
    local waited=0
    until grep -qs "calling init: .*/libchronel.so" "$log".*; do
        kill -0 "$program" 2>/dev/null || fail "the installed program ended early"
        [ $waited -lt 600 ] || fail "the installed program did not load libchronel.so"
        sleep 0.1
        waited=$((waited + 1))
    done
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
    local loaded
    loaded=$(grep -h "calling init: .*/libchronel.so" "$log".* | sed 's/.*calling init: //')
    [ "$(realpath "$loaded")" = "$(realpath "$prefix/$library_dir/libchronel.so")" ] ||
        fail "the installed program loaded $loaded"
}

check_tree() {
    local prefix=$1
    echo "== checking $prefix"
    has_file "$prefix/bin/annalex"
    has_file "$prefix/$library_dir/libchronel.so"
    has_file "$prefix/share/annalex/annalexhelp.htm"
    [ ! -e "$prefix/bin/annalexhelp.htm" ] || fail "the help page stands in bin/"
    [ ! -e "$prefix/include" ] || fail "the library's header was installed"

    local desktop=$prefix/share/applications/$app_id.desktop
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    local mime=$prefix/share/mime/packages/$app_id.xml
    has_file "$desktop"
    has_file "$metainfo"
    has_file "$mime"
    desktop-file-validate "$desktop"
    grep -qx "MimeType=application/x-annalex-history;" "$desktop" || fail "no MimeType in $desktop"
    # The window's class, by which a desktop ties the running window to its entry.
    grep -qx "StartupWMClass=Annalex" "$desktop" || fail "no StartupWMClass in $desktop"
    appstreamcli validate --no-net --pedantic "$metainfo"
    xmllint --noout "$mime"
    # The file type compiles into a MIME database: glob and magic.
    mkdir -p "$work/mime/packages"
    cp "$mime" "$work/mime/packages/"
    update-mime-database "$work/mime" >/dev/null
    grep -qx "50:application/x-annalex-history:\*.hst" "$work/mime/globs2" || fail "no glob *.hst"
    grep -aq "application/x-annalex-history" "$work/mime/magic" || fail "no magic"

    local icons=$prefix/share/icons/hicolor
    has_file "$icons/scalable/apps/$app_id.svg"
    for size in 16 24 32 48 64 128 256; do
        grep -q "PNG image data, $size x $size" <<<"$(file "$icons/${size}x$size/apps/$app_id.png")" ||
            fail "no $size pixel icon"
    done

    # The command line is answered in a terminal without a display.
    local no_display=(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY)
    [ "$("${no_display[@]}" "$prefix/bin/annalex" --version)" = "Annalex $version" ] ||
        fail "wrong --version"
    local help
    help=$("${no_display[@]}" "$prefix/bin/annalex" --help)
    grep -qxF "The help page: $prefix/share/annalex/annalexhelp.htm" <<<"$help" ||
        fail "the installed program does not find its help page: $help"
    check_library_found "$prefix"
}

echo "== cmake --install"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix"

echo "== cpack"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
package=$(echo "$work"/deb/annalex_*.deb)
has_file "$package"
info=$(dpkg-deb -I "$package")
grep -qx " Package: annalex" <<<"$info" || fail "wrong package name"
grep -qx " Version: $version" <<<"$info" || fail "wrong package version"
# The dependencies are computed from the libraries the program links against.
depends=$(grep -E "^ Depends: " <<<"$info") || fail "no Depends: $info"
for library in libqt6widgets6 libc6 libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
contents=$(dpkg-deb -c "$package" | awk '{print $NF}')
for path in ./usr/bin/annalex "./usr/$library_dir/libchronel.so" \
    ./usr/share/annalex/annalexhelp.htm "./usr/share/applications/$app_id.desktop"; do
    grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done
dpkg -x "$package" "$work/root"
check_tree "$work/root/usr"
echo "== install and package checks passed"
