#pragma once

class TQuorSkinManager;

// Indexes of the main window's skin items, shared by every window that shows
// them. Indexes between them hold empty items (no picture), which controls
// treat as "no skin".
namespace MainSkin {
constexpr int Close = 0;         // caption close button, 4 states
constexpr int Menu = 1;          // caption menu button, 4 states
constexpr int News = 3;          // caption-area news button, 4 states
constexpr int Support = 4;       // caption-area support button, 4 states
constexpr int CheckCell = 5;     // check-box cell: 4 states x unchecked/checked
constexpr int RadioCell = 6;     // radio-item cell: 4 states x unselected/selected
constexpr int Minimise = 9;      // caption minimise button, 4 states
constexpr int StartGlyph = 10;   // play, on the Start button
constexpr int Logo = 11;         // caption logo; also the feedback and about windows'
constexpr int CancelGlyph = 20;  // stop, on the button while a task runs
constexpr int Box = 21;          // box of lists and edits: normal, hot, focused, disabled
constexpr int EyeShown = 22;     // password shown in plain text, 4 states
constexpr int EyeMasked = 23;    // password masked, 4 states
constexpr int Count = 24;
}  // namespace MainSkin

// The windows with a look of their own add their close button by file name
// (AddEmbeddedSvgItem): "feedback-close.svg", 32 x 32 in 3 states, grey on the
// feedback form's white caption; "window-close.svg", 46 x 30 in 3 states, white
// on the coloured caption of the news and support windows. Their logo is the
// main window's Logo item.

// Fills Manager with the program's own pictures in the light or dark look,
// replacing whatever items it held, so that calling it again switches the
// look. Each picture is rendered at the manager's DPI factor when first drawn.
void LoadMainSkin(TQuorSkinManager& Manager, bool Dark);
