#include "s3_client.h"

#include "http_date.h"
#include "regular_file.h"
#include "s3_region.h"
#include "s3_rules.h"
#include "s3_xml.h"
#include "sigv4.h"
#include "wipe.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

namespace tarnel::s3 {

namespace {

QByteArray amzNow()
{
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

quint16 defaultPort(bool tls)
{
    return tls ? 443 : 80;
}

} // namespace

std::unique_ptr<S3Client> S3Client::create(const QString &endpoint, const QString &accessKey,
                                           const QString &secretKey, const S3Transport &transport)
{
    auto parsed = parseEndpoint(endpoint);
    if (!parsed)
        return nullptr;
    return std::make_unique<S3Client>(Checked(), std::move(*parsed), accessKey, secretKey,
                                      transport);
}

S3Client::S3Client(Checked, Endpoint endpoint, QString accessKey, const QString &secretKey,
                   S3Transport transport)
    : _endpoint(std::move(endpoint)), _host(_endpoint.host), _accessKey(std::move(accessKey)),
      // A buffer of its own, so that wiping it at the end reaches every byte this client used.
      _secretKey(secretKey.constData(), secretKey.size()), _transport(std::move(transport)),
      _ssl(QSslConfiguration::defaultConfiguration())
{
    _ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!_transport.extraCaPem.isEmpty())
        _ssl.addCaCertificates(QSslCertificate::fromData(_transport.extraCaPem, QSsl::Pem));
    // This manager is this client's alone, so its connections never carry another
    // configuration's trust.
    _manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    _deadline.setSingleShot(true);
    connect(&_deadline, &QTimer::timeout, this, [this] { abortWith(QStringLiteral("Timeout")); });
    _headerDeadline.setSingleShot(true);
    connect(&_headerDeadline, &QTimer::timeout, this,
            [this] { abortWith(QStringLiteral("Timeout")); });
}

bool S3Client::begin()
{
    if (_busy) {
        QMetaObject::invokeMethod(
            this, [this] { emit finished(QStringLiteral("Busy")); }, Qt::QueuedConnection);
        return false;
    }
    _busy = true;
    _host = _endpoint.host;
    _etag.clear();
    return true;
}

void S3Client::putObjectFromFile(const QString &bucket, const QString &key, const QString &path,
                                 bool onlyIfAbsent)
{
    if (!begin())
        return;
    if (!isValidBucketName(bucket))
        return finish(QStringLiteral("InvalidBucketName"));
    FileRead file = readRegularFile(path, kMaxObjectBytes);
    if (!file.read())
        return finish(QStringLiteral("FileUnreadable"));
    QByteArray body = std::move(file.bytes);

    withRegion(bucket, [this, bucket, key, onlyIfAbsent,
                        body = std::move(body)](const QByteArray &region) {
        const QByteArray md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64();
        Request put{"PUT",
                    bucket,
                    key,
                    {},
                    region,
                    body,
                    sha256Hex(body),
                    {{"Content-MD5", md5}, {"Content-Type", "application/octet-stream"}}};
        if (onlyIfAbsent)
            put.headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
        sendInRegion(std::move(put), nullptr, false,
                     [this](const Answer &answer) { finishAnswered(answer); });
    });
}

void S3Client::getObject(const QString &bucket, const QString &key, QIODevice &sink)
{
    if (!begin())
        return;
    if (!isValidBucketName(bucket))
        return finish(QStringLiteral("InvalidBucketName"));
    withRegion(bucket, [this, bucket, key, sink = &sink](const QByteArray &region) {
        sendInRegion({"GET", bucket, key, {}, region, {}, kUnsignedPayload, {}}, sink, false,
                     [this](const Answer &answer) { finishAnswered(answer); });
    });
}

void S3Client::headObject(const QString &bucket, const QString &key)
{
    if (!begin())
        return;
    if (!isValidBucketName(bucket))
        return finish(QStringLiteral("InvalidBucketName"));
    withRegion(bucket, [this, bucket, key](const QByteArray &region) {
        headIn({"HEAD", bucket, key, {}, region, {}, sha256Hex({}), {}}, false);
    });
}

void S3Client::headIn(Request head, bool probed)
{
    const Request sent = head;
    sendInRegion(sent, nullptr, probed,
                 [this, head = std::move(head), probed](const Answer &answer) {
                     if (answer.status == 404)
                         return finish(QStringLiteral("NoSuchKey"));
                     if (answer.status == 403)
                         return finish(QStringLiteral("AccessDenied"));
                     if (answer.status == 400 && !probed)
                         return probeRegion(head);
                     finishAnswered(answer);
                 });
}

void S3Client::probeRegion(const Request &head)
{
    const Request probe{"GET",       head.bucket, head.key,         {},
                        head.region, {},          kUnsignedPayload, {{"Range", "bytes=0-0"}}};
    send(probe, nullptr, [this, head](const Answer &answer) {
        const auto corrected =
            regionCorrection({answer.status, answer.body, answer.bucketRegion}, _host, head.region);
        if (!corrected)
            return finish(QStringLiteral("HTTP 400"));
        if (!corrected->host.isEmpty())
            _host = corrected->host;
        _place = Place{head.bucket, corrected->region, _host};
        Request again = head;
        again.region = corrected->region;
        headIn(std::move(again), true);
    });
}

void S3Client::copyObject(const QString &bucket, const QString &sourceKey, const QString &targetKey,
                          const QByteArray &sourceEtag)
{
    if (!begin())
        return;
    if (!isValidBucketName(bucket))
        return finish(QStringLiteral("InvalidBucketName"));
    QList<QPair<QByteArray, QByteArray>> headers{
        {"x-amz-copy-source", uriEncode('/' + bucket.toUtf8() + '/' + sourceKey.toUtf8(), true)}};
    if (!sourceEtag.isEmpty())
        headers.append({"x-amz-copy-source-if-match", sourceEtag});
    withRegion(bucket, [this, bucket, targetKey, headers](const QByteArray &region) {
        sendInRegion({"PUT", bucket, targetKey, {}, region, {}, sha256Hex({}), headers}, nullptr,
                     false, [this](const Answer &answer) {
                         if (answer.status != 200)
                             return finishRefused(answer);
                         // A copy that fails once begun still answers 200, with an error
                         // document for its body.
                         const auto code = errorCode(answer.body);
                         finish(code ? *code : QString());
                     });
    });
}

void S3Client::withRegion(const QString &bucket, std::function<void(const QByteArray &)> then)
{
    if (_place && _place->bucket == bucket) {
        _host = _place->host;
        return then(_place->region);
    }
    std::function<void(const QByteArray &)> next =
        [this, bucket, then = std::move(then)](const QByteArray &region) {
            _place = Place{bucket, region, _host};
            then(region);
        };
    const HostRegion hint = regionOfHost(_host);
    if (hint.named)
        return next(*hint.named);
    Request location{"GET", bucket, {}, {{"location", {}}}, hint.fallback, {}, sha256Hex({}), {}};
    send(location, nullptr,
         [this, next = std::move(next), fallback = hint.fallback](const Answer &answer) {
             if (answer.status == 200) {
                 const auto region = regionOfLocation(answer.body, fallback);
                 if (!region)
                     return finish(QStringLiteral("BadLocation"));
                 return next(*region);
             }
             // Refused for its region: the refusal names the bucket's.
             if (const auto corrected = regionCorrection(
                     {answer.status, answer.body, answer.bucketRegion}, _host, fallback)) {
                 if (!corrected->host.isEmpty())
                     _host = corrected->host;
                 return next(corrected->region);
             }
             // A service without the location request, or a key limited to objects: the object
             // request's own refusal will name the region if the fallback is wrong.
             const auto error = errorDocument(answer.body);
             if (answer.status == 501 ||
                 (answer.status == 403 && error && error->code == u"AccessDenied"))
                 return next(fallback);
             finishRefused(answer);
         });
}

void S3Client::sendInRegion(Request request, QIODevice *sink, bool retried, Done settle)
{
    const Request sent = request;
    send(sent, sink,
         [this, request = std::move(request), sink, retried,
          settle = std::move(settle)](const Answer &answer) {
             const auto corrected =
                 answer.status == 200 || retried
                     ? std::nullopt
                     : regionCorrection({answer.status, answer.body, answer.bucketRegion}, _host,
                                        request.region);
             if (!corrected)
                 return settle(answer);
             if (!corrected->host.isEmpty())
                 _host = corrected->host;
             _place = Place{request.bucket, corrected->region, _host};
             Request again = request;
             again.region = corrected->region;
             sendInRegion(std::move(again), sink, true, settle);
         });
}

void S3Client::finishAnswered(const Answer &answer)
{
    if (answer.status != 200)
        return finishRefused(answer);
    _etag = answer.etag;
    finish(QString());
}

void S3Client::finishRefused(const Answer &answer)
{
    const auto code = errorCode(answer.body);
    finish(code ? *code : QStringLiteral("HTTP %1").arg(answer.status));
}

void S3Client::send(const Request &request, QIODevice *sink, Done done)
{
    // The transport's port serves tests, and only where the endpoint names none.
    const bool typedHost = _host == _endpoint.host;
    const quint16 port =
        typedHost ? _endpoint.port.value_or(_transport.port.value_or(defaultPort(_endpoint.tls)))
                  : defaultPort(_endpoint.tls);
    const bool usualPort = port == defaultPort(_endpoint.tls);
    QByteArray hostHeader = _host.contains(u':') ? '[' + _host.toLatin1() + ']' : _host.toLatin1();
    if (!usualPort)
        hostHeader += ':' + QByteArray::number(port);
    QByteArray path = '/' + request.bucket.toLatin1();
    if (!request.key.isEmpty())
        path += '/' + uriEncode(request.key.toUtf8(), false);
    QByteArrayList query;
    for (const auto &[name, value] : request.query)
        query.append(value.isEmpty() ? name : name + '=' + value);

    QUrl url;
    url.setScheme(_endpoint.tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(_host);
    if (!usualPort)
        url.setPort(port);
    url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(query.join('&')));
    if (!url.isValid())
        return finish(QStringLiteral("BadEndpoint"));

    const QByteArray date = amzNow();
    SigV4Request signing{request.method, path, request.query, request.headers, request.payloadHash};
    signing.headers +=
        {{"Host", hostHeader}, {"x-amz-content-sha256", request.payloadHash}, {"x-amz-date", date}};

    QNetworkRequest network(url);
    network.setSslConfiguration(_ssl);
    network.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    network.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    network.setTransferTimeout(static_cast<int>(_transport.timeout.count()));
    network.setRawHeader("User-Agent", "TarnelAuth/0.1");
    // The object's bytes exactly as stored; no transparent decompression.
    network.setRawHeader("Accept-Encoding", "identity");
    // Host too: what is signed is what is sent.
    for (const auto &[name, value] : signing.headers)
        network.setRawHeader(name, value);
    network.setRawHeader("Authorization", authorization(signing, {date, request.region, "s3"},
                                                        _accessKey, _secretKey));
    if (request.method == "PUT")
        network.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());

