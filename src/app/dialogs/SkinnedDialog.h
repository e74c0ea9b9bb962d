#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "quorui/core/QuorColorManager.h"

struct TConfig;
class IMessageBox;
class TLangFiles;
class TQuorSkinManager;
class TQuorDDForm;
class TQuorDDClientFrame;
class QuorUIControl;
class TQuorImage;

// What the program's small dialogs take from the main window: the settings
// they read, the language files, the skin and colour managers (the colour
// set already chosen for light or dark mode), and the message box for their
// errors.
struct TDialogContext {
  TConfig* Config = nullptr;             // required
  TLangFiles* Lang = nullptr;            // AppLangFiles() when none
  TQuorSkinManager* Skins = nullptr;     // framework defaults when none
  TQuorColorManager* Colours = nullptr;  // the framework's light defaults when none
  IMessageBox* MessageBox = nullptr;     // required by the dialogs that report errors
};

// A small modal window of the program: borderless and layered, with a
// caption, a close button and a soft shadow, centred on the screen; its
// controls sit on the client frame at 96-DPI places and the window scales
// itself to the screen when shown.
class SkinnedDialog : public TForm {
 public:
  // ClientWidth x ClientHeight: the body below the caption, at 96 DPI.
  SkinnedDialog(TComponent* Owner, const TDialogContext& Context, int ClientWidth, int ClientHeight,
                int CaptionHeight);
  ~SkinnedDialog() override;

  TQuorDDForm* DDForm() const { return FDDForm; }
  TQuorDDClientFrame* Frame() const { return FFrame; }
  TQuorColorManager* Colours() const;
  TConfig& Config() const { return *FContext.Config; }
  bool Dark() const;

 protected:
  void CreateParams(TCreateParams& params) override;
  const TDialogContext& Context() const { return FContext; }
  TLangFiles& Lang() const { return *FLang; }
  std::string LangText(const std::string& Section, const std::string& Key, const std::string& Default) const;
  // The language's font (name, charset, size) for the window, its caption
  // and the controls the caller names.
  TFont LangFont() const;
  void ApplyLangFont(std::initializer_list<QuorUIControl*> Controls);
  // Puts a framework control on the client frame at a 96-DPI place.
  void Place(QuorUIControl* Control, int Left, int Top, int Width, int Height);
  // The program's logo (from the skin), centred in a Size x Size square at a 96-DPI place.
  TQuorImage* AddLogo(int Left, int Top, int Size);
  // Finishes the set-up once every control is placed.
  void Loaded();

 private:
  TDialogContext FContext;
  TLangFiles* FLang;
  std::unique_ptr<TQuorColorManager> FOwnColours;  // only without the caller's
  TQuorDDForm* FDDForm;
  TQuorDDClientFrame* FFrame;
};
