#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed suite below ROOT as a desktop user gets it: the program folder with its
# links in bin/, programs that run from there (their own libraries through $ORIGIN, the styles
# beside them), galleries published by the installed galvista-publish, menu entries, icons,
# metainfo and a compressed manual page that their validators accept, and the package's
# changelog and copyright file.
# Usage: check_installed.sh ROOT PREFIX SOURCE_DIR VERSION PROGRAM_FOLDER_BELOW_PREFIX
set -uo pipefail
root=$1 prefix=$2 source=$3 version=$4 folder_below_prefix=$5
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/galvista-installed.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Unpacks a gzip file to a text file; false unless it is gzip without name or time stamp in its
# header (gzip -n), the form that gives the same bytes for the same text in every build.
unpack_gzip() { # file.gz text
    gzip -t "$1" 2>/dev/null && zcat "$1" >"$2" &&
        [ "$(od -A n -t x1 -N 8 "$1" | tr -d ' \n')" = 1f8b080000000000 ]
}

folder=$root$prefix/$folder_below_prefix
share=$root$prefix/share
programs=(galvistahtml galvista-publish skyferry gapmender stylescope)

# The program folder and the links that lead into it, relative so the tree can move.
for program in "${programs[@]}"; do
    link=$root$prefix/bin/$program
    [ -x "$folder/$program" ] || fail "$program is not in the program folder"
    [ -L "$link" ] || fail "bin/$program is not a link"
    [[ "$(readlink "$link")" != /* ]] || fail "bin/$program links to an absolute path"
    [ "$(readlink -f "$link")" = "$(readlink -f "$folder/$program")" ] ||
        fail "bin/$program does not lead to the program folder"
done
for file in librastella.so librastella_core.so galvistahtml-help.html; do
    [ -f "$folder/$file" ] || fail "$file is not in the program folder"
done
# A style is installed with the files all styles share, its own files winning.
assembled="$scratch/styles"
for style in "$source"/styles/'###'* "$source"/styles/'$$$'*; do
    name=$(basename "$style")
    mkdir -p "$assembled/$name"
    [[ "$name" == '###'* ]] && cp -r "$source/styles/common/." "$assembled/$name/"
    cp -r "$style/." "$assembled/$name/"
    diff -r "$assembled/$name" "$folder/$name" >/dev/null || fail "$name in the program folder differs"
done

# Every installed binary finds the suite's libraries beside itself, never in the build tree.
for binary in "$folder"/*; do
    [ -f "$binary" ] && [ "$(head -c 4 "$binary")" = $'\x7fELF' ] || continue
    runpath=$(readelf -d "$binary" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
    [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$binary") has run path '$runpath'"
    while read -r library arrow path _; do
        case "$library" in librastella*)
            [ "$arrow" = "=>" ] && [ "$(readlink -f "$path")" = "$(readlink -f "$folder/$library")" ] ||
                fail "$(basename "$binary") loads $library from '$path'" ;;
        esac
    done < <(ldd "$binary")
done

# --version needs no display and names the project's version.
for program in "${programs[@]}"; do
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$root$prefix/bin/$program" --version 2>&1)
    [ "$said" = "$program $version" ] || fail "$program --version said '$said'"
done

# The installed publisher lists the installed styles and publishes with each of them, run
# through its link from an unrelated working folder.
publish=$root$prefix/bin/galvista-publish
expected_styles=$(cd "$source/styles" && for s in '###'*; do echo "${s#\#\#\#}"; done | sort)
listed_styles=$(cd / && "$publish" --list-styles | cut -f1 | sort)
[ "$listed_styles" = "$expected_styles" ] ||
    fail "--list-styles listed '$listed_styles', expected '$expected_styles'"
while IFS=$'\t' read -r style style_folder; do
    [[ "$(readlink -f "$style_folder")" == "$(readlink -f "$folder")"/* ]] ||
        fail "style $style is taken from $style_folder"
done < <(cd / && "$publish" --list-styles)
photos="$scratch/my photos"
cp -r "$source/samples" "$photos"
for style in $expected_styles; do
    out="$scratch/web $style"
    if ! main_page=$(cd / && "$publish" --source "$photos" --dest "$out" --style "$style" \
        --max 640x640 2>"$scratch/publish.log"); then
        cat "$scratch/publish.log" >&2
        fail "galvista-publish with style $style"
        continue
    fi
    python3 "$here/check_gallery.py" "$photos" "$out" "$main_page" ||
        fail "the gallery in style $style"
done

# Menu entries, icons, metainfo and manual page.
for entry in "${programs[@]/galvista-publish/}"; do
    [ -n "$entry" ] || continue
    desktop=$share/applications/$entry.desktop
    desktop-file-validate "$desktop" || fail "$entry.desktop is not valid"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$root$prefix/bin/$exec_program" ] || fail "$entry.desktop starts '$exec_program'"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    for size in 16x16 32x32 48x48 128x128 scalable; do
        ls "$share/icons/hicolor/$size/apps/$icon".* >/dev/null 2>&1 ||
            fail "$entry.desktop: no $size icon '$icon'"
    done
done
for metainfo in "$share"/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 || {
        cat "$scratch/appstream.log" >&2
        fail "$(basename "$metainfo") is not valid"
    }
    launchable=$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")
    [ -f "$share/applications/$launchable" ] || fail "metainfo launches missing '$launchable'"
done
# Every program has a manual page, installed compressed only.
for program in "${programs[@]}"; do
    manual=$share/man/man1/$program.1.gz
    [ ! -e "${manual%.gz}" ] || fail "the manual page of $program is installed uncompressed"
    page=$scratch/$program.1
    if ! unpack_gzip "$manual" "$page"; then
        fail "the manual page of $program is missing or not gzip -n compressed"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "the manual page of $program: $warnings"
    LC_ALL=C.UTF-8 groff -man -Tascii -P-cbou "$page" 2>/dev/null | grep -A1 -x NAME |
        grep -Eq "^ *$program +- " || fail "the manual page shows no NAME section naming $program"
    grep -q "GalvistaHTML $version" "$page" ||
        fail "the manual page of $program does not name version $version"
done
# The publisher's manual keeps up with the options the program itself lists.
page=$scratch/galvista-publish.1
LC_ALL=C.UTF-8 groff -man -Tascii -P-cbou "$page" 2>/dev/null | grep -A1 -x NAME |
    grep -q "galvista-publish - publish a folder of pictures as an HTML gallery" ||
    fail "the publisher's manual page is not its own"
for option in $("$publish" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "\\-\\-${option#--}" "$page" ||
        fail "the manual page does not describe $option"
done

# The package's documentation: its changelog, whose latest entry is this version, and the
# machine-readable copyright file with the project's licence and the third-party pieces that
# ship with a licence file of their own under that licence.
changelog=$scratch/changelog
if unpack_gzip "$share/doc/galvistahtml/changelog.gz" "$changelog"; then
    [[ "$(head -n 1 "$changelog")" == "galvistahtml ($version) "* ]] ||
        fail "the changelog's latest entry is not version $version: $(head -n 1 "$changelog")"
else
    fail "no gzip -n compressed changelog in share/doc/galvistahtml"
fi
copyright=$share/doc/galvistahtml/copyright
if [ -f "$copyright" ]; then
    grep -qx "License: GPL-3.0-or-later" "$copyright" ||
        fail "the copyright file does not name GPL-3.0-or-later"
    python3 "$here/check_copyright.py" "$copyright" "$folder" || fail "the copyright file"
else
    fail "no copyright file in share/doc/galvistahtml"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed suite checked"
