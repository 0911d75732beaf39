#include "control_rules_qml.h"

#include "account_name.h"
#include "secret_rule.h"
#include "theme.h"
#include "wipe.h"

namespace tarnel {

namespace {
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}
} // namespace

QString ControlRulesQml::fieldError(const QString &text)
{
    return tarnel::fieldError(text);
}

QString ControlRulesQml::secretError(const QString &text)
{
    QString error = tarnel::fieldError(text);
    if (error.isEmpty()) {
        std::optional<QString> cleaned = cleanSecret(text);
        if (cleaned)
            wipe(*cleaned);
        else
            error = tr("Invalid secret key");
    }
    return error;
}

QString ControlRulesQml::oneLineName(const QString &text)
{
    return tarnel::oneLineName(text);
}

QString ControlRulesQml::leadParagraph(const QString &title, const QColor &titleColor,
                                       const QString &text, const QColor &textColor)
{
    // white-space: pre-wrap keeps the caller's "Title: " space before the text.
    return QStringLiteral("<span style=\"white-space:pre-wrap\"><span style=\"font-weight:700;"
                          "color:%1\">%2</span><span style=\"font-weight:400;color:%3\">%4</span>"
                          "</span>")
        .arg(css(titleColor), title.toHtmlEscaped(), css(textColor), text.toHtmlEscaped());
}

} // namespace tarnel
