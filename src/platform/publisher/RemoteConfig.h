#pragma once
// The publisher's remote-configuration service, local stand-in: typed values by
// key, read from a tuning JSON object ({"B_STAR_SYSTEM": true, "I_RV_COOLDOWN": 60}).
// The key's prefix fixes its type: "B_" bool, "I_" 32-bit whole number,
// "F_" any number, "S_" string. Until the service reports ready every getter
// returns the caller's default, as a device that has not fetched yet would.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace gp {

class RemoteConfig {
public:
    // The remote configuration of the running game; null between games.
    static RemoteConfig* current;

    // isReady: asked by every getter; empty means always ready.
    explicit RemoteConfig(std::function<bool()> isReady = {});
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The keys the game declares. Once set, any other key in a tuning object
    // is reported as unknown and ignored. Without it only the prefix is checked.
    void SetKnownKeys(const std::vector<std::string>& keys);

    // Each Load replaces every value loaded before. Keys of the wrong type get
    // one warning each (the first few; the rest are counted) and unknown keys
    // one warning in all; both are skipped. Returns false (one
    // error in the log, no values kept) when the source is unusable as a whole:
    // unreadable, not JSON, or not a JSON object.
    bool LoadFile(const std::string& path);
    // The same without the log line: error is the one line saying why the
    // file is unusable (missing, not a regular file, too large, not a JSON object).
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& origin = "tuning");
    bool LoadJson(const nlohmann::json& values, const std::string& origin = "tuning");
    void Clear() { _values.clear(); }

    bool IsReady() const { return !_isReady || _isReady(); }
    // Whether a value is delivered for the key now (ready and loaded).
    bool Has(const std::string& key) const;
    size_t Count() const { return _values.size(); }

    bool GetBool(const std::string& key, bool defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    double GetDouble(const std::string& key, double defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

private:
    const nlohmann::json* Find(const std::string& key) const;

    std::function<bool()> _isReady;
    std::unordered_set<std::string> _knownKeys;
    // Values already converted to their key's type: bool, int64 within int range,
    // number, or string.
    std::unordered_map<std::string, nlohmann::json> _values;
};

}  // namespace gp