    _answer.clear();
    _received = 0;
    _status = 0;
    _abortReason.clear();
    _head = request.method == "HEAD";
    _sink = sink;
    _done = std::move(done);
    // Qt reads no body after a HEAD only when it sends the HEAD itself.
    _reply = _head ? _manager.head(network)
                   : _manager.sendCustomRequest(network, request.method, request.body);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &S3Client::onMetaData);
    connect(_reply, &QNetworkReply::readyRead, this, &S3Client::onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &S3Client::onFinished);
    _deadline.start(_transport.timeout);
    _headerDeadline.start(std::min(_transport.headerTimeout, _transport.timeout));
}

void S3Client::onMetaData()
{
    _headerDeadline.stop();
    _status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (const auto date = httpDateMSecs(_reply->rawHeader("Date")))
        emit serverClockOffset(clockOffsetSeconds(*date, QDateTime::currentMSecsSinceEpoch()));
    if (_head || !_reply)
        return;
    const qint64 limit = (_status == 200 && _sink) ? kMaxObjectBytes : kMaxAnswerBytes;
    const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limit)
        abortWith(QStringLiteral("TooLarge"));
}

void S3Client::onReadyRead()
{
    if (_reply)
        consume(*_reply);
}

bool S3Client::consume(QNetworkReply &reply)
{
    if (!_abortReason.isEmpty())
        return false;
    const bool toSink = _status == 200 && _sink;
    const qint64 limit = toSink ? kMaxObjectBytes : kMaxAnswerBytes;
    while (reply.bytesAvailable() > 0) {
        const QByteArray chunk = reply.read(qint64{64} * 1024);
        _received += chunk.size();
        if (_received > limit) {
            abortWith(QStringLiteral("TooLarge"));
            return false;
        }
        if (!toSink) {
            _answer += chunk;
        } else if (_sink->write(chunk) != chunk.size()) {
            abortWith(QStringLiteral("WriteFailed"));
            return false;
        }
    }
    return true;
}

