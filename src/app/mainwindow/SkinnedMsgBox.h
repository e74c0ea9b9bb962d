#pragma once

#include <string>

#include "platform/text/Font.h"

class TComponent;
class TQuorColorManager;
class TQuorMsgBox;

// The main window's skinned message box, kept apart from the scheduler's
// message-box port, whose type names are its own.

enum class TMainMsgKind { Information, Error, Confirmation, Warning };

// The program's spacing inside a message box: the icon, text and buttons
// clear of its edges.
void GiveMsgBoxRoom(TQuorMsgBox* Box);
// A message box owned by Owner whose board, buttons, texts and window take
// their colours from Colors at each drawing.
TQuorMsgBox* CreateMainMsgBox(TComponent* Owner, TQuorColorManager* Colors);
// The caption of the program's message boxes: the windows' close button and
// a white title on the coloured band, as on every window's caption.
void SetMainMsgBoxCaption(TQuorMsgBox* Box);
// Asks modally with OK (or Yes and No) and the first button as default;
// returns the box's modal result.
int ShowMainMsgDlg(TQuorMsgBox* Box, const std::string& Title, const std::string& Msg, TMainMsgKind Kind,
                   bool YesNo);
// The language font onto the box's text and caption.
void SetMainMsgBoxFont(TQuorMsgBox* Box, const TFont& Font);
