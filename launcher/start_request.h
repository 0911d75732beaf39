#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tarnel::launcher {

// What a start asks of the program: to come forward, and maybe to take a file to import or an
// "otpauth://" link. A later start sends it to the running program as one line.
struct StartRequest
{
    enum class Kind {
        Show,   // only come forward
        Import, // value: an absolute path
        Link,   // value: an "otpauth://" or "otpauth-migration://" link
    };
    Kind kind = Kind::Show;
    QString value;

    // The most a value may hold, in UTF-8: more than any real link or path needs.
    static constexpr qsizetype kMaxValueBytes = qsizetype{64} * 1024;
    // The longest line: "import ", the longest value in Base64, "\n".
    static constexpr qsizetype kMaxLineBytes =
        qsizetype{sizeof("import ") - 1} + (kMaxValueBytes + 2) / 3 * 4 + 1;

    // "import <base64>\n", "link <base64>\n" or "show\n". The value travels in Base64, since a
    // path may hold a line break.
    [[nodiscard]] QByteArray line() const;
    // The request of one line without its "\n"; nothing when it is malformed or its value is not
    // one that the sender could have sent.
    [[nodiscard]] static std::optional<StartRequest> fromLine(QByteArrayView line);

    // Whether text names one of our link schemes, in any case.
    [[nodiscard]] static bool hasLinkScheme(const QString &text);
    // Why a link cannot be handed over (too long, not one line of printable text); empty when it
    // can. Never quotes the link: it holds a secret.
    [[nodiscard]] static QString linkProblem(const QString &link);
};

} // namespace tarnel::launcher
