#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/online/SupportWindowPorts.h"
#include "public/ServiceWorker.h"
#include "public/SupportPages.h"

class TBrennSupportForm;

// The program's product id at the support service.
constexpr int SupportProductId = 12;

// The support centre's client: one poll for unread replies at start-up, the
// count behind the support button's dot, and the Support Center window made
// on first use. It owns the poll's worker and the window, so neither outlives
// it. Main thread only.
class TFrmBrennSupport {
 public:
  // The client of the service at SupportBase ("" = off: no poll, and the
  // window opens the service's home in the browser, which is nothing).
  TFrmBrennSupport(std::string SupportBase, std::string GUID, int product_id, std::string version, bool Vip,
                   TSupportWindowPorts Ports = {});
  ~TFrmBrennSupport();
  TFrmBrennSupport(const TFrmBrennSupport&) = delete;
  TFrmBrennSupport& operator=(const TFrmBrennSupport&) = delete;

  // Makes the client and starts its one poll. OnUnread (may be empty) gets
  // the count when the poll has ended.
  static std::unique_ptr<TFrmBrennSupport> InitBrennSupport(std::string SupportBase, std::string GUID,
                                                            int product_id, std::string version, bool Vip,
                                                            std::function<void(int Count)> OnUnread,
                                                            TSupportWindowPorts Ports = {});

  // Starts a poll (nothing when the service is off or one runs); always true.
  bool GetMessage();
  bool Polling() const { return poll_.Running(); }
  int GetMessageCount() const { return int(FMsgIds.size()); }
  const std::vector<int>& MsgIds() const { return FMsgIds; }
  // Shows the Support Center window (made on first use), clears the unread
  // ids and tells OnUnread so.
  void ShowForm();

  // The number of unread replies, told after each poll and when ShowForm
  // cleared them.
  std::function<void(int Count)> OnUnread;

  const TSupportPages& Pages() const { return pages_; }
  const TSupportContext& Context() const { return context_; }
  TSupportWindowPorts& Ports() { return ports_; }
  TBrennSupportForm* frm() const { return frm_; }

 private:
  TSupportPages pages_;
  TSupportContext context_;
  TSupportWindowPorts ports_;
  std::vector<int> FMsgIds;
  ServiceWorker poll_;
  TBrennSupportForm* frm_ = nullptr;  // owned: deleted with the client
};
