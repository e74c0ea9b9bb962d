#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Component.h"

class TQuorCaptionHintManager;

// The hints of the caption buttons. A real change is reported to the manager,
// so open forms can refresh a hint that is showing.
class TFormBtnHint {
 public:
  explicit TFormBtnHint(TQuorCaptionHintManager* AManager) : FManager(AManager) {}
  TFormBtnHint(const TFormBtnHint&) = delete;
  TFormBtnHint& operator=(const TFormBtnHint&) = delete;

  const std::string& GetMin() const { return FMin; }
  const std::string& GetMax() const { return FMax; }
  const std::string& GetSkin() const { return FSkin; }
  const std::string& GetRestore() const { return FRestore; }
  const std::string& GetClose() const { return FClose; }
  const std::string& GetMenu() const { return FMenu; }
  void SetMin(const std::string& value) { Store(FMin, value); }
  void SetMax(const std::string& value) { Store(FMax, value); }
  void SetSkin(const std::string& value) { Store(FSkin, value); }
  void SetRestore(const std::string& value) { Store(FRestore, value); }
  void SetClose(const std::string& value) { Store(FClose, value); }
  void SetMenu(const std::string& value) { Store(FMenu, value); }

 private:
  void Store(std::string& field, const std::string& value);

  TQuorCaptionHintManager* FManager;
  std::string FMin, FMax, FSkin, FRestore, FClose, FMenu;
};

// Captions of the edit context menu. Plain texts: nothing listens to them.
struct TQuorEditMenuCaptionSet {
  std::string Undo = "Undo";
  std::string Cut = "Cut";
  std::string Copy = "Copy";
  std::string Paste = "Paste";
  std::string Delete = "Delete";
  std::string SelAll = "Select All";
};

// Captions of the message-box buttons. Plain texts: nothing listens to them.
struct TQuorBtnCaptionSet {
  std::string BtnOk = "OK";
  std::string BtnCancel = "Cancel";
  std::string BtnAbort = "Abort";
  std::string BtnRetry = "Retry";
  std::string BtnYes = "Yes";
  std::string BtnNo = "No";
  std::string BtnIgnore = "Ignore";
  std::string BtnClose = "Close";
  std::string BtnAll = "All";
  std::string BtnHelp = "Help";
  std::string BtnYesToAll = "Yes to All";
  std::string BtnNoToAll = "No to All";
};

// The localisable texts that framework windows and controls show themselves:
// caption-button hints, edit-menu captions and message-box button captions.
class TQuorCaptionHintManager : public TComponent {
 public:
  using TChangeEvent = std::function<void(TQuorCaptionHintManager* Sender)>;

  explicit TQuorCaptionHintManager(TComponent* AOwner = nullptr);
  ~TQuorCaptionHintManager() override;
  TQuorCaptionHintManager(const TQuorCaptionHintManager&) = delete;
  TQuorCaptionHintManager& operator=(const TQuorCaptionHintManager&) = delete;

  TFormBtnHint* FormBtnHintSet() const { return FFormBtnHintSet.get(); }
  TQuorEditMenuCaptionSet* EditCaptionSet() const { return FEditCaptionSet.get(); }
  TQuorBtnCaptionSet* BtnCaptionSet() const { return FBtnCaptionSet.get(); }

  // Raised with the manager when a caption-button hint really changes.
  TChangeEvent OnFormBtnHintChange;

 private:
  friend class TFormBtnHint;
  void FormBtnHintChanged();

  std::unique_ptr<TFormBtnHint> FFormBtnHintSet;
  std::unique_ptr<TQuorEditMenuCaptionSet> FEditCaptionSet;
  std::unique_ptr<TQuorBtnCaptionSet> FBtnCaptionSet;
};
