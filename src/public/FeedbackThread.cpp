/*
 * Builds the feedback form's fields and posts them on a worker. Start copies the address and
 * fields into the worker's task; the closure that task returns sets posted_ and error_ on the main
 * loop just before OnFinish, so a handler can read both.
 */
#include "public/FeedbackThread.h"

#include "public/ServiceBases.h"

std::string FeedbackUrl(std::string_view FeedbackBase) {
  return ServiceAddress(FeedbackBase, "/index.php?to=add");
}

int FeedbackRate(int HalfStars) {
  if (HalfStars <= 0 || HalfStars > 10) return 0;
  // Rounds half stars up to whole ones: 3 gives (3 + 1) / 2 = 2, and 10 gives 5.
  return (HalfStars + 1) / 2;
}

HttpFields FeedbackFields(int Pid, const TFeedbackAnswers& Answers) {
  return {{"pid", std::to_string(Pid)}, {"uid", Answers.Uid},    {"rate", std::to_string(Answers.Rate)},
          {"version", Answers.Version}, {"good", Answers.Good},  {"bad", Answers.Bad},
          {"want", Answers.Want},       {"email", Answers.Email}};
}

TFeedbackThread::TFeedbackThread(std::string URL, HttpFields PostData)
    : fUrl(std::move(URL)), fPostData(std::move(PostData)) {}

TFeedbackThread::~TFeedbackThread() = default;

bool TFeedbackThread::Start() {
  const bool started = worker_.Start([this, url = fUrl, fields = fPostData](ServiceWorker& self) {
    HttpResult result;
    if (url.empty())
      result.error = "no feedback service is set up";
    else
      result = self.Client().PostForm(url, fields);
    return ServiceWorker::Done([this, ok = result.ok, error = result.ok ? std::string() : result.error] {
      posted_ = ok;
      // A failure without a text of its own gets this one, so an empty Error after a post means
      // success.
      error_ = ok || !error.empty() ? error : "the service did not take it";
      if (OnFinish) OnFinish(this);
    });
  });
  if (started && OnBegin) OnBegin(this);
  return started;
}
