#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace tarnel {

// The issuer icon fonts, each opened when a card first asks for it. They are read in place from
// the program's resources: a font loaded by its file name is first copied whole onto the heap
// (1.3 MB for the community icons).
class IssuerFontsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IssuerFonts)
    QML_SINGLETON

public:
    using QObject::QObject;

    // The family of the font bundled at a resource path; empty when it cannot be opened.
    Q_INVOKABLE QString family(const QString &resource);

private:
    QHash<QString, QString> _families;
};

} // namespace tarnel
