// The open message box's input: the close box, the check line, the buttons,
// the caption drag, the keys, close requests and the shake.
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/dialogs/QuorMsgBox.h"
#include "quorui/dialogs/QuorMsgForm.h"
#include "quorui/motion/QuorShowHideStyles.h"

namespace {
bool InRect(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}
}  // namespace

void TQuorMsgBox::FormMouseMove(TMsgCall& C, int X, int Y, bool LeftDown) {
  if (C.Answered) return;  // a hide style runs from where the window is
  bool changed = false;
  const bool overClose = InRect(C.Layout.CloseRect, X, Y);
  if (overClose != C.CloseOver) {
    C.CloseOver = overClose;
    changed = true;
    TQuorCaptionHintManager* hints = DDForm() ? DDForm()->CaptionHintManager() : nullptr;
    if (hints && hints->FormBtnHintSet() && C.Host) {
      C.Host->SetHint(overClose ? hints->FormBtnHintSet()->GetClose() : std::string());
      if (Application) {
        if (overClose)
          Application->ActivateHint(C.Host->ClientToScreen({X, Y}));
        else
          Application->CancelHint();
      }
    }
  }
  if (!C.CheckText.empty()) {
    const bool overCheck = InRect(C.Layout.CheckHot, X, Y);
    if (overCheck != C.CheckOver) {
      C.CheckOver = overCheck;
      changed = true;
    }
  }
  for (TBtnInfo& b : C.Buttons) {
    const bool over = InRect(b.BtnRect, X, Y);
    if (over != b.IsOver) {
      b.IsOver = over;
      changed = true;
    }
  }
  if (changed) UpdateWindow(C);
  if (LeftDown && !C.CloseOver && !C.CloseDown && InRect(C.Layout.CaptionRect, X, Y) && C.Host) {
    // The window manager drags the window from here.
    C.Host->Perform(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  }
}

void TQuorMsgBox::FormMouseLeave(TMsgCall& C) {
  if (C.CloseOver) {
    C.CloseOver = false;
    if (Application) Application->CancelHint();
  } else if (C.CheckOver) {
    C.CheckOver = false;
  } else {
    auto over = std::find_if(C.Buttons.begin(), C.Buttons.end(), [](const TBtnInfo& b) { return b.IsOver; });
    if (over == C.Buttons.end()) return;
    over->IsOver = false;
  }
  UpdateWindow(C);
}

void TQuorMsgBox::FormMouseDown(TMsgCall& C, int X, int Y) {
  if (C.Answered) return;
  // The press lands where the pointer is, also when no move came before it.
  FormMouseMove(C, X, Y, false);
  bool changed = false;
  if (C.CloseOver) {
    C.CloseDown = changed = true;
  } else if (C.CheckOver) {
    C.CheckDown = changed = true;
  }
  for (TBtnInfo& b : C.Buttons)
    if (b.IsOver) {
      b.IsDown = changed = true;
      break;
    }
  if (changed) UpdateWindow(C);
}

void TQuorMsgBox::FormMouseUp(TMsgCall& C, int X, int Y) {
  if (C.Answered) return;
  if (C.CloseDown) {
    C.CloseDown = false;
    if (InRect(C.Layout.CloseRect, X, Y)) {
      Answer(C, kMsgCloseResult);
      return;
    }
    UpdateWindow(C);
    return;
  }
  if (C.CheckDown) {
    C.CheckDown = false;
    // Like every pressed part: it acts only when released over the line.
    if (InRect(C.Layout.CheckHot, X, Y)) C.Checked = !C.Checked;
    UpdateWindow(C);
    return;
  }
  for (TBtnInfo& b : C.Buttons) {
    if (!b.IsDown) continue;
    b.IsDown = false;
    if (InRect(b.BtnRect, X, Y)) {
      Answer(C, MsgButtonResult(b.BtnModel));
      return;
    }
    for (TBtnInfo& o : C.Buttons) o.IsFocus = &o == &b;
    UpdateWindow(C);
    return;
  }
}

void TQuorMsgBox::FormKeyDown(TMsgCall& C, uint16_t Key) {
  if (C.Answered) return;
  if (Key == VK_ESCAPE) {
    Answer(C, kMsgCloseResult);
    return;
  }
  auto focused =
      std::find_if(C.Buttons.begin(), C.Buttons.end(), [](const TBtnInfo& b) { return b.IsFocus; });
  if (focused == C.Buttons.end()) return;
  if (Key == VK_RETURN) {
    Answer(C, MsgButtonResult(focused->BtnModel));
    return;
  }
  const int n = int(C.Buttons.size());
  if (n < 2) return;
  int i = int(focused - C.Buttons.begin());
  if (Key == VK_LEFT || Key == VK_UP)
    i = (i + 1) % n;
  else if (Key == VK_RIGHT || Key == VK_DOWN)
    i = (i + n - 1) % n;
  else
    return;
  for (int k = 0; k < n; ++k) C.Buttons[k].IsFocus = k == i;
  UpdateWindow(C);
}

void TQuorMsgBox::FormCloseRequest(TMsgCall& C) {
  if (C.Answered) {
    // The hide style has ended: the window goes.
    if (!C.Main || !C.Main->Running()) C.Host->EndModal();
    return;
  }
  Answer(C, kMsgCloseResult);
}

void TQuorMsgBox::Answer(TMsgCall& C, int Result) {
  if (C.Answered) return;
  C.Answered = true;
  C.Result = Result;
  C.CloseOver = C.CloseDown = C.CheckOver = C.CheckDown = false;
  for (TBtnInfo& b : C.Buttons) b.IsOver = b.IsDown = false;
  // A show still running ends at once: the box closes on this answer.
  if (C.Main && C.Main->Running()) C.Main->Stop(true);
  if (HideStyle != TQuorFormShowStyle::FfsNone && C.Host && C.Host->Visible()) {
    StartStyle(C, false);
    return;
  }
  if (C.Host) C.Host->EndModal();
}

void TQuorMsgBox::FormNcActivate(TMsgCall& C, bool Active) {
  // A click elsewhere in the program while the box waits for its answer.
  // Reactivation (which follows at once) lets the shake run out, so it is seen.
  if (Active || !C.Host || !C.Host->Modal() || !C.Host->Enabled() || !C.Host->Visible()) return;
  if (Application && Application->Windows().AppActive()) Shake(C);
}

void TQuorMsgBox::Shake(TMsgCall& C) {
  if (!C.Host || (C.Main && C.Main->Running()) || (C.Flash && C.Flash->Running())) return;
  // An ended shake is released here, never inside its own end notification.
  if (!C.Flash || C.FlashEnded) {
    C.Flash = std::make_unique<TQuorUIIntegerAnimation>();
    C.FlashEnded = false;
    TMsgCall* call = &C;
    C.Flash->OnTick = [call](TQuorUIAnimation* a) {
      if (call->Host) call->Host->SetLeft(static_cast<TQuorUIIntegerAnimation*>(a)->Value());
    };
    C.Flash->OnEnd = [call](TQuorUIAnimation*) { call->FlashEnded = true; };
  }
  ConfigureShakeAnimation(*C.Flash, C.Host->Left());
  C.Flash->Start();
}
