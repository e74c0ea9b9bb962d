#include "platform/system/process/ProcessIdentity.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool Has(std::string_view letters, char c) {
  return letters.find(c) != std::string_view::npos;
}

// The interpreter a program name stands for: "python3.11" and "pypy3" are
// "python", "gjs-console" is "gjs", a login shell's "-bash" and every
// Bourne-like shell are "sh".
std::string FamilyOf(std::string_view program) {
  std::string_view base = BaseName(program);
  while (!base.empty() && base.front() == '-') base.remove_prefix(1);
  std::string name(base);
  for (std::string_view suffix : {"-console", "-sgen"})
    if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
    name.pop_back();
  static const struct {
    std::string_view from, to;
  } aliases[] = {{"pypy", "python"}, {"nodejs", "node"}, {"bash", "sh"}, {"dash", "sh"},
                 {"zsh", "sh"},      {"ksh", "sh"},      {"mksh", "sh"}, {"ash", "sh"}};
  for (const auto& alias : aliases)
    if (name == alias.from) return std::string(alias.to);
  return name;
}

// What an option of an interpreter's command line is followed by.
enum class Takes {
  Value,   // a value of its own (attached after "=" or the next argument)
  Code,    // program text: no script file follows
  Module,  // the name of the module or class to run
  File,    // the file to run
};

struct Word {
  std::string_view text;
  Takes takes;
};

// How one interpreter's command line names what it runs: its options and
// which of them carry a value, and what its first plain argument is.
struct Rules {
  std::string_view family;
  // One-letter switches that may share one dash ("-uB", "-ex").
  bool letterGroups = false;
  std::string_view valueLetters{};     // value attached or the next argument
  std::string_view attachedLetters{};  // the rest of the word is the value, if any
  std::string_view numberLetters{};    // digits may follow, then more switches
  std::string_view codeLetters{};
  std::string_view moduleLetters{};
  std::vector<Word> words{};  // whole-word options; "--name=value" works for those starting "--"
  bool classTarget = false;   // a plain argument names a class (Java), unless it is a source file
};

const std::vector<Rules>& AllRules() {
  static const std::vector<Rules> rules = {
      {.family = "python",
       .letterGroups = true,
       .valueLetters = "WXQ",
       .codeLetters = "c",
       .moduleLetters = "m",
       .words = {{"--check-hash-based-pycs", Takes::Value}}},
      {.family = "perl",
       .letterGroups = true,
       .attachedLetters = "IMmdDix",
       .numberLetters = "l0C",
       .codeLetters = "eE"},
      {.family = "ruby",
       .letterGroups = true,
       .valueLetters = "IrCE",
       .attachedLetters = "xKF",
       .numberLetters = "0WT",
       .codeLetters = "e"},
      {.family = "sh",
       .letterGroups = true,
       .valueLetters = "oO",
       .codeLetters = "cs",
       .words = {{"--rcfile", Takes::Value}, {"--init-file", Takes::Value}}},
      {.family = "fish", .letterGroups = true, .valueLetters = "Cdofp", .codeLetters = "c"},
      {.family = "node",
       .words = {{"-e", Takes::Code},
                 {"--eval", Takes::Code},
                 {"-p", Takes::Code},
                 {"--print", Takes::Code},
                 {"-r", Takes::Value},
                 {"--require", Takes::Value},
                 {"--import", Takes::Value},
                 {"--loader", Takes::Value},
                 {"--experimental-loader", Takes::Value},
                 {"-C", Takes::Value},
                 {"--conditions", Takes::Value},
                 {"--inspect-port", Takes::Value},
                 {"--title", Takes::Value}}},
      {.family = "gjs",
       .words = {{"-c", Takes::Code},
                 {"--command", Takes::Code},
                 {"-m", Takes::File},
                 {"--module", Takes::File},
                 {"-I", Takes::Value},
                 {"--include-path", Takes::Value},
                 {"--coverage-prefix", Takes::Value},
                 {"--coverage-output", Takes::Value},
                 {"--jsversion", Takes::Value}}},
      {.family = "java",
       .words = {{"-jar", Takes::File},
                 {"-m", Takes::Module},
                 {"--module", Takes::Module},
                 {"-cp", Takes::Value},
                 {"-classpath", Takes::Value},
                 {"--class-path", Takes::Value},
                 {"-p", Takes::Value},
                 {"--module-path", Takes::Value},
                 {"--upgrade-module-path", Takes::Value},
                 {"--add-modules", Takes::Value},
                 {"--limit-modules", Takes::Value},
                 {"--add-reads", Takes::Value},
                 {"--add-exports", Takes::Value},
                 {"--add-opens", Takes::Value},
                 {"--patch-module", Takes::Value},
                 {"--enable-native-access", Takes::Value},
                 {"--source", Takes::Value}},
       .classTarget = true},
      {.family = "php",
       .words = {{"-f", Takes::File},
                 {"-r", Takes::Code},
                 {"-R", Takes::Code},
                 {"-B", Takes::Code},
                 {"-E", Takes::Code},
                 {"-S", Takes::Code},
                 {"-d", Takes::Value},
                 {"-c", Takes::Value},
                 {"-t", Takes::Value},
                 {"-z", Takes::Value}}},
      {.family = "lua", .words = {{"-e", Takes::Value}, {"-l", Takes::Value}}},
      {.family = "tclsh", .words = {{"-encoding", Takes::Value}}},
      {.family = "wish",
       .words = {{"-encoding", Takes::Value},
                 {"-name", Takes::Value},
                 {"-display", Takes::Value},
                 {"-geometry", Takes::Value},
                 {"-colormap", Takes::Value},
                 {"-visual", Takes::Value},
                 {"-use", Takes::Value}}},
      {.family = "mono"},
  };
  return rules;
}

