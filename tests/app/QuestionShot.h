#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

class TQuorMsgBox;

// Draws the skinned message box's Yes/No question as the program shows it and
// writes it to build/screenshots/<name>.png. Its own file, since the message
// box's and the program's names for the dialog types differ.
void SaveQuestionShot(const std::string& Title, const std::string& Msg, const std::string& Name);

// What a Yes/No question of Box looks like, laid out and painted without
// showing it: its picture and the places in it.
struct QuestionPicture {
  TBitmap32 bmp;
  TRect caption, close;
  TColor captionText = clNone;
  int textHeight = 0, buttonHeight = 0;
};
QuestionPicture PaintQuestion(TQuorMsgBox& Box, const std::string& Title, const std::string& Msg);

// The faults of Box laid out for a Yes/No question, one line each: the
// message, the caption or a button's caption wider than its place, places
// over each other or outside the box.
std::vector<std::string> QuestionFaults(TQuorMsgBox& Box, const std::string& Msg);
