#pragma once

#include <string>

class TForm;
class TQuorStdForm;

// The support centre's windows' frame: a native frame with a 30-pixel green
// caption holding the logo, the bold white title and a close button, drawn
// from a skin manager of its own (item 0 the close button, item 1 the logo).
// The form owns what is made; call the returned component's Loaded once the
// form's controls are placed.
TQuorStdForm* AddSupportFrame(TForm& Form, const std::string& Caption);
