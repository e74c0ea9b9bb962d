#pragma once

#include <string>

// Draws the skinned message box's Yes/No question as the program shows it and
// writes it to build/screenshots/<name>.png. Its own file, since the message
// box's and the program's names for the dialog types differ.
void SaveQuestionShot(const std::string& Title, const std::string& Msg, const std::string& Name);
