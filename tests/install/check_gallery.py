#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a published gallery: every picture of the source folder has a thumbnail and a
full-size JPEG, and every local link and image source in the pages names an existing file."""
import html.parser
import pathlib
import sys
import urllib.parse

PICTURES = {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tif", ".tiff"}


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src", "background") and value:
                self.targets.append(value)


def local_target(page, value):
    url = urllib.parse.urlsplit(value)
    if url.scheme or url.netloc or value.startswith(("#", "javascript:", "mailto:")):
        return None
    if not url.path:
        return None
    return (page.parent / urllib.parse.unquote(url.path)).resolve()


def main(source, dest, main_page):
    faults = []
    dest = pathlib.Path(dest)
    pages = [p for p in dest.rglob("*") if p.suffix.lower() in (".htm", ".html")]
    if pathlib.Path(main_page).resolve() not in [p.resolve() for p in pages]:
        faults.append(f"main page {main_page} is not among the pages written")
    for page in pages:
        parser = Links()
        parser.feed(page.read_text(encoding="latin-1"))
        for value in parser.targets:
            target = local_target(page, value)
            if target is not None and not target.exists():
                faults.append(f"{page.relative_to(dest)}: {value} names no file")
    written = [p for p in dest.rglob("*") if p.is_file()]
    for picture in pathlib.Path(source).iterdir():
        if picture.suffix.lower() not in PICTURES:
            continue
        stem = picture.stem.lower()
        copies = [p for p in written if stem in p.name.lower() and p.suffix.lower() == ".jpg"]
        jpegs = [p for p in copies if p.read_bytes()[:3] == b"\xff\xd8\xff"]
        if len(jpegs) < 2:
            faults.append(f"{picture.name}: {len(jpegs)} JPEG file(s) written, expected a "
                          "thumbnail and a full-size picture")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
