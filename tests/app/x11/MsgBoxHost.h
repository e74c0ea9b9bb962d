#pragma once

class TForm;
class TQuorMsgBox;

// The window a message box shows in, null before its first showing. Its own
// file, since the message box's and the program's names for the dialog types
// differ.
TForm* MessageBoxWindow(TQuorMsgBox* Box);
