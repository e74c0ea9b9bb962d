#pragma once

#include <string>

// Looks a user-visible text up by section and key; returns Default when no
// language file has it.
class ILangTexts {
 public:
  virtual ~ILangTexts() = default;
  virtual std::string ReadLangText(const std::string& Section, const std::string& Key,
                                   const std::string& Default) = 0;
};

// The built-in English texts only (no language file loaded).
class TBuiltInLangTexts final : public ILangTexts {
 public:
  std::string ReadLangText(const std::string&, const std::string&, const std::string& Default) override {
    return Default;
  }
};
