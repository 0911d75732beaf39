#include "stored_json.h"

namespace tarnel {

bool jsonNestingWithin(QByteArrayView bytes, int maxDepth)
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
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

nlohmann::ordered_json parseStoredJson(const QByteArray &bytes)
{
    if (!jsonNestingWithin(bytes, kMaxStoredJsonDepth))
        return nlohmann::ordered_json::value_t::discarded;
    // The parser refuses bytes that are not UTF-8.
    return nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

} // namespace tarnel
