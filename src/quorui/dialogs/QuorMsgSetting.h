#pragma once

#include "platform/base/Color.h"
#include "platform/text/Font.h"
#include "quorui/draw/QuorUITypes.h"

// The message box's metrics, stored at 96 pixels per inch and read back at the
// box's DPI factor (rounded above 1), so one setting serves every monitor.
class TQuorMsgSetting {
 public:
  TQuorMsgSetting() = default;
  TQuorMsgSetting(const TQuorMsgSetting&) = delete;
  TQuorMsgSetting& operator=(const TQuorMsgSetting&) = delete;

  int BtnWidth() const { return Scaled(FBtnWidth); }
  int BtnHeight() const { return Scaled(FBtnHeight); }
  int CaptionHeight() const { return Scaled(FCaptionHeight); }
  int Margin() const { return Scaled(FMargin); }
  int BtnMargin() const { return Scaled(FBtnMargin); }
  int ShadowWidth() const { return Scaled(FShadowWidth); }
  int BtnOffsetX() const { return Scaled(FBtnOffsetX); }
  int BtnOffsetY() const { return Scaled(FBtnOffsetY); }
  int LogoOffSetX() const { return Scaled(FLogoOffSetX); }
  int LogoOffSetY() const { return Scaled(FLogoOffSetY); }
  int CaptionOffsetX() const { return Scaled(FCaptionOffsetX); }
  int CaptionOffSetY() const { return Scaled(FCaptionOffSetY); }
  int BtnBoardHeight() const { return Scaled(FBtnBoardHeight); }
  double BtnRound() const { return FBtnRound * Factor(); }
  double FormRound() const { return FFormRound * Factor(); }

  void SetBtnWidth(int v) { FBtnWidth = v; }
  void SetBtnHeight(int v) { FBtnHeight = v; }
  void SetCaptionHeight(int v) { FCaptionHeight = v; }
  void SetMargin(int v) { FMargin = v; }
  void SetBtnMargin(int v) { FBtnMargin = v; }
  void SetShadowWidth(int v) { FShadowWidth = v; }
  void SetBtnOffsetX(int v) { FBtnOffsetX = v; }
  void SetBtnOffsetY(int v) { FBtnOffsetY = v; }
  void SetLogoOffSetX(int v) { FLogoOffSetX = v; }
  void SetLogoOffSetY(int v) { FLogoOffSetY = v; }
  void SetCaptionOffsetX(int v) { FCaptionOffsetX = v; }
  void SetCaptionOffSetY(int v) { FCaptionOffSetY = v; }
  void SetBtnBoardHeight(int v) { FBtnBoardHeight = v; }
  void SetBtnRound(double v) { FBtnRound = v; }
  void SetFormRound(double v) { FFormRound = v; }

  // Assigned, never replaced: callers keep references to them.
  const TFont& CaptionFont() const { return FCaptionFont; }
  const TFont& Font() const { return FFont; }
  void SetCaptionFont(const TFont& v) { FCaptionFont = v; }
  void SetFont(const TFont& v) { FFont = v; }

  TQuorUIPadding& Padding() { return FPadding; }
  const TQuorUIPadding& Padding() const { return FPadding; }

  bool BtnCenter = false;
  TColor ShadowColor = clSilver;
  // The box's factor; the box sets it (and the padding's) before each layout.
  double Dfactor = 1.0;

 private:
  double Factor() const { return Dfactor; }
  int Scaled(int v) const;

  int FBtnWidth = 100, FBtnHeight = 25, FCaptionHeight = 30, FMargin = 2, FBtnMargin = 6;
  int FShadowWidth = 6, FBtnOffsetX = 0, FBtnOffsetY = 0, FLogoOffSetX = 0, FLogoOffSetY = 0;
  int FCaptionOffsetX = 4, FCaptionOffSetY = 0, FBtnBoardHeight = 32;
  double FBtnRound = 0, FFormRound = 0;
  TFont FCaptionFont, FFont;
  TQuorUIPadding FPadding;
};

// Skin item indexes of the message box; -1 means none (colours and built-in
// glyphs are drawn instead).
struct TQuorMsgSkinSet {
  int Form = -1;
  int Back = -1;
  int BtnClose = -1;
  int Check = -1;
  int BtnStd = -1;
  int EditBox = -1;
  int Logo = -1;
  int MsgIco = -1;
};
