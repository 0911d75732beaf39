#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>

namespace tarnel {

struct CloudSettings;

// Where the cloud copy of the backup lives, by name, as the options screen's form holds it.
class CloudSettingsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CloudSettings)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(QString access READ access WRITE setAccess NOTIFY changed)
    Q_PROPERTY(QString secret READ secret WRITE setSecret NOTIFY changed)
    Q_PROPERTY(QString bucket READ bucket WRITE setBucket NOTIFY changed)

public:
    using QObject::QObject;

    // What the form shows of stored settings: the fields in the order it is filled (url, access,
    // bucket, secret) up to the first absent one; those after it stay empty.
    [[nodiscard]] static std::unique_ptr<CloudSettingsQml> shown(const CloudSettings &stored);
    // The settings as typed, every field present.
    [[nodiscard]] CloudSettings record() const;

    [[nodiscard]] QString url() const { return _url; }
    void setUrl(const QString &url);
    [[nodiscard]] QString access() const { return _access; }
    void setAccess(const QString &access);
    [[nodiscard]] QString secret() const { return _secret; }
    void setSecret(const QString &secret);
    [[nodiscard]] QString bucket() const { return _bucket; }
    void setBucket(const QString &bucket);

signals:
    void changed();

private:
    void set(QString &field, const QString &text);

    QString _url;
    QString _access;
    QString _secret;
    QString _bucket;
};

} // namespace tarnel
