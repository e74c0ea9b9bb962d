#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/dialogs/QuorMsgButtons.h"
#include "quorui/motion/QuorAnimate.h"

class TQuorMsgForm;
class TQuorMsgEdit;

// Where everything of one message box lies, in bitmap coordinates; computed
// once per call, before any painting, from the texts, the buttons and the
// settings at the box's DPI factor.
struct TMsgLayout {
  TRect Shadow;  // band widths on each side
  int Width = 0, Height = 0;
  TRect CaptionRect;
  TRect CloseRect;
  TRect IconRect;                     // empty without an icon
  TRect TextRect;                     // where the message is drawn
  TRect CheckMark, CheckHot;          // empty without a check line
  TRect LogoRect;                     // empty without a logo skin
  TRect EditRect;                     // empty without an input line
  int TextWidth = 0, TextHeight = 0;  // the measured message
};

// Everything of one question: its texts, buttons, states, picture, window and
// animations. Each MsgDlg has its own, so a box asked again from inside its
// own modal loop (a timer, a worker's posted call) leaves the open one intact.
struct TMsgCall {
  TMsgCall() = default;
  TMsgCall(const TMsgCall&) = delete;
  TMsgCall& operator=(const TMsgCall&) = delete;
  // Stops the animations before anything they draw into goes.
  ~TMsgCall();

  std::string Title, Msg, CheckText;
  bool Checked = false;
  bool CheckOver = false, CheckDown = false, CloseOver = false, CloseDown = false;
  bool Answered = false;   // a button, a key or a close request gave the result
  bool Closing = false;    // a hide style runs
  bool AlphaRuns = false;  // the running style has a fade of its own
  TMsgDlgType DlgType = mtInformation;
  std::vector<TBtnInfo> Buttons;
  TMsgLayout Layout;
  TBitmap32 FormBmp;  // premultiplied once painted
  int Result = 0;
  std::unique_ptr<TQuorMsgForm> Host;
  bool Input = false;            // the question has an input line
  TQuorMsgEdit* Edit = nullptr;  // the input line, owned by Host
  TRect AnimBounds;              // the window's place when a style started
  TBitmap32 Cache;               // the styles' work bitmap
  std::unique_ptr<TQuorUIIntegerAnimation> Main, AlphaAnim, Flash;
  bool FlashEnded = false;
};
