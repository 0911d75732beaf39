#pragma once

#include "s3_endpoint.h"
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
#include <optional>

class QIODevice;
class QNetworkReply;

namespace tarnel::s3 {

// A small client for the Amazon S3 REST API: path-style HTTPS (plain HTTP to loopback only),
// every request signed with Signature Version 4 in the bucket's region, which it finds out;
// redirects refused (AWS's own regional redirect aside), every request under deadlines and a size
// limit. One operation at a time; each ends with one `finished` signal, delivered from the event
// loop.
class S3Client final : public QObject
{
    Q_OBJECT

public:
    // The largest object accepted in either direction, and the largest answer read otherwise.
    static constexpr qint64 kMaxObjectBytes = qint64{16} * 1024 * 1024;
    static constexpr qint64 kMaxAnswerBytes = qint64{64} * 1024;

    // Lets only create() construct.
    class Checked
    {
        friend class S3Client;
        Checked() = default;
    };

    // Nothing when the endpoint (used in lower case) is not one parseEndpoint takes.
    [[nodiscard]] static std::unique_ptr<S3Client> create(const QString &endpoint,
                                                          const QString &accessKey,
                                                          const QString &secretKey,
                                                          const S3Transport &transport);

    S3Client(Checked, Endpoint endpoint, QString accessKey, const QString &secretKey,
             S3Transport transport);
    // A request still running is dropped without a word; the secret key is wiped.
    ~S3Client() override;
    S3Client(const S3Client &) = delete;
    S3Client &operator=(const S3Client &) = delete;

    // Finds the bucket's region, then sends the file's bytes as the object; when only if absent,
    // the service is asked to refuse it (PreconditionFailed) over an object already there.
    void putObjectFromFile(const QString &bucket, const QString &key, const QString &path,
                           bool onlyIfAbsent = false);
    // Finds the bucket's region, then streams the object's bytes into `sink`, which must
    // outlive the operation. Nothing is written unless the service answers 200.
    void getObject(const QString &bucket, const QString &key, QIODevice &sink);
    // Finds the bucket's region, then asks whether the object is there: "NoSuchKey" when it is
    // not, "AccessDenied" when the service will not say (AWS answers so for a missing object to
    // a key that may not list the bucket, and for a wrong key: an answer without a body tells
    // neither apart).
    void headObject(const QString &bucket, const QString &key);
    // Finds the bucket's region, then has the service copy an object of the bucket to another
    // key of it; with a source ETag, only while the source still has it.
    void copyObject(const QString &bucket, const QString &sourceKey, const QString &targetKey,
                    const QByteArray &sourceEtag);
    // The ETag of the object as the last head, get or put that ended well saw it; empty when
    // the answer had none.
    [[nodiscard]] const QByteArray &etag() const { return _etag; }

signals:
    // `error` is empty on success, else a short code (an S3 error code, "HTTP <status>",
    // "Network", "Timeout", "TooLarge", ...). It never holds a key.
    void finished(const QString &error);
    // How far the service's clock is ahead of ours, in seconds (behind when negative), from the
    // Date header of an answer; told for every answer that has one, as its headers arrive.
    void serverClockOffset(qint64 seconds);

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
    // A complete answer, whatever its status; failures before it end the operation.
    struct Answer
    {
        int status = 0;
        QByteArray body; // empty when it went to the sink
        QByteArray bucketRegion;
        QByteArray etag;
    };
    using Done = std::function<void(const Answer &answer)>;
    // Where a bucket was found, kept for the operations that follow on this client.
    struct Place
    {
        QString bucket;
        QByteArray region;
        QString host;
    };

    void withRegion(const QString &bucket, std::function<void(const QByteArray &region)> then);
    // Sends `request`; an answer that names another region is retried there once. `settle`
    // reads the last answer.
    void sendInRegion(Request request, QIODevice *sink, bool retried, Done settle);
    void send(const Request &request, QIODevice *sink, Done done);
    // Sends a HEAD; `probed` once the region was asked of a request whose answer has a body.
    void headIn(Request head, bool probed);
    // A refusal without a body cannot name the bucket's region: a one-byte read of the object
    // is refused with one that does, and the HEAD goes again where it names.
    void probeRegion(const Request &head);
    // A 200 ends the operation well and keeps the answer's ETag; anything else is refused.
    void finishAnswered(const Answer &answer);
    void finishRefused(const Answer &answer);
    void onMetaData();
    void onReadyRead();
    // Reads what has arrived into the sink or the answer; false once the request is aborted.
    bool consume(QNetworkReply &reply);
    void onFinished();
    void abortWith(const QString &error);
    void finish(const QString &error);
    [[nodiscard]] bool begin();

    const Endpoint _endpoint;
    QString _host; // the endpoint's, unless AWS sent this operation to a regional host
    std::optional<Place> _place;
    const QString _accessKey;
    QString _secretKey;
    const S3Transport _transport;
    QSslConfiguration _ssl;
    QNetworkAccessManager _manager;
    QTimer _deadline;
    QTimer _headerDeadline;

    bool _busy = false;
    QPointer<QNetworkReply> _reply;
    QIODevice *_sink = nullptr;
    Done _done;
    QByteArray _answer;
    qint64 _received = 0;
    int _status = 0;
    bool _head = false; // the answer has no body, whatever its length says
    QString _abortReason;
    QByteArray _etag;
};

} // namespace tarnel::s3
