#pragma once
// JSON pieces shared by the store files: the header check, numbers that
// must fit their type, doubles that JSON cannot spell, and base64.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gp::storejson {

// Files are written with "format" and "version" first, for people reading them.
using Document = nlohmann::ordered_json;

// Parses bytes and checks {"format": format, "version": 1, ...}. On failure
// returns nullopt and says why in reason.
std::optional<nlohmann::json> ParseDocument(const std::string& bytes, const std::string& format,
                                            std::string& reason);

// Adds key at the end of object in constant time; key must not be in it yet.
void AppendMember(Document& object, const std::string& key, Document value);

// Invalid UTF-8 in a string is replaced rather than thrown over.
std::string Dump(const Document& doc);

std::optional<int32_t> ToInt32(const nlohmann::json& v);
std::optional<int64_t> ToInt64(const nlohmann::json& v);
// Numbers, or "NaN", "Infinity", "-Infinity", which JSON has no number for.
std::optional<double> ToDouble(const nlohmann::json& v);
Document FromDouble(double d);

// One-line description of a JSON value's kind for log lines ("a string").
std::string KindOf(const nlohmann::json& v);

std::string Base64Encode(const std::vector<uint8_t>& data);
// Strict: only the standard alphabet with padding; nullopt otherwise.
std::optional<std::vector<uint8_t>> Base64Decode(const std::string& text);

inline constexpr int kVersion = 1;

}  // namespace gp::storejson
