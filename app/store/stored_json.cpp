#include "stored_json.h"

namespace tarnel {

namespace {

bool nestedWithinLimit(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxStoredJsonDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

nlohmann::ordered_json parseStoredJson(const QByteArray &bytes)
{
    if (!nestedWithinLimit(bytes))
        return nlohmann::ordered_json::value_t::discarded;
    // The parser refuses bytes that are not UTF-8.
    return nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

} // namespace tarnel
