/*
 * Turns the bytes of a store file into a checked JSON document and converts single values between
 * JSON and C++ types. Reading goes through ParseDocument, which either returns a document with the
 * right header or gives a reason fit for a log line; the To functions then take values out and
 * return nullopt for one that does not fit. Writing builds an ordered Document with AppendMember
 * and FromDouble and turns it into text with Dump. The functions share no mutable state, so they
 * need no set-up.
 */
#include "platform/storage/StoreJson.h"

#include <cmath>
#include <limits>

#include "platform/storage/SafeFile.h"

namespace gp::storejson {

using nlohmann::json;

std::optional<json> ParseDocument(const std::string& bytes, const std::string& format, std::string& reason) {
    if (bytes.empty()) {
        reason = "the file is empty";
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(bytes);
    } catch (const json::parse_error& e) {
        // The library's message carries the line and column; drop its "[json.exception…] " tag.
        std::string what = e.what();
        const size_t tag = what.find("] ");
        if (tag != std::string::npos) what = what.substr(tag + 2);
        // It quotes what it read last, which can be any length and any byte.
        reason = "not valid JSON: " + safefile::LogSafe(what, 160);
        return std::nullopt;
    } catch (const std::exception& e) {
        // Not every failure is a parse_error: a number too large for a double, such as 1e999, is
        // thrown as out_of_range.
        reason = "not readable as JSON: " + safefile::LogSafe(e.what(), 160);
        return std::nullopt;
    }
    if (!doc.is_object()) {
        reason = "the top level is " + KindOf(doc) + ", not an object";
        return std::nullopt;
    }
    const auto f = doc.find("format");
    if (f == doc.end() || !f->is_string() || f->get<std::string>() != format) {
        reason = "\"format\" is not \"" + format + "\"";
        return std::nullopt;
    }
    const auto v = doc.find("version");
    // ToInt64 refuses fractions and strings, so 1.0 and "1" both count as no version.
    const std::optional<int64_t> version = v == doc.end() ? std::nullopt : ToInt64(*v);
    if (!version) {
        reason = "\"version\" is missing or not a whole number";
        return std::nullopt;
    }
    // Newer and older versions are both refused; they are told apart only so that the log can say
    // which it was.
    if (*version > kVersion) {
        reason = "written by a newer game (version " + std::to_string(*version) + ")";
        return std::nullopt;
    }
    if (*version < kVersion) {
        reason = "unknown version " + std::to_string(*version);
        return std::nullopt;
    }
    return doc;
}

// Skipping the search means a repeated key would appear twice in the output. object must already
// be a JSON object, or get_ref throws.
void AppendMember(Document& object, const std::string& key, Document value) {
    // The ordered object's own insert searches every member first; callers
    // that add unique keys go straight to the end.
    auto& members = object.get_ref<Document::object_t&>();
    members.Container::emplace_back(key, std::move(value));
}

// Indents by two spaces and leaves non-ASCII characters unescaped.
std::string Dump(const Document& doc) { return doc.dump(2, ' ', false, Document::error_handler_t::replace) + "\n"; }

// Goes through int64_t so that the range is checked before narrowing: 2147483648 gives nullopt
// instead of wrapping to a negative number.
std::optional<int32_t> ToInt32(const json& v) {
    const std::optional<int64_t> n = ToInt64(v);
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*n);
}

std::optional<int64_t> ToInt64(const json& v) {
    // is_number_integer is also true for unsigned values, and the parser stores non-negative
    // numbers as unsigned. Without the second test a value above the int64_t maximum would be
    // converted here, before the range check below.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    return std::nullopt;
}

// Integers are accepted too, so a double saved as 5 reads back as 5.0; beyond 2^53 an integer may
// be rounded.
std::optional<double> ToDouble(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

Document FromDouble(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    return d;
}

std::string KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a fraction";
        default: return "something else";
    }
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. "=" gives -1 as well, so padding in the wrong place is rejected like
// any foreign character.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64Encode(const std::vector<uint8_t>& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    // Three bytes form 24 bits, cut into four 6-bit indexes: 77, 97, 110 becomes 19, 22, 5, 46, or
    // "TWFu". Writing the test as i + 2 avoids the unsigned underflow that size() - 2 would have
    // on short input.
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = data.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits: 77 alone gives "TQ==", and 77, 97 gives "TWE=".
        uint32_t n = uint32_t(data[i]) << 16;
        if (rest == 2) n |= uint32_t(data[i + 1]) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Empty text decodes to an empty vector, not to nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Padding is recognised only at the end of the last group; elsewhere "=" reaches Sextet
        // and fails the decode.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            int s = 0;
            if (k < 4 - pad) {
                s = Sextet(text[i + k]);
                if (s < 0) return std::nullopt;
            }
            n = (n << 6) | uint32_t(s);
        }
        // Padded positions added zero bits, so their bytes are left out: "TQ==" has pad 2 and
        // yields just 77.
        out.push_back(uint8_t(n >> 16));
        if (pad < 2) out.push_back(uint8_t(n >> 8));
        if (pad < 1) out.push_back(uint8_t(n));
    }
    return out;
}

}  // namespace gp::storejson
