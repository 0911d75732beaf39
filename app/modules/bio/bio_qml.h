#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <memory>

namespace tarnel {

class AppContext;
class Bio;

// The biometric copy of the PIN for a screen; made with the entry's name.
class BioQml : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(Bio)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit BioQml(QObject *parent = nullptr);
    ~BioQml() override;

    void classBegin() override;
    void componentComplete() override {}

    [[nodiscard]] QString name() const { return _name; }
    void setName(const QString &name);

    Q_INVOKABLE void init();
    // Started and not awaited; ends in written().
    Q_INVOKABLE void write(const QString &pin);
    // Ends in readFinished() with the PIN (empty when cancelled or nothing stored), or in
    // readFailed(), which the user is not shown.
    Q_INVOKABLE void read();
    // Ends a waiting read without an answer, as when this object goes; a write runs on.
    Q_INVOKABLE void cancelRead();

signals:
    void nameChanged();
    void initialized();
    void written(bool stored);
    void readFinished(const QString &pin);
    void readFailed();

private:
    [[nodiscard]] Bio *bio();

    AppContext *_context = nullptr;
    QString _name;
    // Shared with a running write, which outlives the screen that started it.
    std::shared_ptr<Bio> _bio;
};

} // namespace tarnel
