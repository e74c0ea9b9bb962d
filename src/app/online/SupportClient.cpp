#include "app/online/SupportClient.h"

#include "app/online/SupportForm.h"
#include "platform/ui/Application.h"
#include "public/OSVersion.h"

TFrmBrennSupport::TFrmBrennSupport(std::string SupportBase, std::string GUID, int product_id,
                                   std::string version, bool Vip, TSupportWindowPorts Ports)
    : pages_(std::move(SupportBase)), ports_(std::move(Ports)) {
  context_.Guid = std::move(GUID);
  context_.Product = product_id;
  context_.Version = std::move(version);
  context_.OsVer = GetOSVersionText();
  context_.Vip = Vip;
}

TFrmBrennSupport::~TFrmBrennSupport() {
  // The window reaches back into the client, so it goes first.
  delete frm_;
  frm_ = nullptr;
}

std::unique_ptr<TFrmBrennSupport> TFrmBrennSupport::InitBrennSupport(std::string SupportBase,
                                                                     std::string GUID, int product_id,
                                                                     std::string version, bool Vip,
                                                                     std::function<void(int Count)> OnUnread,
                                                                     TSupportWindowPorts Ports) {
  auto client = std::make_unique<TFrmBrennSupport>(std::move(SupportBase), std::move(GUID), product_id,
                                                   std::move(version), Vip, std::move(Ports));
  client->OnUnread = std::move(OnUnread);
  client->GetMessage();
  return client;
}

bool TFrmBrennSupport::GetMessage() {
  const std::string url = pages_.UnreadPoll(context_.Guid);
  if (url.empty() || poll_.Running()) return true;
  poll_.Start([this, url](ServiceWorker& self) -> ServiceWorker::Done {
    const HttpResult r = self.Client().Get(url);
    if (!r.ok) return {};  // silent: no dot
    // The ids are handed over on the main loop, where the button reads the count.
    return [this, ids = ParseMessageIds(r.body)] {
      FMsgIds = ids;
      if (OnUnread) OnUnread(GetMessageCount());
    };
  });
  return true;
}

void TFrmBrennSupport::ShowForm() {
  if (!frm_) frm_ = new TBrennSupportForm(nullptr, *this);
  // The first showing picks its page from the ids, so they are cleared after it.
  frm_->ShowSupport();
  const bool had = !FMsgIds.empty();
  FMsgIds.clear();
  if (had && OnUnread) OnUnread(0);
}
