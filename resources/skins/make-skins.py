#!/usr/bin/env python3
"""Writes the main window's skin pictures (<item>-light.svg, <item>-dark.svg).

Every picture is drawn here from one palette per mode so the set keeps one
look: flat shapes, rounded corners, 1.5 px strokes with round ends. State
strips lie side by side, one frame per state (normal, hot, pressed, disabled;
check cells unchecked then checked for each of those four). The build
compiles the .svg files in; run this again after changing a colour or shape:

    python3 resources/skins/make-skins.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Colours follow the main window's light and dark colour tables.
PALETTES = {
    "light": {
        "band_glyph": "#FFFFFF",  # glyphs on the caption band (#447BA7)
        "band_glyph_normal_op": 0.92,
        "band_hot": ("#FFFFFF", 0.20),
        "band_down": ("#FFFFFF", 0.32),
        "band_disabled_op": 0.40,
        "close_hot": "#E5484D",
        "close_down": "#C4383D",
        "field": "#FFFFFF",
        "field_hot": "#F4F8FD",
        "field_down": "#E6F0FD",
        "field_disabled": "#F3F3F3",
        "border": "#BFC6CF",
        "border_hot": "#83B3E8",
        "border_down": "#447BA7",
        "border_disabled": "#DCDCDC",
        "accent": "#447BA7",
        "accent_hot": "#5A90BC",
        "accent_down": "#386890",
        "accent_disabled": "#C0C0C0",
        "mark": "#FFFFFF",
        "mark_disabled": "#F3F3F3",
        "box_border": "#D9D9D9",
        "box_border_hot": "#B3CBE6",
        "box_border_focus": "#83B3E8",
        "box_fill": "#FFFFFF",
        "box_fill_disabled": "#F3F3F3",
        "box_border_disabled": "#EDEDED",
        "icon": "#7A828E",
        "icon_hot": "#447BA7",
        "icon_down": "#386890",
        "icon_disabled": "#C4C4C4",
        "start": "#FFFFFF",
        "stop": "#D64541",
        "logo_badge": "#FFFFFF",
        "logo_moon": "#447BA7",
        "logo_star": "#F2A93B",
    },
    "dark": {
        "band_glyph": "#D9D9D9",  # glyphs on the caption band (#242E3D)
        "band_glyph_normal_op": 1.0,
        "band_hot": ("#FFFFFF", 0.10),
        "band_down": ("#FFFFFF", 0.18),
        "band_disabled_op": 0.35,
        "close_hot": "#E5484D",
        "close_down": "#C4383D",
        "field": "#272C3C",
        "field_hot": "#303C4F",
        "field_down": "#344560",
        "field_disabled": "#252935",
        "border": "#56607E",
        "border_hot": "#6E8DC4",
        "border_down": "#8FB4E8",
        "border_disabled": "#3A3F4D",
        "accent": "#3E86C8",
        "accent_hot": "#559AD8",
        "accent_down": "#3373AF",
        "accent_disabled": "#4A5060",
        "mark": "#FFFFFF",
        "mark_disabled": "#9A9A9A",
        "box_border": "#3D4663",
        "box_border_hot": "#56648C",
        "box_border_focus": "#5A86C8",
        "box_fill": "#1F2330",
        "box_fill_disabled": "#232733",
        "box_border_disabled": "#343A4C",
        "icon": "#9AA3B5",
        "icon_hot": "#8FB8E8",
        "icon_down": "#6A9AD0",
        "icon_disabled": "#555B6A",
        "start": "#FFFFFF",
        "stop": "#E86A66",
        "logo_badge": "#3B5B85",
        "logo_moon": "#EEF3FA",
        "logo_star": "#F2B14B",
    },
}


def svg(width, height, body, comment):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n  <!-- {comment} -->\n{body}</svg>\n'
    )


def frame(i, width, content):
    return f'  <g transform="translate({i * width} 0)">\n{content}  </g>\n'


def stroke(colour, opacity=1.0, w=1.5):
    op = f' stroke-opacity="{opacity:g}"' if opacity != 1.0 else ""
    return (
        f'fill="none" stroke="{colour}"{op} stroke-width="{w:g}" stroke-linecap="round" '
        f'stroke-linejoin="round"'
    )


# --- Caption-band buttons -------------------------------------------------------

CAPTION_GLYPHS = {
    # 30 x 24 frames; centre (15, 12).
    "close": '<path d="M11 8.25 L19 16.25 M19 8.25 L11 16.25" {s}/>',
    "minimise": '<path d="M10.5 12.25 H19.5" {s}/>',
    "menu": '<path d="M10.5 8.25 H19.5 M10.5 12.25 H19.5 M10.5 16.25 H19.5" {s}/>',
}


def caption_button(kind, p):
    w, h = 30, 24
    out = ""
    for state in range(4):
        body = ""
        colour, op = p["band_glyph"], p["band_glyph_normal_op"]
        if state in (1, 2):
            op = 1.0
            if kind == "close":
                fill, fop = (p["close_hot"], 1.0) if state == 1 else (p["close_down"], 1.0)
                colour = "#FFFFFF"
            else:
                fill, fop = p["band_hot"] if state == 1 else p["band_down"]
            body += f'    <rect x="1" y="1" width="28" height="22" rx="5" fill="{fill}" fill-opacity="{fop:g}"/>\n'
        elif state == 3:
            op = p["band_disabled_op"]
        body += "    " + CAPTION_GLYPHS[kind].format(s=stroke(colour, op)) + "\n"
        out += frame(state, w, body)
    return svg(w * 4, h, out, f"Caption button '{kind}': normal, hot, pressed, disabled; 30 x 24 each.")


BAND_GLYPHS = {
    # 24 x 24 frames; centre (12, 12).
    "news": (
        '<path d="M7.25 15.5 V11.25 a4.75 4.75 0 0 1 9.5 0 V15.5 l1.25 1.25 H6 Z" {s}/>'
        '<path d="M10.25 19 a1.75 1.75 0 0 0 3.5 0" {s}/>'
    ),
    "support": (
        '<path d="M6.25 13.5 V11.75 a5.75 5.75 0 0 1 11.5 0 V13.5" {s}/>'
        '<rect x="5" y="12.25" width="3.25" height="5" rx="1.25" fill="{c}" fill-opacity="{o}"/>'
        '<rect x="15.75" y="12.25" width="3.25" height="5" rx="1.25" fill="{c}" fill-opacity="{o}"/>'
        '<path d="M17.5 17.25 V17.75 a1.75 1.75 0 0 1 -1.75 1.75 H13.25" {s}/>'
    ),
}


def band_button(kind, p):
    w, h = 24, 24
    out = ""
    for state in range(4):
        body = ""
        colour, op = p["band_glyph"], p["band_glyph_normal_op"]
        if state in (1, 2):
            op = 1.0
            fill, fop = p["band_hot"] if state == 1 else p["band_down"]
            body += f'    <rect x="0" y="0" width="24" height="24" rx="6" fill="{fill}" fill-opacity="{fop:g}"/>\n'
        elif state == 3:
            op = p["band_disabled_op"]
        body += "    " + BAND_GLYPHS[kind].format(s=stroke(colour, op), c=colour, o=f"{op:g}") + "\n"
        out += frame(state, w, body)
    return svg(w * 4, h, out, f"Caption-area button '{kind}': normal, hot, pressed, disabled; 24 x 24 each.")


# --- Check and radio cells ----------------------------------------------------------


def cell_colours(p, state, checked):
    """(fill, border, mark) of a check or radio cell."""
    if checked:
        fill = [p["accent"], p["accent_hot"], p["accent_down"], p["accent_disabled"]][state]
        mark = p["mark_disabled"] if state == 3 else p["mark"]
        return fill, fill, mark
    fill = [p["field"], p["field_hot"], p["field_down"], p["field_disabled"]][state]
    border = [p["border"], p["border_hot"], p["border_down"], p["border_disabled"]][state]
    return fill, border, None


def check_cell(radio, p):
    w = h = 14
    out = ""
    for state in range(4):
        for checked in (False, True):
            fill, border, mark = cell_colours(p, state, checked)
            if radio:
                body = f'    <circle cx="7" cy="7" r="6.5" fill="{fill}" stroke="{border}"/>\n'
                if mark:
                    body += f'    <circle cx="7" cy="7" r="2.5" fill="{mark}"/>\n'
            else:
                body = f'    <rect x="0.5" y="0.5" width="13" height="13" rx="3" fill="{fill}" stroke="{border}"/>\n'
                if mark:
                    body += f'    <path d="M3.75 7.25 L6 9.5 L10.25 4.75" {stroke(mark, 1.0, 1.75)}/>\n'
            out += frame(state * 2 + int(checked), w, body)
    kind = "Radio" if radio else "Check"
    return svg(w * 8, h, out, f"{kind} cell: normal, hot, pressed, disabled, each unchecked then checked; 14 x 14.")


# --- Box frame of lists and edits ---------------------------------------------------


def box_frame(p):
    w, h = 20, 24
    fills = [p["box_fill"], p["box_fill"], p["box_fill"], p["box_fill_disabled"]]
    borders = [p["box_border"], p["box_border_hot"], p["box_border_focus"], p["box_border_disabled"]]
    out = ""
    for state in range(4):
        body = (
            f'    <rect x="0.5" y="0.5" width="19" height="23" rx="3" fill="{fills[state]}" '
            f'stroke="{borders[state]}"/>\n'
        )
        out += frame(state, w, body)
    return svg(w * 4, h, out, "Box of lists and edits: normal, hot, focused, disabled; 20 x 24, split 6/6/14/18.")


# --- Password eye -------------------------------------------------------------------

EYE = (
    '<path d="M1.75 8 C3.25 5 5.5 3.5 8 3.5 S12.75 5 14.25 8 C12.75 11 10.5 12.5 8 12.5 S3.25 11 1.75 8 Z" {s}/>'
    '<circle cx="8" cy="8" r="2" {s}/>'
)


def eye(masked, p):
    w = h = 16
    colours = [p["icon"], p["icon_hot"], p["icon_down"], p["icon_disabled"]]
    out = ""
    for state in range(4):
        s = stroke(colours[state])
        body = "    " + EYE.format(s=s) + "\n"
        if masked:
            body += f'    <path d="M2.75 13.25 L13.25 2.75" {s}/>\n'
        out += frame(state, w, body)
    what = "masked (eye struck through)" if masked else "shown (open eye)"
    return svg(w * 4, h, out, f"Password {what}: normal, hot, pressed, disabled; 16 x 16.")


# --- Start and Cancel glyphs, logo ---------------------------------------------------


def start_glyph(p):
    c = p["start"]
    body = (
        f'  <circle cx="8" cy="8" r="6.75" {stroke(c)}/>\n'
        f'  <path d="M6.75 5.5 L10.75 8 L6.75 10.5 Z" fill="{c}" stroke="{c}" stroke-linejoin="round"/>\n'
    )
    return svg(16, 16, body, "Start glyph (play), drawn on the green Start button; 16 x 16.")


def stop_glyph(p):
    c = p["stop"]
    body = (
        f'  <circle cx="8" cy="8" r="6.75" {stroke(c)}/>\n'
        f'  <rect x="5.75" y="5.75" width="4.5" height="4.5" rx="1" fill="{c}"/>\n'
    )
    return svg(16, 16, body, "Cancel glyph (stop), drawn on the Cancel button; 16 x 16.")


def logo(p):
    body = (
        f'  <rect x="0" y="0" width="24" height="24" rx="6" fill="{p["logo_badge"]}"/>\n'
        '  <mask id="moon"><rect width="24" height="24" fill="#FFFFFF"/>'
        '<circle cx="15.5" cy="9" r="6" fill="#000000"/></mask>\n'
        f'  <circle cx="11.5" cy="12.5" r="7" fill="{p["logo_moon"]}" mask="url(#moon)"/>\n'
        f'  <path d="M17.5 13.25 l0.7 1.55 1.55 0.7 -1.55 0.7 -0.7 1.55 -0.7 -1.55 -1.55 -0.7 1.55 -0.7 Z" '
        f'fill="{p["logo_star"]}"/>\n'
    )
    return svg(24, 24, body, "Logo: a crescent moon and a star on a rounded badge; 24 x 24.")


ITEMS = {
    "caption-close": lambda p: caption_button("close", p),
    "caption-menu": lambda p: caption_button("menu", p),
    "caption-minimise": lambda p: caption_button("minimise", p),
    "news": lambda p: band_button("news", p),
    "support": lambda p: band_button("support", p),
    "check": lambda p: check_cell(False, p),
    "radio": lambda p: check_cell(True, p),
    "box": box_frame,
    "eye-shown": lambda p: eye(False, p),
    "eye-masked": lambda p: eye(True, p),
    "start": start_glyph,
    "stop": stop_glyph,
    "logo": logo,
}


def main():
    for name, make in ITEMS.items():
        for mode, palette in PALETTES.items():
            with open(os.path.join(HERE, f"{name}-{mode}.svg"), "w", encoding="utf-8", newline="\n") as f:
                f.write(make(palette))


if __name__ == "__main__":
    main()
