// The SVG texts of the built-in glyph strips (design coordinates; the cache
// scales them to the DPI factor).
#include "quorui/core/QuorUISvgRes.h"

namespace {

#define SVG_OPEN(w, h)                                                                                    \
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" #w "\" height=\"" #h "\" viewBox=\"0 0 " #w " " #h \
  "\">"

// Caption buttons: four 46 x 30 frames (normal, hot, pressed, disabled); the
// glyph is drawn once in <defs> and placed in each frame with its colour.
#define CAPTION_BACKS                                                                    \
  "<rect x=\"46\" width=\"46\" height=\"30\" fill=\"#AEAEAE\" opacity=\"0.201283773\"/>" \
  "<rect x=\"92\" width=\"46\" height=\"30\" fill=\"#AEAEAE\" fill-opacity=\"0.3\"/>"
#define CAPTION_USES(fill_or_stroke)          \
  "<use href=\"#g\" " fill_or_stroke          \
  "=\"#8B8B8C\"/>"                            \
  "<use href=\"#g\" x=\"46\" " fill_or_stroke \
  "=\"#8B8B8C\"/>"                            \
  "<use href=\"#g\" x=\"92\" " fill_or_stroke \
  "=\"#8B8B8C\"/>"                            \
  "<use href=\"#g\" x=\"138\" " fill_or_stroke "=\"#E5E5E5\"/>"

constexpr const char kBtnClose[] = SVG_OPEN(184, 30)
    "<defs><path id=\"g\" d=\"M16.65 8.65L28.25 20.25M28.25 8.65L16.65 20.25\" fill=\"none\" "
    "stroke-width=\"1.3\" stroke-linecap=\"round\"/></defs>"
    "<rect x=\"46\" width=\"46\" height=\"30\" fill=\"#FF8787\"/>"
    "<rect x=\"92\" width=\"46\" height=\"30\" fill=\"#FF5252\"/>"
    "<use href=\"#g\" stroke=\"#8B8B8C\"/>"
    "<use href=\"#g\" x=\"46\" stroke=\"#FFFFFF\"/>"
    "<use href=\"#g\" x=\"92\" stroke=\"#FFFFFF\"/>"
    "<use href=\"#g\" x=\"138\" stroke=\"#E5E5E5\"/>"
    "</svg>";

constexpr const char kBtnMin[] = SVG_OPEN(184, 30)
    "<defs><path id=\"g\" d=\"M16.5 15.5H30.5\" fill=\"none\" stroke-width=\"1\" "
    "stroke-linecap=\"square\"/></defs>" CAPTION_BACKS CAPTION_USES("stroke") "</svg>";

constexpr const char kBtnMax[] = SVG_OPEN(184, 30)
    "<defs><rect id=\"g\" x=\"16.4\" y=\"10.4\" width=\"13.2\" height=\"9.2\" fill=\"none\" "
    "stroke-width=\"0.8\"/></defs>" CAPTION_BACKS CAPTION_USES("stroke") "</svg>";

// The front window, and the upper-right corner of the one behind it.
constexpr const char kBtnRestore[] = SVG_OPEN(184, 30)
    "<defs><g id=\"g\" fill=\"none\" stroke-width=\"0.8\">"
    "<path d=\"M18.4 12.4V10.4H29.6V17.6H27.6\"/>"
    "<rect x=\"16.4\" y=\"12.4\" width=\"11.2\" height=\"7.2\"/></g></defs>" CAPTION_BACKS
    CAPTION_USES("stroke") "</svg>";

// A list: two long bars, two short ones and a small mark beside them.
constexpr const char kBtnMenu[] = SVG_OPEN(184, 30)
    "<defs><path id=\"g\" d=\"M17 10h13v1H17zM17 13h13v1H17zM17 16h6v1H17zM17 19h6v1H17z"
    "M26 16h4l-2 3z\"/></defs>" CAPTION_BACKS CAPTION_USES("fill") "</svg>";

// A shirt outline: the theme of the window.
constexpr const char kBtnSkin[] = SVG_OPEN(184, 30)
    "<defs><path id=\"g\" d=\"M16.4 12.4L20 9.4H22.2Q23 10.9 24 10.9T25.8 9.4H28L31.6 12.4L29.9 14.6L28.4 "
    "13.7V20.6H19.6V13.7L18.1 14.6Z\" fill=\"none\" stroke-width=\"0.8\" stroke-linejoin=\"round\"/>"
    "</defs>" CAPTION_BACKS CAPTION_USES("stroke") "</svg>";

// Check boxes: per state an unchecked and a checked 12 x 12 frame.
#define BOX(x, fill, border) \
  "<rect x=\"" #x ".5\" y=\"0.5\" width=\"11\" height=\"11\" fill=\"" fill "\" stroke=\"" border "\"/>"
#define TICK(x, colour) "<use href=\"#t\" x=\"" #x "\" fill=\"" colour "\"/>"
#define TICK_DEF "<defs><path id=\"t\" d=\"M1.6 5.9L3.1 4.4L5 6.3L9.4 1.9L10.9 3.4L5 9.3Z\"/></defs>"

constexpr const char kCheckBox[] =
    SVG_OPEN(96, 12) TICK_DEF BOX(0, "#FFFFFF", "#CECED2") BOX(12, "#FFFFFF", "#CECED2") TICK(12, "#040000")
        BOX(24, "#FFFFFF", "#5397FF") BOX(36, "#FFFFFF", "#5397FF") TICK(36, "#040000")
            BOX(48, "#F5F8FC", "#7EB1FF") BOX(60, "#F5F8FC", "#7EB1FF") TICK(60, "#040000")
                BOX(72, "#E9E9E9", "#CECED2") BOX(84, "#E9E9E9", "#CECED2") TICK(84, "#888888") "</svg>";

#define HALF(x, colour) "<rect x=\"" #x "\" y=\"3\" width=\"6\" height=\"6\" fill=\"" colour "\"/>"

constexpr const char kHalfCheck[] = SVG_OPEN(144, 12) TICK_DEF BOX(0, "#FFFFFF", "#CECED2")
    BOX(12, "#FFFFFF", "#CECED2") TICK(12, "#040000") BOX(24, "#FFFFFF", "#CECED2") HALF(27, "#040000")
        BOX(36, "#FFFFFF", "#5397FF") BOX(48, "#FFFFFF", "#5397FF") TICK(48, "#040000")
            BOX(60, "#FFFFFF", "#5397FF") HALF(63, "#5397FF") BOX(72, "#F5F8FC", "#7EB1FF")
                BOX(84, "#F5F8FC", "#7EB1FF") TICK(84, "#040000") BOX(96, "#F5F8FC", "#7EB1FF")
                    HALF(99, "#7EB1FF") BOX(108, "#E9E9E9", "#CECED2") BOX(120, "#E9E9E9", "#CECED2")
                        TICK(120, "#888888") BOX(132, "#E9E9E9", "#CECED2") HALF(135, "#888888") "</svg>";

// Radio boxes: a ring of radius 5.5 (1 pixel wide) and, when selected, a dot of radius 3.
#define RING(cx, fill, ring) "<circle cx=\"" #cx "\" cy=\"6\" r=\"5\" fill=\"" fill "\" stroke=\"" ring "\"/>"
#define DOT(cx, colour) "<circle cx=\"" #cx "\" cy=\"6\" r=\"3\" fill=\"" colour "\"/>"

constexpr const char kRadioBox[] =
    SVG_OPEN(96, 12) RING(6, "#FFFFFF", "#CECED2") RING(18, "#FFFFFF", "#CECED2") DOT(18, "#040000")
        RING(30, "#FFFFFF", "#5397FF") RING(42, "#FFFFFF", "#5397FF") DOT(42, "#5397FF")
            RING(54, "#F5F8FC", "#7EB1FF") RING(66, "#F5F8FC", "#7EB1FF") DOT(66, "#7EB1FF")
                RING(78, "#E9E9E9", "#D6D6D6") RING(90, "#E9E9E9", "#D6D6D6") DOT(90, "#888888") "</svg>";

constexpr const char kCheck[] = SVG_OPEN(
    1024, 1024) "<path d=\"M112 544L224 432L416 624L800 240L912 352L416 848Z\" fill=\"#71ACF6\"/></svg>";

constexpr const char kRadio[] =
    SVG_OPEN(1024, 1024) "<circle cx=\"512\" cy=\"512\" r=\"368\" fill=\"#71ACF6\"/></svg>";

// Arrows: one chevron pointing right (6 x 10, centred in its 14 x 14 frame),
// turned about the frame's centre.
#define CHEVRON(turn) \
  "<defs><path id=\"c\" d=\"M4 2H6L10 7L6 12H4L8 7Z\" transform=\"rotate(" #turn " 7 7)\"/></defs>"
// The disabled frame (the fourth) is the normal colour made faint, so it
// recedes on a light and on a dark background alike.
#define ARROW_USES(c0, c1, c2, faint)                                               \
  "<use href=\"#c\" fill=\"" c0 "\"/><use href=\"#c\" x=\"14\" fill=\"" c1          \
  "\"/>"                                                                            \
  "<use href=\"#c\" x=\"28\" fill=\"" c2 "\"/><use href=\"#c\" x=\"42\" fill=\"" c0 \
  "\" fill-opacity=\"" faint "\"/>"
#define ARROW(turn) \
  SVG_OPEN(56, 14) CHEVRON(turn) ARROW_USES("#919AA5", "#71ACF6", "#5095FC", "0.38") "</svg>"
#define SMALL_ARROW(turn) \
  SVG_OPEN(56, 14) CHEVRON(turn) ARROW_USES("#767676", "#767676", "#767676", "0.3") "</svg>"

constexpr const char kArrowDown[] = ARROW(90);
constexpr const char kArrowUp[] = ARROW(-90);
constexpr const char kArrowRight[] = ARROW(0);
constexpr const char kArrowLeft[] = ARROW(180);
constexpr const char kArrowDownSmall[] = SMALL_ARROW(90);
constexpr const char kArrowUpSmall[] = SMALL_ARROW(-90);

constexpr std::string_view kTexts[kQuorSvgGlyphCount] = {
    kBtnClose, kBtnMax,     kBtnRestore, kBtnMin,         kBtnMenu,     kBtnSkin,
    kCheckBox, kRadioBox,   kHalfCheck,  kCheck,          kRadio,       kArrowDown,
    kArrowUp,  kArrowRight, kArrowLeft,  kArrowDownSmall, kArrowUpSmall};

}  // namespace

std::string_view GlyphSvgText(TQuorSvgGlyph Glyph) {
  return kTexts[static_cast<int>(Glyph)];
}
