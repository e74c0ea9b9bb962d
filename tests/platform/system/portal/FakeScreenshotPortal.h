#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;

// The desktop portal's Screenshot interface on a private bus, answered on a
// thread: records each request and answers it with a Response signal on the
// request object, as the settings say.
class FakeScreenshotPortal {
 public:
  explicit FakeScreenshotPortal(const std::string& address);
  ~FakeScreenshotPortal();

  struct Request {
    std::string parentWindow;
    std::string handleToken;
    bool interactiveGiven = false;
    bool interactive = false;
    std::string handle;  // the request object answered
  };
  std::vector<Request> Requests();

  // The Response each request gets: 0 done, 1 cancelled, 2 failed; uri "" leaves it out.
  void Answer(uint32_t response, const std::string& uri);
  // The Response is sent before the method's reply (a fast portal may do so).
  std::atomic<bool> answerFirst{false};
  // The request is made at a path of the portal's own choosing, as older portals do.
  std::atomic<bool> ownPath{false};
  // Another program's request is answered first, with another picture.
  std::atomic<bool> strayFirst{false};
  // The method is answered but the Response never comes.
  std::atomic<bool> silent{false};

 private:
  friend struct FakePortalAccess;
  void Run();

  sd_bus* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Request> requests_;
  uint32_t response_ = 0;
  std::string uri_;
};
