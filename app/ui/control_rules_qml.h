#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace tarnel {

// The logic of the shared controls that is not drawing.
class ControlRulesQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ControlRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    // The message a form field shows under itself, or the empty text when it is valid.
    Q_INVOKABLE static QString fieldError(const QString &text);
    // The same for an account's secret, which must also give a working code.
    Q_INVOKABLE static QString secretError(const QString &text);
    // A name field's text on one line in written order (oneLineName), as it will be stored.
    Q_INVOKABLE static QString oneLineName(const QString &text);
    // One paragraph of rich text: a bold lead-in, then the text, each in its colour.
    Q_INVOKABLE static QString leadParagraph(const QString &title, const QColor &titleColor,
                                             const QString &text, const QColor &textColor);
};

} // namespace tarnel
