/*
 * Turns a typed or picked path into either a newly listed folder or a chosen attachment. A click
 * in the drop-down list and the Open button both end in OpenPath, which refills the list for a
 * folder, ends the dialog for a matching file and otherwise leaves it open. ChooseSupportFile
 * wraps this in one modal run and keeps the last chosen file's folder for the next.
 */
#include "app/online/SupportFileDialog.h"

#include <algorithm>
#include <filesystem>

#include "app/online/SupportFrame.h"
#include "platform/base/StringUtils.h"
#include "platform/ui/Application.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/forms/QuorStdForm.h"

namespace fs = std::filesystem;

bool SupportFileMatches(const std::string& Name, TSupportFileKind Kind) {
  static const char* const images[] = {".png", ".jpg", ".jpeg", ".gif"};
  static const char* const archives[] = {".zip", ".rar", ".7z"};
  // The extension starts at the last dot and is lowered first: "Photo.JPG" gives ".jpg". A name
  // that is only ".png" has no extension and matches nothing.
  const std::string ext = LowerCase(fs::path(Name).extension().string());
  if (Kind == TSupportFileKind::Image)
    return std::find(std::begin(images), std::end(images), ext) != std::end(images);
  return std::find(std::begin(archives), std::end(archives), ext) != std::end(archives);
}

std::vector<std::string> SupportFolderEntries(const std::string& Folder, TSupportFileKind Kind) {
  std::vector<std::string> folders, files;
  std::error_code ec;
  // With ec passed in, a folder that can't be read gives an empty walk instead of an exception,
  // and a failed step ends it with the names found so far.
  for (fs::directory_iterator it(Folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Kept apart from ec, which the loop tests: one entry whose type can't be read is skipped
    // without ending the walk.
    std::error_code kind;
    if (it->is_directory(kind))
      folders.push_back(name + "/");
    else if (it->is_regular_file(kind) && SupportFileMatches(name, Kind))
      files.push_back(name);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  if (fs::path(Folder).lexically_normal() != fs::path(Folder).root_path()) out.push_back("..");
  out.insert(out.end(), folders.begin(), folders.end());
  out.insert(out.end(), files.begin(), files.end());
  return out;
}

TSupportFileDialog::TSupportFileDialog(TComponent* AOwner, TSupportFileKind Kind, std::string Folder)
    : TForm(AOwner), kind_(Kind), folder_(std::move(Folder)) {
  SetPosition(poMainFormCenter);
  frame_ = AddSupportFrame(*this, "Open");
  // Places at 96 DPI below the caption; the form scales itself to the screen when shown.
  const int top = frame_->CaptionSet().DefHeight();
  cbbpath = new TQuorComboBox(this);
  cbbpath->SetParent(this);
  cbbpath->SetStyle(CbsDropDown);
  cbbpath->SetBounds(12, top + 14, 376, 26);
  cbbpath->OnItemClick = [this](TObject*, TQuorCboxItem* item) {
    // Picking ".." in "/home/ann" joins to "/home/ann/.." and normalises to "/home/".
    if (item) OpenPath((fs::path(folder_) / item->Caption()).lexically_normal().string());
  };
  btnOpen = new TQuorButton(this);
  btnOpen->SetParent(this);
  btnOpen->SetCaption("Open");
  btnOpen->SetBounds(212, top + 54, 84, 28);
  btnOpen->OnClick = [this](TObject*) { OpenPath(cbbpath->Text()); };
  btnCancel = new TQuorButton(this);
  btnCancel->SetParent(this);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetBounds(304, top + 54, 84, 28);
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  frame_->Loaded();
  SetClientSize(400, top + 94);
  Fill();
}

void TSupportFileDialog::Fill() {
  cbbpath->ClearItems();
  for (const std::string& entry : SupportFolderEntries(folder_, kind_)) cbbpath->AddItem()->SetCaption(entry);
  std::string shown = folder_;
  if (shown.empty() || shown.back() != '/') shown += '/';
  cbbpath->SetText(shown);
}

void TSupportFileDialog::OpenPath(const std::string& Path) {
  std::string path(TrimView(Path));
  if (path.empty()) return;
  if (path[0] == '~') {
    const char* home = getenv("HOME");
    if (home) path = home + path.substr(1);
  }
  // A relative path counts from the folder listed, not from the process's working directory.
  if (fs::path(path).is_relative()) path = (fs::path(folder_) / path).string();
  const std::string normal = fs::path(path).lexically_normal().string();
  std::error_code ec;
  if (fs::is_directory(normal, ec)) {
    // folder_ is kept without a trailing slash, except for the root: "/home/" becomes "/home",
    // while "/" stays. Fill adds the slash back for display.
    folder_ = normal.size() > 1 && normal.back() == '/' ? normal.substr(0, normal.size() - 1) : normal;
    Fill();
    return;
  }
  // The path must exist and be a file of the kind asked for; anything else keeps the chooser open.
  if (!fs::is_regular_file(normal, ec) || !SupportFileMatches(normal, kind_)) {
    // folder_ and the list stay as they were; just the text changes to the resolved path.
    cbbpath->SetText(normal);
    return;
  }
  FileName = normal;
  SetModalResult(mrOk);
}

std::string ChooseSupportFile(TSupportFileKind Kind) {
  static std::string lastFolder;
  if (lastFolder.empty()) {
    const char* home = getenv("HOME");
    lastFolder = home && *home ? home : "/";
  }
  TSupportFileDialog dialog(nullptr, Kind, lastFolder);
  if (dialog.ShowModal() != mrOk) return {};
  // Reached only after mrOk, so cancelling keeps the earlier folder.
  lastFolder = fs::path(dialog.FileName).parent_path().string();
  return dialog.FileName;
}
