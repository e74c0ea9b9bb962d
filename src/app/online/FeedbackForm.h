#pragma once

#include <memory>
#include <string>

#include "app/task/LangTexts.h"
#include "app/task/SchedulerPorts.h"
#include "platform/ui/Form.h"
#include "public/FeedbackThread.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

class TApplication;
class TQuorButton;
class TQuorDDClientFrame;
class TQuorDDForm;
class TQuorEdit;
class TQuorLabel;
class TQuorPanel;
class TQuorRater;

// What Submit makes of the answers: send them, or refuse with a message.
enum class TFeedbackCheck { Send, InvalidEmail, EmptyInput };
// An e-mail address is optional but must look like one; one of the three
// answers must hold more than blanks (a rating alone is not enough).
TFeedbackCheck CheckFeedbackInput(const std::string& Email, const std::string& Good, const std::string& Bad,
                                  const std::string& Want);

// The language's font for the form's texts.
struct TFeedbackFont {
  std::string Name = "Tahoma";
  int Charset = 1;  // DEFAULT_CHARSET
  int Size = 8;     // points at 96 DPI
};

// The feedback form shown when the program closes after its first run: a star
// rating, an e-mail address and three questions, posted to the feedback
// service. The user is thanked only when the service took the answers. Its
// messages go through the message box. The main window creates it once and
// keeps it, and offers it only when a feedback service is set up.
class TFrmFeedback {
 public:
  TFrmFeedback(TApplication& App, IMessageBox& MessageBox, ILangTexts& Lang, std::string FeedbackUrl,
               TFeedbackFont Font = {});
  ~TFrmFeedback();

  // Set by the main window before showing.
  std::string pname = "Slumbra";
  std::string uid;
  int pid = FeedbackProductId;
  std::string ver;
  // The main window's logo (SVG text) for skin item 0.
  void SetLogoSvg(const std::string& Svg);

  // Shows the form modally; returns when it has closed (sent or not).
  int ShowModal();

  // The form's parts, for the main window's look and for tests.
  TForm* Form() const { return form_; }
  TQuorDDForm* DDForm() const { return dd_; }
  TQuorRater* fr1 = nullptr;
  TQuorLabel* lblfeedback = nullptr;
  TQuorLabel* lblemail = nullptr;
  TQuorLabel* lblgood = nullptr;
  TQuorLabel* lblbad = nullptr;
  TQuorLabel* lblwant = nullptr;
  TQuorEdit* edtemail = nullptr;
  TQuorEdit* edt1 = nullptr;
  TQuorEdit* edt2 = nullptr;
  TQuorEdit* edt3 = nullptr;
  TQuorButton* btncancel = nullptr;
  TQuorButton* btnsubmit = nullptr;
  // The post under way or done; null before Submit.
  TFeedbackThread* Thread() const { return thread_.get(); }

  void FormShow();
  void localize();
  void btnsubmitClick();
  void btncancelClick();

 private:
  void Build();
  TQuorLabel* MakeLabel(const char* Name, int Top, const char* Text);
  TQuorEdit* MakeEdit(const char* Name, int Top);
  TQuorButton* MakeButton(const char* Name, int Left, const char* Text);
  // After the post: thanks and closes when the service took it, else says it
  // was not sent and shows the form again as the user left it.
  void Finished();

  TApplication& app_;
  IMessageBox& messageBox_;
  ILangTexts& lang_;
  std::string url_;
  TFeedbackFont font_;
  TForm* form_ = nullptr;
  TQuorDDForm* dd_ = nullptr;
  TQuorDDClientFrame* frame_ = nullptr;
  TQuorPanel* panel_ = nullptr;
  TQuorSkinManager skins_;
  TQuorColorManager colours_{nullptr};
  std::unique_ptr<TFeedbackThread> thread_;
};
