/*
 * Loads tuning values from a JSON object and serves them by key with a caller-given default. Both
 * file and text loading end in LoadJson, which filters keys by prefix and known list, converts
 * each value to its key's type and stores it in _values. The getters go through Find, which asks
 * for readiness on every call, so values may be loaded early and stay hidden until then. Each load
 * empties the store first, so a failed one leaves no values behind.
 */
#include "platform/publisher/RemoteConfig.h"

#include <climits>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"

namespace gp {

RemoteConfig* RemoteConfig::current = nullptr;

namespace {

// Larger than any sane tuning file; keeps a wrong path (a disk image, /dev/zero)
// from being read into memory.
constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
// Keys named one by one before the rest are only counted.
constexpr int kKeysNamed = 5;

// Quoted, escaped and cut, so a key from a file cannot break or flood the log.
std::string Quote(const std::string& s) {
    return safefile::Quoted(s, 80);
}

// Searching backwards from position 0 can match only at the start, so a long key is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Converts value to the type the key's prefix names. Returns false and sets
// expected to the type's name when it does not fit.
bool Convert(const std::string& key, const nlohmann::json& value, nlohmann::json& out,
             std::string& expected) {
    if (StartsWith(key, "B_")) {
        expected = "bool";
        if (!value.is_boolean()) return false;
        out = value;
        return true;
    }
    if (StartsWith(key, "I_")) {
        expected = "int (a 32-bit whole number)";
        if (value.is_number_integer()) {
            // Unsigned values above INT64_MAX read as negative through get<int64_t>.
            if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX))
                return false;
            // Unsigned values are at most INT_MAX by now, so this read cannot wrap; the range test
            // below serves the negative ones.
            int64_t v = value.get<int64_t>();
            if (v < INT_MIN || v > INT_MAX) return false;
            out = v;
            return true;
        }
        if (value.is_number_float()) {
            double d = value.get<double>();
            // Accepts a whole number written as a float: 60.0 is stored as 60, while 60.5 is
            // refused. Testing the range before the cast matters, because casting an out-of-range
            // double to an integer is undefined.
            if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
            out = static_cast<int64_t>(d);
            return true;
        }
        return false;
    }
    if (StartsWith(key, "F_")) {
        expected = "number";
        if (!value.is_number()) return false;
        // Whole numbers are stored as doubles too, so 3 under an "F_" key becomes 3.0. GetInt on
        // such a key then returns its default.
        out = value.get<double>();
        return true;
    }
    if (StartsWith(key, "S_")) {
        expected = "string";
        if (!value.is_string()) return false;
        out = value;
        return true;
    }
    // LoadJson checks the prefix before calling, so its keys are settled by one of the branches
    // above.
    return false;
}

bool HasTypePrefix(const std::string& key) {
    return StartsWith(key, "B_") || StartsWith(key, "I_") || StartsWith(key, "F_") || StartsWith(key, "S_");
}

}  // namespace

RemoteConfig::RemoteConfig(std::function<bool()> isReady) : _isReady(std::move(isReady)) { current = this; }

RemoteConfig::~RemoteConfig() {
    if (current == this) current = nullptr;
}

void RemoteConfig::SetKnownKeys(const std::vector<std::string>& keys) {
    // Applies to later loads only; values already stored are not filtered again. An empty list
    // means that the prefix alone decides.
    _knownKeys = std::unordered_set<std::string>(keys.begin(), keys.end());
}

bool RemoteConfig::LoadFile(const std::string& path) {
    std::string error;
    // This overload adds only the log line; the other one hands the reason back to the caller.
    if (LoadFile(path, error)) return true;
    Log::Error(error + "; using the built-in defaults");
    return false;
}

