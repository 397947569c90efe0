#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed suite below ROOT as a desktop user gets it: the program folder with its
# links in bin/, programs that run from there (their own libraries through $ORIGIN, the styles
# beside them), galleries published by the installed galvista-publish, and menu entries,
# icons, metainfo and manual page that their validators accept.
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
for style in "$source"/styles/'###'* "$source"/styles/'$$$'*; do
    name=$(basename "$style")
    diff -r "$style" "$folder/$name" >/dev/null || fail "$name in the program folder differs"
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
manual=$share/man/man1/galvista-publish.1
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manual" 2>&1)
[ -z "$warnings" ] || fail "the manual page: $warnings"
grep -q "GalvistaHTML $version" "$manual" || fail "the manual page does not name version $version"
# The manual keeps up with the options the program itself lists.
for option in $("$publish" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "\\-\\-${option#--}" "$manual" || fail "the manual page does not describe $option"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed suite checked"
