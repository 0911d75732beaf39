#include "issuer_fonts_qml.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace tarnel {

QString IssuerFontsQml::family(const QString &resource)
{
    if (const auto known = _families.constFind(resource); known != _families.constEnd())
        return *known;
    const QResource file(resource);
    QByteArray bytes;
    if (file.isValid() && file.compressionAlgorithm() == QResource::NoCompression) {
        // The resource lives as long as the program; the font database keeps this view of it.
        bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()),
                                        static_cast<qsizetype>(file.size()));
    } else {
        bytes = file.uncompressedData();
    }
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    QString name = families.isEmpty() ? QString() : families.constFirst();
    _families.insert(resource, name);
    return name;
}

} // namespace tarnel
