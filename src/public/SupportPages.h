#pragma once

#include <string>
#include <string_view>
#include <vector>

// The support service's pages and the texts the support window builds for
// them: addresses, the page context, the reply of the unread poll and the
// script calls that tell a page about an upload.

// The encoding the service reads in addresses and in the upload callback:
// ASCII letters, digits, "@" and the characters ! $ ' ( ) * - . _ stay, a
// blank becomes "+", every other byte (of the UTF-8 form) becomes %XX with
// upper-case hex digits.
std::string UrlEncode(std::string_view Text);

// The ids of unread replies in reply order: the "id" of each element of a
// JSON array. Anything else (not JSON, not an array) gives none; an element
// without a whole-number id is skipped.
std::vector<int> ParseMessageIds(std::string_view Reply);

// What the support window does with an address the page is about to load.
enum class TSupportNavigation {
  Proceed,     // let it load
  AddContext,  // cancel it and load it again with the page context added
  Screenshot,  // the three pseudo-links: cancel and act
  AddImage,
  AddFile,
  Refuse,  // a pseudo-link from a page of another host: cancel, do nothing
};

// The user's facts that go with the pages that need them.
struct TSupportContext {
  std::string Guid;     // the install id
  int Product = 0;      // the product id at the service
  std::string Version;  // the program's version text
  std::string OsVer;    // the system's version text
  bool Vip = false;
};

// The addresses of one support service, from its base ("" = off).
class TSupportPages {
 public:
  explicit TSupportPages(std::string Base) : base_(std::move(Base)) {}

  bool Off() const { return Page("home").empty(); }
  // ".../index.php?to=" + To; empty when the service is off.
  std::string Page(std::string_view To) const;
  // The poll for unread replies of the install Guid.
  std::string UnreadPoll(std::string_view Guid) const;
  // The upload request.
  std::string Upload() const { return Page("upload-file"); }
  // The first page: home without unread replies, the one reply's question,
  // else the list of the user's questions.
  std::string StartPage(const std::vector<int>& UnreadIds) const;
  // "&guid=..&product_id=..&version=..&system_info=..&vip=.." with each
  // text encoded.
  static std::string PageContext(const TSupportContext& Context);
  // What to do before loading Url. CurrentPage, the page shown now, decides
  // whether a pseudo-link is answered: only pages of the service's own host
  // may ask for screenshots and files.
  TSupportNavigation BeforeNavigate(const std::string& Url, const std::string& CurrentPage) const;
  // Whether Url lies on the service's host (scheme, host and port alike).
  bool OnServiceHost(std::string_view Url) const;

 private:
  std::string base_;
};

// The file name (without folder) as a script string literal, quoted: any
// character the name holds reaches the page as it is, none ends the literal.
std::string ScriptString(std::string_view Text);
// uploadBegain("name", ".ext"): an upload of FileName has started.
std::string UploadBeginScript(std::string_view FileName);
// uploadCallback("name", "encoded reply"): the upload has ended with Reply.
std::string UploadCallbackScript(std::string_view FileName, std::string_view Reply);
// What the page is given as the reply of an upload that brought none.
constexpr const char* UploadFailureReply = R"({"err":"upload failure"})";
