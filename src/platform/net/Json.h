#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Replies of web services are read with nlohmann-json. Parsing never throws:
// text that is not JSON, or nested deeper than MaxJsonDepth, gives nothing.
using Json = nlohmann::json;

constexpr int MaxJsonDepth = 64;

std::optional<Json> ParseJson(std::string_view text);

// A member of an object read as the reply's author meant it, or nothing when
// the key is missing or holds another kind of value. Integers also come as
// whole floating-point numbers or as decimal texts ("12"), as loosely typed
// services send them.
std::optional<long long> JsonInteger(const Json& object, const std::string& key);
// Texts as they stand; numbers and booleans as their JSON text.
std::optional<std::string> JsonText(const Json& object, const std::string& key);
