#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the SVG sources of the captions page's bitmap buttons: five glyphs, four states each.

Every button is drawn on the 16 x 14 grid with whole-pixel shapes, so it stays crisp at 1x and
at 2x. The face has its own colour, so the button reads the same on light and dark desktops.
"""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent / "buttons"

# Glyphs on the 16 x 14 grid; "{ink}" is the glyph colour of the state.
GLYPHS = {
    "move_up": '<path d="M8 3 L12 7 L9 7 L9 11 L7 11 L7 7 L4 7 Z" fill="{ink}"/>',
    "move_down": '<path d="M8 11 L12 7 L9 7 L9 3 L7 3 L7 7 L4 7 Z" fill="{ink}"/>',
    "go_head": '<rect x="4" y="3" width="8" height="1" fill="{ink}"/>'
               '<path d="M8 5 L11 8 L9 8 L9 11 L7 11 L7 8 L5 8 Z" fill="{ink}"/>',
    "go_tail": '<rect x="4" y="10" width="8" height="1" fill="{ink}"/>'
               '<path d="M8 9 L11 6 L9 6 L9 3 L7 3 L7 6 L5 6 Z" fill="{ink}"/>',
    "remove": '<path d="M5 4 L11 10 M11 4 L5 10" stroke="{ink}" stroke-width="2" '
              'stroke-linecap="square" fill="none"/>',
}

INK = "#1F2A3C"
REMOVE_INK = "#C7372F"

# face fill, top highlight, border, glyph offset, extra ring, glyph colour (None = the glyph's own)
STATES = {
    "normal": dict(face="#EEF1F5", light="#FFFFFF", border="#8A94A6", shift=0, ring=None, ink=None),
    "pressed": dict(face="#CDD4DE", light="#B7C0CD", border="#6B778C", shift=1, ring=None, ink=None),
    "focused": dict(face="#EEF1F5", light="#FFFFFF", border="#2E6FE0", shift=0, ring="#8DB4F5",
                    ink=None),
    "disabled": dict(face="#F3F4F6", light="#F3F4F6", border="#C3C8D0", shift=0, ring=None,
                     ink="#A9B0BC"),
}


def button(glyph, state):
    s = STATES[state]
    ink = s["ink"] or (REMOVE_INK if glyph == "remove" else INK)
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->",
        f"<!-- {glyph} button, {state}; written by make_buttons.py -->",
        '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="14" viewBox="0 0 16 14">',
        f'  <rect x="0.5" y="0.5" width="15" height="13" rx="2.5" fill="{s["face"]}" '
        f'stroke="{s["border"]}"/>',
    ]
    # a highlight under the top edge; pushed in, it turns into a shade
    parts.append(f'  <rect x="2" y="1" width="12" height="1" fill="{s["light"]}"/>')
    if s["ring"]:
        parts.append(f'  <rect x="1.5" y="1.5" width="13" height="11" rx="1.5" fill="none" '
                     f'stroke="{s["ring"]}"/>')
    shift = s["shift"]
    glyph_svg = GLYPHS[glyph].format(ink=ink)
    parts.append(f'  <g transform="translate({shift} {shift})">{glyph_svg}</g>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    OUT.mkdir(exist_ok=True)
    for glyph in GLYPHS:
        for state in STATES:
            (OUT / f"{glyph}_{state}.svg").write_text(button(glyph, state))


if __name__ == "__main__":
    main()
