#pragma once

#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/ui/UiTypes.h"
#include "public/ServiceWorker.h"

// The feedback service's product id.
constexpr int FeedbackProductId = 14;

// The feedback service's address from its base; empty: off.
std::string FeedbackUrl(std::string_view FeedbackBase);

// The rate sent for a rating given in half stars (the star rater's value):
// 1 for a half or one star, 2 for one and a half or two, 3, 4 likewise, 5 for
// more. No rating at all (0, or no stars shown: 11) sends 0, not five stars:
// the service would count a skipped question as the best mark.
int FeedbackRate(int HalfStars);

struct TFeedbackAnswers {
  std::string Uid;                     // the install id
  int Rate = 0;                        // FeedbackRate
  std::string Version;                 // "2.0.6.108"
  std::string Good, Bad, Want, Email;  // trimmed
};
// The post's fields in the order the service reads them.
HttpFields FeedbackFields(int Pid, const TFeedbackAnswers& Answers);

// Posts the feedback form on a worker the form owns; the reply's body is not
// read. OnFinish runs on the main loop after the post, whatever its outcome;
// Posted and Error tell which it was.
class TFeedbackThread : public TObject {
 public:
  TFeedbackThread(std::string URL, HttpFields PostData);
  ~TFeedbackThread() override;  // cancels a running post and waits for it

  // False when a post still runs. With an empty address nothing is sent and
  // OnFinish follows at once on the main loop.
  bool Start();
  bool Busy() const { return worker_.Running(); }
  // Whether the service took the post; known once OnFinish runs.
  bool Posted() const { return posted_; }
  // Why it did not; empty when it did.
  const std::string& Error() const { return error_; }

  TNotifyEvent OnBegin;
  TNotifyEvent OnFinish;

 private:
  std::string fUrl;
  HttpFields fPostData;
  bool posted_ = false;
  std::string error_;
  ServiceWorker worker_;
};