const Rules* RulesFor(const std::string& family) {
  for (const Rules& rules : AllRules())
    if (rules.family == family) return &rules;
  return nullptr;
}

struct Target {
  enum class Kind { None, File, Named } kind = Kind::None;
  std::string text;
};

Target File(std::string text) {
  return text.empty() ? Target{} : Target{Target::Kind::File, std::move(text)};
}
Target Named(std::string text) {
  return text.empty() ? Target{} : Target{Target::Kind::Named, std::move(text)};
}

// The whole-word option a is, with its value when attached by "=".
const Word* FindWord(const Rules& rules, const std::string& a, std::optional<std::string>& attached) {
  for (const Word& word : rules.words) {
    if (a == word.text) return &word;
    if (word.text.starts_with("--") && a.size() > word.text.size() && a.starts_with(word.text) &&
        a[word.text.size()] == '=') {
      attached = a.substr(word.text.size() + 1);
      return &word;
    }
  }
  return nullptr;
}

// The script, archive, module or class the command line runs; none when it
// runs code given on the line, its standard input, or nothing.
Target FindTarget(const Rules& rules, const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") return i + 1 < args.size() ? File(args[i + 1]) : Target{};
    if (a.size() < 2 || a[0] != '-') {
      if (a.empty() || a == "-") return {};  // the program comes on standard input
      return rules.classTarget && !a.ends_with(".java") ? Named(a) : File(a);
    }
    std::optional<std::string> attached;
    if (const Word* word = FindWord(rules, a, attached)) {
      if (word->takes == Takes::Code) return {};
      std::string value;
      if (attached) {
        value = *attached;
      } else {
        if (++i >= args.size()) return {};
        value = args[i];
      }
      if (word->takes == Takes::File) return File(value);
      if (word->takes == Takes::Module) return Named(value);
      continue;
    }
    if (!rules.letterGroups || a[1] == '-') continue;  // a switch
    for (size_t j = 1; j < a.size(); ++j) {
      const char c = a[j];
      if (Has(rules.codeLetters, c)) return {};
      if (Has(rules.attachedLetters, c)) break;
      if (Has(rules.numberLetters, c)) {
        while (j + 1 < a.size() && std::isdigit(static_cast<unsigned char>(a[j + 1]))) ++j;
        continue;
      }
      const bool module = Has(rules.moduleLetters, c);
      if (!module && !Has(rules.valueLetters, c)) continue;
      std::string value = a.substr(j + 1);
      if (value.empty()) {
        if (++i >= args.size()) return {};
        value = args[i];
      }
      if (module) return Named(value);
      break;
    }
  }
  return {};
}

// The name a process gave itself in place of the interpreter's (a title set
// by the program, as daemons and tools written in Node or Python do); empty
// when it still goes by the interpreter's name.
std::string OwnName(const ProcessFacts& facts, const std::string& family) {
  const bool fromComm = facts.args.empty();
  std::string_view title = fromComm ? facts.comm : facts.args[0];
  title = title.substr(0, title.find_first_of(" :"));
  // A path ("/usr/bin/python3") names the program by its last part.
  if (title.find('/') != std::string_view::npos) title = BaseName(title);
  if (title.empty() || FamilyOf(title) == family) return {};
  // The short name is cut at 15 bytes: a start of the executable's name is that name.
  if (fromComm && BaseName(facts.imagePath).starts_with(title)) return {};
  return std::string(title);
}

bool IsUri(std::string_view text) {
  const size_t colon = text.find(':');
  return colon != std::string_view::npos && colon > 0 && colon < text.find('/');
}

// A file named on the command line, made absolute against the process's
// working folder, so the same script run from two folders is one program.
std::string FullPath(const std::string& file, const std::string& cwd) {
  std::filesystem::path path(file);
  if (IsUri(file)) return file;
  if (path.is_relative()) {
    if (cwd.empty()) return file;
    path = std::filesystem::path(cwd) / path;
  }
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

ProcessIdentity IdentifyProcess(const ProcessFacts& Facts) {
  ProcessIdentity identity{Facts.imagePath, std::string(BaseName(Facts.imagePath))};
  if (identity.name.empty()) identity.name = Facts.imagePath;
  const std::string family = FamilyOf(Facts.imagePath);
  const Rules* rules = RulesFor(family);
  if (rules == nullptr) return identity;
  Target target = FindTarget(*rules, Facts.args);
  if (target.kind == Target::Kind::None) target = Named(OwnName(Facts, family));
  switch (target.kind) {
    case Target::Kind::None:
      break;
    case Target::Kind::File: {
      identity.key = FullPath(target.text, Facts.cwd);
      const std::string_view name = BaseName(identity.key);
      identity.name = name.empty() ? identity.key : std::string(name);
      break;
    }
    case Target::Kind::Named:
      identity.key = Facts.imagePath + " " + target.text;
      identity.name = target.text;
      break;
  }
  return identity;
}

std::optional<std::string> ExecutableFile(const std::string& LinkText) {
  if (LinkText.empty() || LinkText.starts_with("/memfd:") || LinkText.starts_with("memfd:"))
    return std::nullopt;
  constexpr std::string_view deleted = " (deleted)";
  if (!LinkText.ends_with(deleted)) return LinkText;
  const std::string path = LinkText.substr(0, LinkText.size() - deleted.size());
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return path;
}

std::vector<std::string> SplitNulSeparated(const std::string& Raw) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < Raw.size()) {
    const size_t end = Raw.find('\0', start);
    if (end == std::string::npos) {
      parts.push_back(Raw.substr(start));
      break;
    }
    parts.push_back(Raw.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
