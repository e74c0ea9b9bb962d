#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

struct TQuorBtnCaptionSet;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};

// A set of buttons, one bit per TMsgDlgBtn.
class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> btns) {
    for (TMsgDlgBtn b : btns) FBits |= 1u << b;
  }
  bool Contains(TMsgDlgBtn b) const { return FBits & (1u << b); }
  bool operator==(const TMsgDlgButtons&) const = default;

 private:
  uint32_t FBits = 0;
};

// One button of the box; index 0 of the box's array is the rightmost.
struct TBtnInfo {
  std::string BtnCaption;
  TMsgDlgBtn BtnModel = mbOK;
  TRect BtnRect;
  bool IsOver = false;
  bool IsDown = false;
  bool IsFocus = false;
  bool IsEnabled = true;
};

// The buttons of one of the seven known sets, rightmost first, captions from
// Captions when given. False for any other set: the caller keeps what it had.
bool BuildMsgButtons(const TMsgDlgButtons& Buttons, const TQuorBtnCaptionSet* Captions, int DefBtnIndex,
                     std::vector<TBtnInfo>& Out);

// The modal result of a button (mbClose and the close box give 8; mbHelp 0).
int MsgButtonResult(TMsgDlgBtn Btn);
constexpr int kMsgCloseResult = 8;
