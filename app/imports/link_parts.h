#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace tarnel {

// A link "scheme://host/path?query#fragment" cut into its parts, still percent-encoded. Nothing
// when the text is no such link: no "://", an empty scheme, a control character, or a "%" that
// two hexadecimal digits do not follow. Spaces and letters beyond ASCII are taken as they stand,
// as hand-made codes carry them.
struct LinkParts
{
    QStringView scheme;
    QStringView host;
    QStringView path; // without its leading "/"
    QStringView query;
};
[[nodiscard]] std::optional<LinkParts> splitLink(QStringView text);

// How a part's "+" reads: a path keeps it, a form's value ("a+b=c") means a space by it.
enum class Plus { Kept, Space };

// The bytes a part of a checked link stands for.
[[nodiscard]] QByteArray percentDecoded(QStringView part, Plus plus);
// The same read as UTF-8, a malformed sequence as U+FFFD.
[[nodiscard]] QString percentDecodedText(QStringView part, Plus plus);

// The still encoded value of the first parameter of the query that the name (case aside) names;
// nothing when no parameter has that name.
[[nodiscard]] std::optional<QStringView> queryValue(QStringView query, QStringView name);

} // namespace tarnel