bool RemoteConfig::LoadFile(const std::string& path, std::string& error) {
    // Emptied before anything can fail, so each early return below leaves the store empty.
    _values.clear();
    const std::string origin = "Tuning file " + Quote(path);
    std::string text, why;
    if (safefile::ReadRegular(path, kMaxFileBytes, text, why) != safefile::ReadStatus::Ok) {
        error = origin + " cannot be used: " + why;
        return false;
    }
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        std::string what = e.what();
        // The library's messages begin with a bracketed tag such as
        // "[json.exception.parse_error.101] "; only the readable part after it is kept.
        const size_t tag = what.find("] ");
        if (tag != std::string::npos) what = what.substr(tag + 2);
        error = origin + " is not valid JSON: " + safefile::LogSafe(what, 160);
        return false;
    }
    // Tested here as well as in LoadJson so that the reason goes into error and not to the log.
    // Warnings about single keys are still logged by LoadJson.
    if (!parsed.is_object()) {
        error = origin + " is not a JSON object of remote-variable keys";
        return false;
    }
    return LoadJson(parsed, origin);
}

bool RemoteConfig::LoadText(const std::string& text, const std::string& origin) {
    // With exceptions turned off, bad input yields a discarded value instead of a throw.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        // This path never reaches LoadJson, so the old values must be cleared here.
        _values.clear();
        Log::Error(origin + " is not valid JSON; using the built-in defaults");
        return false;
    }
    return LoadJson(parsed, origin);
}

bool RemoteConfig::LoadJson(const nlohmann::json& values, const std::string& origin) {
    _values.clear();
    if (!values.is_object()) {
        Log::Error(origin + " is not a JSON object of remote-variable keys; using the built-in defaults");
        return false;
    }
    // A file of many bad keys is a few lines, not one a key.
    size_t unknown = 0, wrongType = 0;
    std::string firstUnknown, unknownNames;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        // A key without a type prefix is unknown even if it is on the known list, since Convert
        // could not tell its type.
        bool known = HasTypePrefix(key) && (_knownKeys.empty() || _knownKeys.count(key) > 0);
        if (!known) {
            if (unknown == 0) firstUnknown = key;
            // The separator is added from the second name on, and after five names the keys are
            // only counted.
            if (unknown < kKeysNamed) unknownNames += (unknown ? ", " : "") + Quote(key);
            ++unknown;
            continue;
        }
        nlohmann::json converted;
        std::string expected;
        if (!Convert(key, it.value(), converted, expected)) {
            // The count goes up for every misfit, but only the first five log. With eight bad
            // keys, five are named and the summary after the loop reports "3 more".
            if (wrongType++ < kKeysNamed) Log::Warning("Tuning key " + Quote(key) + " ignored: expected " + expected);
            continue;
        }
        _values[key] = std::move(converted);
    }
    if (wrongType > kKeysNamed)
        Log::Warning("Tuning: " + std::to_string(wrongType - kKeysNamed) + " more keys of the wrong type ignored");
    if (unknown == 1) {
        Log::Warning("Tuning key " + Quote(firstUnknown) + " ignored: not a known remote variable");
    } else if (unknown > 1) {
        // Seven unknown keys give a total of 7, five names and " and 2 more".
        std::string more = unknown > kKeysNamed ? " and " + std::to_string(unknown - kKeysNamed) + " more" : "";
        Log::Warning("Tuning: " + std::to_string(unknown) +
                     " keys ignored, not known remote variables: " + unknownNames + more);
    }
    return true;
}

// The pointer leads into _values, so it must not be kept across a load or Clear(). Null covers
// both a missing key and a service that is not ready.
const nlohmann::json* RemoteConfig::Find(const std::string& key) const {
    if (!IsReady()) return nullptr;
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool RemoteConfig::Has(const std::string& key) const { return Find(key) != nullptr; }

bool RemoteConfig::GetBool(const std::string& key, bool defaultValue) const {
    const nlohmann::json* v = Find(key);
    return v && v->is_boolean() ? v->get<bool>() : defaultValue;
}

int RemoteConfig::GetInt(const std::string& key, int defaultValue) const {
    const nlohmann::json* v = Find(key);
    // The cast cannot cut anything off, because Convert lets only integers within int range into
    // the store.
    return v && v->is_number_integer() ? static_cast<int>(v->get<int64_t>()) : defaultValue;
}

double RemoteConfig::GetDouble(const std::string& key, double defaultValue) const {
    // An "I_" key can be read here as well, since any stored number passes the test.
    const nlohmann::json* v = Find(key);
    return v && v->is_number() ? v->get<double>() : defaultValue;
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) const {
    const nlohmann::json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

}  // namespace gp
