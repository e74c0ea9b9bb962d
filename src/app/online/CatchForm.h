#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/runtime/Timer.h"
#include "platform/system/portal/ScreenshotPortal.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"

class WindowSystem;

// The window picker: a borderless window over the whole screen showing a copy
// of the screen frozen when it opened, on which the user picks another
// program's window (captWind) or drags a rectangle. The picked part of the
// frozen copy becomes NewPng. Modal results: mrOk with a picture, mrCancel on
// a right click or Escape. It paints plain bitmaps, without skins.
class TFrmCatch : public TForm {
 public:
  explicit TFrmCatch(TComponent* AOwner);
  ~TFrmCatch() override;

  // Window mode when true, region mode when false; set before showing.
  bool captWind = false;
  // The picture taken (PNG), empty until one was.
  std::vector<uint8_t> NewPng;
  // The same picture as pixels.
  const TBitmap32& Picture() const { return picture_; }

  // The desktop portal asked for the screen where the display may not be read
  // (Wayland desktops let no X client read it).
  ScreenshotPortal Portal;
  // Takes the screen, then shows the picker on it. When there is no picture
  // of the screen it shows nothing and answers mrAbort, ScreenError saying why.
  int ShowModal() override;
  const std::string& ScreenError() const { return screenError_; }

  // The window under the cursor in window mode (0: none).
  uint64_t CurrentWindow() const { return fCurWin; }
  // The window-mode choice at a screen point: the top-most visible window of
  // another process whose frame holds it, with that frame; 0 when none.
  uint64_t WindowAt(TPoint screen, TRect* frame) const;
  // What the user sees now: the frozen screen with the selection drawn on it.
  const TBitmap32& Shown() const { return working_; }
  const TBitmap32& Frozen() const { return frozen_; }

 private:
  class TPaintBox : public TGraphicControl {
   public:
    TPaintBox(TComponent* AOwner, TFrmCatch& form) : TGraphicControl(AOwner), form_(form) {}

   protected:
    void Paint() override { Canvas()->Draw(0, 0, form_.working_); }

   private:
    TFrmCatch& form_;
  };

  void FormShow();
  void FormHide();
  void Pb1MouseDown(TMouseButton button, int x, int y);
  void Pb1MouseMove(TShiftState shift, int x, int y);
  void Pb1MouseUp(TMouseButton button, int x, int y);
  void Tmr1Timer();
  void Tmr2Timer();
  // The frozen screen with the selection from (x1, y1) to (x2, y2) on it.
  void DrawSelection(int x1, int y1, int x2, int y2);
  void ShowFrozen();
  // The screen into frozen_: the display's copy, else the portal's; false
  // with screenError_ set when neither has one.
  bool FreezeScreen();
  // Takes r of the frozen screen (clipped to it) as the picture; false when nothing is left of it.
  bool TakePicture(const TRect& r);
  WindowSystem& Windows() const;

  TPaintBox* pb1;
  TTimer tmr1, tmr2;
  TBitmap32 MaskPng;
  uint64_t fCurWin = 0;
  TRect curFrame_{};  // fCurWin's window rectangle, as outlined
  TBitmap32 frozen_;
  bool frozenFresh_ = false;  // taken by ShowModal for the showing to come
  std::string screenError_;
  TBitmap32 working_;
  TBitmap32 picture_;
  // The region being dragged; pressed_ only between a press and its release
  // in this showing, so a release alone never takes an old rectangle.
  TPoint start_{0, 0}, end_{0, 0};
  bool pressed_ = false;
};
