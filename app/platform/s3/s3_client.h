#pragma once

#include "s3_transport.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QIODevice;
class QNetworkReply;

namespace tarnel::s3 {

// A small client for the Amazon S3 REST API: path-style HTTPS, every request signed with
// Signature Version 4, redirects refused, every request under a deadline and a size limit.
// One operation at a time; each ends with one `finished` signal, delivered from the event loop.
class S3Client final : public QObject
{
    Q_OBJECT

public:
    // The largest object accepted in either direction, and the largest answer read otherwise.
    static constexpr qint64 kMaxObjectBytes = 16 * 1024 * 1024;
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    // Lets only create() construct.
    class Checked
    {
        friend class S3Client;
        Checked() = default;
    };

    // Nothing when the endpoint (used in lower case) is not a valid host name or IPv4 address.
    [[nodiscard]] static std::unique_ptr<S3Client> create(const QString &endpoint,
                                                          const QString &accessKey,
                                                          const QString &secretKey,
                                                          const S3Transport &transport);

    // Asks the bucket for its region, then sends the file's bytes as the object.
    S3Client(Checked, QString host, QString accessKey, QString secretKey,
             const S3Transport &transport);
    // A request still running is dropped without a word; the secret key is wiped.
    ~S3Client() override;
    S3Client(const S3Client &) = delete;
    S3Client &operator=(const S3Client &) = delete;

    void putObjectFromFile(const QString &bucket, const QString &key, const QString &path);
    // Asks the bucket for its region, then streams the object's bytes into `sink`, which must
    // outlive the operation. Nothing is written unless the service answers 200.
    void getObject(const QString &bucket, const QString &key, QIODevice &sink);

signals:
    // `error` is empty on success, else a short code (an S3 error code, "HTTP <status>",
    // "Network", "Timeout", "TooLarge", ...). It never holds a key.
    void finished(const QString &error);

private:
    struct Request
    {
        QByteArray method;
        QString bucket;
        QString key; // empty for a bucket request
        QList<QPair<QByteArray, QByteArray>> query;
        QByteArray region;
        QByteArray body;
        QByteArray payloadHash;
        QList<QPair<QByteArray, QByteArray>> headers; // signed, besides host and x-amz-*
    };
    using Done = std::function<void(const QByteArray &answer)>;

    void withRegion(const QString &bucket, std::function<void(const QByteArray &region)> next);
    void send(const Request &request, QIODevice *sink, Done done);
    void onMetaData();
    void onReadyRead();
    // Reads what has arrived into the sink or the answer; false once the request is aborted.
    bool consume(QNetworkReply &reply);
    void onFinished();
    void abortWith(const QString &error);
    void finish(const QString &error);
    [[nodiscard]] bool begin();

    const QString _host;
    const QString _accessKey;
    QString _secretKey;
    const S3Transport _transport;
    QSslConfiguration _ssl;
    QNetworkAccessManager _manager;
    QTimer _deadline;

    bool _busy = false;
    QPointer<QNetworkReply> _reply;
    QIODevice *_sink = nullptr;
    Done _done;
    QByteArray _answer;
    qint64 _received = 0;
    int _status = 0;
    QString _abortReason;
};

} // namespace tarnel::s3
