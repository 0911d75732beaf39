#include "s3_client.h"

#include "modules/crypto/wipe.h"
#include "s3_rules.h"
#include "s3_xml.h"
#include "sigv4.h"
#include "store/regular_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QUrl>

namespace tarnel::s3 {

namespace {

constexpr char kDefaultRegion[] = "us-east-1";

QByteArray amzNow()
{
    return QDateTime::currentDateTimeUtc()
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

// The region name goes into the signature's scope: only what a region name can look like.
std::optional<QByteArray> regionFrom(const QString &constraint)
{
    if (constraint.isEmpty())
        return QByteArray(kDefaultRegion);
    if (constraint == u"EU") // the old name of eu-west-1
        return QByteArray("eu-west-1");
    static const QRegularExpression shape(QStringLiteral("^[a-z0-9-]{1,64}$"));
    if (!shape.match(constraint).hasMatch())
        return std::nullopt;
    return constraint.toLatin1();
}

} // namespace

std::unique_ptr<S3Client> S3Client::create(const QString &endpoint, const QString &accessKey,
                                           const QString &secretKey, const S3Transport &transport)
{
    const QString host = endpoint.toLower();
    if (!isValidEndpoint(host))
        return nullptr;
    return std::make_unique<S3Client>(Checked(), host, accessKey, secretKey, transport);
}

S3Client::S3Client(Checked, QString host, QString accessKey, QString secretKey,
                   const S3Transport &transport)
    : _host(std::move(host)), _accessKey(std::move(accessKey)),
      // A buffer of its own, so that wiping it at the end reaches every byte this client used.
      _secretKey(secretKey.constData(), secretKey.size()), _transport(transport),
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
}

bool S3Client::begin()
{
    if (_busy) {
        QMetaObject::invokeMethod(
            this, [this] { emit finished(QStringLiteral("Busy")); }, Qt::QueuedConnection);
        return false;
    }
    _busy = true;
    return true;
}

void S3Client::putObjectFromFile(const QString &bucket, const QString &key, const QString &path)
{
    if (!begin())
        return;
    if (!isValidBucketName(bucket))
        return finish(QStringLiteral("InvalidBucketName"));
    FileRead file = readRegularFile(path, kMaxObjectBytes);
    if (!file.read())
        return finish(QStringLiteral("FileUnreadable"));
    QByteArray body = std::move(file.bytes);

    withRegion(bucket, [this, bucket, key, body = std::move(body)](const QByteArray &region) {
        const QByteArray md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64();
        Request put{"PUT",
                    bucket,
                    key,
                    {},
                    region,
                    body,
                    sha256Hex(body),
                    {{"Content-MD5", md5}, {"Content-Type", "application/octet-stream"}}};
        send(put, nullptr, [this](const QByteArray &) { finish(QString()); });
    });
}

void S3Client::getObject(const QString &bucket, const QString &key, QIODevice &sink)
{
    if (!begin())
        return;
    if (!isValidBucketName(bucket))
        return finish(QStringLiteral("InvalidBucketName"));
    withRegion(bucket, [this, bucket, key, sink = &sink](const QByteArray &region) {
        Request get{"GET", bucket, key, {}, region, {}, kUnsignedPayload, {}};
        send(get, sink, [this](const QByteArray &) { finish(QString()); });
    });
}

void S3Client::withRegion(const QString &bucket, std::function<void(const QByteArray &)> next)
{
    Request location{"GET", bucket, {}, {{"location", {}}}, kDefaultRegion, {}, sha256Hex({}), {}};
    send(location, nullptr, [this, next = std::move(next)](const QByteArray &answer) {
        const auto constraint = locationConstraint(answer);
        const auto region = constraint ? regionFrom(*constraint) : std::nullopt;
        if (!region)
            return finish(QStringLiteral("BadLocation"));
        next(*region);
    });
}

void S3Client::send(const Request &request, QIODevice *sink, Done done)
{
    const bool defaultPort = _transport.port == 443;
    const QByteArray hostHeader =
        defaultPort ? _host.toLatin1()
                    : _host.toLatin1() + ':' + QByteArray::number(_transport.port);
    QByteArray path = '/' + request.bucket.toLatin1();
    if (!request.key.isEmpty())
        path += '/' + uriEncode(request.key.toUtf8(), false);
    QByteArrayList query;
    for (const auto &[name, value] : request.query)
        query.append(value.isEmpty() ? name : name + '=' + value);

    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(_host);
    if (!defaultPort)
        url.setPort(_transport.port);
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
    for (const auto &[name, value] : signing.headers) {
        if (name != "Host")
            network.setRawHeader(name, value);
    }
    network.setRawHeader("Authorization", authorization(signing, {date, request.region, "s3"},
                                                        _accessKey, _secretKey));
    if (request.method == "PUT")
        network.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());

    _answer.clear();
    _received = 0;
    _status = 0;
    _abortReason.clear();
    _sink = sink;
    _done = std::move(done);
    _reply = _manager.sendCustomRequest(network, request.method, request.body);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &S3Client::onMetaData);
    connect(_reply, &QNetworkReply::readyRead, this, &S3Client::onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &S3Client::onFinished);
    _deadline.start(_transport.timeout);
}

void S3Client::onMetaData()
{
    _status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
        const QByteArray chunk = reply.read(64 * 1024);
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
    if (_status != 200) {
        const auto code = errorCode(_answer);
        return finish(code ? *code : QStringLiteral("HTTP %1").arg(_status));
    }
    // A body cut short by the server is a failure, not a shorter object.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reply->error() != QNetworkReply::NoError ||
        (length.isValid() && length.toLongLong() != _received))
        return finish(QStringLiteral("Network"));
    const Done done = std::move(_done);
    done(_answer);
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
