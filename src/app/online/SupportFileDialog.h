#pragma once

#include <string>
#include <vector>

#include "app/online/SupportWindowPorts.h"
#include "platform/ui/Form.h"

class TQuorButton;
class TQuorComboBox;
class TQuorStdForm;

// Whether Name ends with one of the kind's extensions (case ignored):
// ".png", ".jpg", ".jpeg", ".gif" for images, ".zip", ".rar", ".7z" for archives.
bool SupportFileMatches(const std::string& Name, TSupportFileKind Kind);
// What the chooser lists for Folder: ".." (unless at the root), the visible
// sub-folders with a trailing "/", then the visible files of the kind, each
// group sorted.
std::vector<std::string> SupportFolderEntries(const std::string& Folder, TSupportFileKind Kind);

// The support window's file chooser: a path to type or to pick from the
// drop-down list of the folder's entries. Open only takes an existing file
// of the kind; a folder is opened instead.
class TSupportFileDialog : public TForm {
 public:
  TSupportFileDialog(TComponent* AOwner, TSupportFileKind Kind, std::string Folder);

  // The folder listed now.
  const std::string& Folder() const { return folder_; }
  // Goes into the folder, or takes the file, the path names.
  void OpenPath(const std::string& Path);
  // The file chosen (after mrOk).
  std::string FileName;

  TQuorComboBox* cbbpath = nullptr;
  TQuorButton* btnOpen = nullptr;
  TQuorButton* btnCancel = nullptr;

 private:
  void Fill();
  TSupportFileKind kind_;
  std::string folder_;
  TQuorStdForm* frame_ = nullptr;
};

// Runs the chooser modally; the chosen file, or "" when none.
// It opens in the folder of the last file chosen (the home folder at first).
std::string ChooseSupportFile(TSupportFileKind Kind);
