/*
 * Keeps the built-in dialog icons as SVG text in constants and picks one by dialog type; the
 * returned views point into static storage, so they stay valid and own nothing.
 */
#include "quorui/dialogs/QuorMsgIcons.h"

namespace {

// A macro, since only adjacent literals join at compile time; each icon must close the svg element
// itself.
#define ICON_OPEN \
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"

constexpr const char kMark[] = ICON_OPEN
    "<title>mark</title>"
    "<path d=\"M28.5 6.2Q32 0.8 35.5 6.2L62 53.5Q64 60 57.5 60H6.5Q0 60 2 53.5Z\" fill=\"#FA9C22\"/>"
    "<path d=\"M29 20H35L33.6 43H30.4Z\" fill=\"#FFFFFF\"/>"
    "<circle cx=\"32\" cy=\"50\" r=\"3.5\" fill=\"#FFFFFF\"/></svg>";

// The cross is one bar centred on 32,32 (30 + 4/2 and 17.5 + 29/2), drawn twice and turned 45
// degrees each way.
constexpr const char kError[] = ICON_OPEN
    "<title>error</title><circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"#DB4343\"/>"
    "<rect x=\"30\" y=\"17.5\" width=\"4\" height=\"29\" fill=\"#FFFFFF\" transform=\"rotate(45 32 32)\"/>"
    "<rect x=\"30\" y=\"17.5\" width=\"4\" height=\"29\" fill=\"#FFFFFF\" transform=\"rotate(-45 32 "
    "32)\"/></svg>";

constexpr const char kInformation[] = ICON_OPEN
    "<title>information</title><circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"#449BE5\"/>"
    "<polygon points=\"17,32 20,29 28,37 44,21 47,24 28,43\" fill=\"#FFFFFF\"/></svg>";

constexpr const char kAsk[] = ICON_OPEN
    "<title>ask</title><circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"#5ABC26\"/>"
    "<path d=\"M23 25Q23 15 32 15Q41 15 41 24Q41 29 36 32Q34.5 33.3 34.5 37V39H29.5V36Q29.5 31 33 28.5Q36 "
    "26.5 36 "
    "24Q36 20 32 20Q28 20 28 25Z\" fill=\"#FFFFFF\"/>"
    "<circle cx=\"32\" cy=\"46\" r=\"3.2\" fill=\"#FFFFFF\"/></svg>";

}  // namespace

std::string_view MsgIconSvg(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning:
      return kMark;
    case mtError:
      return kError;
    case mtInformation:
      return kInformation;
    case mtConfirmation:
      return kAsk;
    case mtCustom:
      return {};
  }
  // Reached only by a value outside the enumerators, which gets the same empty view as mtCustom.
  return {};
}
