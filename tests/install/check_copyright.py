#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks an installed machine-readable copyright file: its format line, the project's own
licence for every file, a licence text for each licence it names, and that each third-party
piece installed with a licence file beside it ("<name>-LICENSE.txt" covers the "<name>*" files
of its folder) is listed under the licence that file gives.

Usage: check_copyright.py COPYRIGHT_FILE PROGRAM_FOLDER
"""
import pathlib
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
PROJECT_LICENCE = "GPL-3.0-or-later"


def paragraphs(text):
    """The paragraphs as lists of (field, value) with continuation lines joined by newlines."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = []
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and fields:
                name, value = fields[-1]
                fields[-1] = (name, value + "\n" + line.strip())
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name.strip(), value.strip()))
            else:
                raise ValueError(f"not a field: {line!r}")
        result.append(dict(fields))
    return result


def pattern_regex(pattern):
    """A Files pattern: '*' matches any characters, '/' included; '?' matches one."""
    parts = {"*": ".*", "?": "."}
    return re.compile("".join(parts.get(c, re.escape(c)) for c in pattern) + r"\Z")


def licence_names(expression):
    return [name for name in re.split(r"\s+(?:and|or)\s+|,\s*", expression.strip()) if name]


def main(copyright_file, program_folder):
    failures = []
    try:
        header, *rest = paragraphs(pathlib.Path(copyright_file).read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        print(f"FAIL: the copyright file: {error}", file=sys.stderr)
        return 1
    if header.get("Format") != FORMAT:
        failures.append(f"the format line is {header.get('Format')!r}")
    files = [p for p in rest if "Files" in p]
    standalone = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p}

    if not files or files[0]["Files"] != "*" or files[0].get("License") != PROJECT_LICENCE:
        failures.append(f"the first Files paragraph is not '*' under {PROJECT_LICENCE}")
    for paragraph in files:
        expression = paragraph.get("License", "").split("\n")[0]
        if not expression or not paragraph.get("Copyright"):
            failures.append(f"Files {paragraph['Files']!r} lacks a copyright or licence")
        for name in licence_names(expression):
            if "\n" not in standalone.get(name, ""):
                failures.append(f"no text for the licence {name}")

    def licence_of(source_path):
        found = None  # the last paragraph that matches wins
        for paragraph in files:
            if any(pattern_regex(p).match(source_path) for p in paragraph["Files"].split()):
                found = paragraph["License"].split("\n")[0]
        return found

    folder = pathlib.Path(program_folder)
    for licence_file in sorted(folder.glob("*/*-LICENSE.txt")):
        style = licence_file.parent
        name = licence_file.name[: -len("-LICENSE.txt")]
        first_line = licence_file.read_text(encoding="utf-8").splitlines()[0]
        for piece in sorted(style.glob(name + "*")):
            source_path = f"styles/{style.name}/{piece.name}"
            licence = licence_of(source_path)
            if licence is None or not any(n in first_line for n in licence_names(licence)):
                failures.append(f"{source_path} is listed under {licence}, not '{first_line}'")

    for failure in failures:
        print(f"FAIL: copyright: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