S3Client::~S3Client()
{
    _deadline.stop();
    _headerDeadline.stop();
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
    }
    wipe(_secretKey);
}

void S3Client::abortWith(const QString &error)
{
    if (!_reply || !_abortReason.isEmpty())
        return;
    _abortReason = error;
    _reply->abort(); // finished follows at once, where the reason is reported
}

void S3Client::onFinished()
{
    _deadline.stop();
    _headerDeadline.stop();
    QNetworkReply *const reply = _reply;
    if (reply == nullptr)
        return;
    reply->deleteLater();
    _status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool complete = consume(*reply);
    _reply = nullptr;
    if (!complete || !_abortReason.isEmpty())
        return finish(_abortReason);
    if (_status == 0)
        return finish(QStringLiteral("Network"));
    // A body cut short by the server is a failure, not a shorter object.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (_status == 200 && !_head &&
        (reply->error() != QNetworkReply::NoError ||
         (length.isValid() && length.toLongLong() != _received)))
        return finish(QStringLiteral("Network"));
    const Done done = std::move(_done);
    done({_status, _answer, reply->rawHeader("x-amz-bucket-region"), reply->rawHeader("ETag")});
}

void S3Client::finish(const QString &error)
{
    _busy = false;
    _done = nullptr;
    _sink = nullptr;
    QMetaObject::invokeMethod(
        this, [this, error] { emit finished(error); }, Qt::QueuedConnection);
}

} // namespace tarnel::s3
