/*
 * Builds the addresses and script calls the support window uses, and decides what becomes of an
 * address before it loads. Addresses start from Page, whose empty result for a service that is off
 * passes unchanged through UnreadPoll and StartPage. BeforeNavigate compares an address with the
 * same pages to see which need the user's context, and asks OnServiceHost before it answers a
 * pseudo-link. The upload scripts pass file name and reply through ScriptString, so both arrive as
 * quoted literals.
 */
#include "public/SupportPages.h"

#include <climits>
#include <filesystem>

#include "platform/base/StringUtils.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "public/ServiceBases.h"

std::string UrlEncode(std::string_view Text) {
  return EncodeFormText(Text, "@!$'()*-._");
}

std::vector<int> ParseMessageIds(std::string_view Reply) {
  std::vector<int> ids;
  if (Reply.empty()) return ids;
  const auto json = ParseJson(Reply);
  if (!json || !json->is_array()) return ids;
  for (const Json& item : *json) {
    if (!item.is_object()) continue;
    const auto id = JsonInteger(item, "id");
    // An id outside the range of int is skipped, since the cast would turn it into the number of
    // some other message.
    if (id && *id >= INT_MIN && *id <= INT_MAX) ids.push_back(int(*id));
  }
  return ids;
}

std::string TSupportPages::Page(std::string_view To) const {
  return ServiceAddress(base_, "/index.php?to=" + std::string(To));
}

std::string TSupportPages::UnreadPoll(std::string_view Guid) const {
  const std::string page = Page("fetch-unread-message");
  // Parameters added to an empty page would make a non-empty address and hide that the service is
  // off.
  return page.empty() ? page : page + "&guid=" + UrlEncode(Guid);
}

std::string TSupportPages::StartPage(const std::vector<int>& UnreadIds) const {
  if (UnreadIds.empty()) return Page("home");
  if (UnreadIds.size() == 1) {
    const std::string page = Page("question");
    return page.empty() ? page : page + "&id=" + std::to_string(UnreadIds.front());
  }
  return Page("my-feedback");
}

std::string TSupportPages::PageContext(const TSupportContext& C) {
  return "&guid=" + UrlEncode(C.Guid) + "&product_id=" + std::to_string(C.Product) +
         "&version=" + UrlEncode(C.Version) + "&system_info=" + UrlEncode(C.OsVer) +
         "&vip=" + (C.Vip ? "1" : "0");
}

namespace {

// "http://host:port", lower-cased; empty when Url has no scheme and host.
std::string Origin(std::string_view Url) {
  const size_t scheme = Url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return {};
  const size_t end = Url.find_first_of("/?#", scheme + 3);
  const std::string_view origin = Url.substr(0, end);
  if (origin.size() == scheme + 3) return {};
  return LowerCase(std::string(origin));
}

}  // namespace

bool TSupportPages::OnServiceHost(std::string_view Url) const {
  const std::string own = Origin(Page("home"));
  // Two addresses without an origin would compare equal, so the service's own must not be empty.
  return !own.empty() && Origin(Url) == own;
}

TSupportNavigation TSupportPages::BeforeNavigate(const std::string& Url,
                                                 const std::string& CurrentPage) const {
  const std::string question = Page("question");
  const std::string write = Page("write-question");
  const std::string mine = Page("my-feedback");
  // An address that already holds "guid" passes, so the load repeated with the context is not
  // cancelled again. The test for an empty question matters because every address starts with an
  // empty text.
  const bool needsContext = !question.empty() && Url.find("guid") == std::string::npos &&
                            (Url.starts_with(write) || Url.starts_with(question) || SameText(Url, mine));
  if (needsContext) return TSupportNavigation::AddContext;
  static const struct {
    const char* link;
    TSupportNavigation action;
  } pseudo[] = {
      {"javascript:screenshot;", TSupportNavigation::Screenshot},
      {"javascript:add-image;", TSupportNavigation::AddImage},
      {"javascript:add-file;", TSupportNavigation::AddFile},
  };
  for (const auto& p : pseudo)
    if (Url == p.link) return OnServiceHost(CurrentPage) ? p.action : TSupportNavigation::Refuse;
  return TSupportNavigation::Proceed;
}

std::string ScriptString(std::string_view Text) {
  // ASCII only, so no line or paragraph separator can end the literal; bytes
  // that are not UTF-8 become the replacement character.
  return Json(std::string(Text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string UploadBeginScript(std::string_view FileName) {
  const std::filesystem::path name = std::filesystem::path(std::string(FileName)).filename();
  return "uploadBegain(" + ScriptString(name.string()) + ", " + ScriptString(name.extension().string()) + ")";
}

std::string UploadCallbackScript(std::string_view FileName, std::string_view Reply) {
  const std::string name = std::filesystem::path(std::string(FileName)).filename().string();
  return "uploadCallback(" + ScriptString(name) + ", " + ScriptString(UrlEncode(Reply)) + ")";
}
