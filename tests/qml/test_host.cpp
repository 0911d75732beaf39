#include "test_host.h"

#include "app_context.h"
#include "cloud_backup.h"
#include "export_file.h"
#include "main.h"
#include "qml_context.h"
#include "qr_picture.h"
#include "s3_gate.h"
#include "secret_clipboard.h"
#include "test_types.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fake reader's answer named by a test; nothing for "wait".
std::optional<tarnel::Verification> verification(const QString &answer)
{
    using tarnel::Verification;
    if (answer == QLatin1String("wait"))
        return std::nullopt;
    return answer == QLatin1String("confirmed") ? Verification::Confirmed
           : answer == QLatin1String("cancel")  ? Verification::UserCancel
           : answer == QLatin1String("nomatch") ? Verification::NoMatch
                                                : Verification::Failed;
}

void writeFile(const QString &path, const QString &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content.toUtf8());
}

} // namespace

TestHost::TestHost(QQmlEngine &engine) : QObject(&engine), _engine(engine)
{
    // The servers that the ctest fixture started, if any.
    const QString state = qEnvironmentVariable("TARNEL_S3_STATE");
    if (!state.isEmpty()) {
        // Through a relay, which a test may hold to catch a transfer half way.
        _s3Gate =
            new S3Gate(readFile(state + QStringLiteral("/s3.port")).trimmed().toUShort(), this);
        _fakes.s3.port = _s3Gate->port();
        _fakes.s3.extraCaPem = readFile(state + QStringLiteral("/cert.pem"));
        _s3Endpoint = QStringLiteral("127.0.0.1");
    }
    // The screens copy codes to the offscreen platform's real clipboard, which the tests read.
    tarnel::PlatformServices services = _fakes.services();
    services.clipboard = std::make_shared<tarnel::SecretClipboard>();
    tarnel::install(engine, std::move(services));
}

double TestHost::clockMicros() const
{
    return static_cast<double>(_fakes.clock->nowMicros());
}

void TestHost::setClockMicros(double micros)
{
    _fakes.clock->set(static_cast<qint64>(micros));
}

QStringList TestHost::notices() const
{
    return _fakes.notifier->notices;
}

bool TestHost::dark() const
{
    return _fakes.appearance->dark();
}

void TestHost::setDark(bool dark)
{
    _fakes.appearance->setDark(dark);
}

void TestHost::advanceClock(double milliseconds)
{
    _fakes.clock->advance(static_cast<qint64>(milliseconds * 1000));
    const int notify = qmlTypeId("App", 1, 0, "Notify");
    if (QObject *queue = _engine.singletonInstance<QObject *>(notify))
        QMetaObject::invokeMethod(queue, "refresh");
}

void TestHost::runQueued()
{
    QCoreApplication::sendPostedEvents();
}

QString TestHost::storedPin() const
{
    return _fakes.secureStorage->entries.value(QStringLiteral("tarnel-auth-default"));
}

void TestHost::setStoredPin(const QString &pin)
{
    _fakes.secureStorage->entries.insert(QStringLiteral("tarnel-auth-default"), pin);
}

QStringList TestHost::bioPrompts() const
{
    return _fakes.biometrics->prompts;
}

void TestHost::queueVerification(const QString &answer)
{
    _fakes.biometrics->results.push_back(verification(answer));
}

void TestHost::answerVerification(const QString &answer)
{
    if (const auto result = verification(answer))
        _fakes.biometrics->finish(*result);
}

bool TestHost::verificationWaiting() const
{
    return _fakes.biometrics->waiting();
}

QString TestHost::settingsFile() const
{
    return QString::fromUtf8(readFile(_fakes.folder.filePath(QStringLiteral("tarnel-auth"))));
}

QString TestHost::backupFile() const
{
    return QString::fromUtf8(
        readFile(_fakes.folder.filePath(QStringLiteral("tarnel-auth.backup"))));
}

QString TestHost::cloudEtagFile() const
{
    return QString::fromUtf8(
        readFile(_fakes.folder.filePath(QLatin1String(tarnel::CloudBackup::kLastEtagName))));
}

void TestHost::writeBackupFile(const QString &content)
{
    writeFile(_fakes.folder.filePath(QStringLiteral("tarnel-auth.backup")), content);
}

QStringList TestHost::accountFiles() const
{
    return QDir(_fakes.folder.path() + QStringLiteral("/tarnel_auth"))
        .entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void TestHost::writeSettingsFile(const QString &content)
{
    writeFile(_fakes.folder.filePath(QStringLiteral("tarnel-auth")), content);
}

void TestHost::failWrites(bool fail)
{
    static rlimit original{};
    static bool limited = false;
    if (fail && !limited) {
        ::getrlimit(RLIMIT_FSIZE, &original);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = original;
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
        limited = true;
    } else if (!fail && limited) {
        ::setrlimit(RLIMIT_FSIZE, &original);
        limited = false;
    }
}

QString TestHost::clipboard()
{
    return QGuiApplication::clipboard()->text();
}

void TestHost::setClipboard(const QString &text)
{
    if (text.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(text);
}

void TestHost::setClipboardQr(const QString &text)
{
    // As another program offers a picture: its encoded bytes, which Qt does not decode by itself.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tarnel::test::qrPicture(text).save(&buffer, "PNG");
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data.release());
}

QUrl TestHost::newFolder(const QString &name) const
{
    QDir folder(_fakes.folder.path() + u'/' + name);
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    return QUrl::fromLocalFile(folder.path());
}

QString TestHost::readText(const QUrl &file)
{
    return QString::fromUtf8(readFile(file.toLocalFile()));
}

int TestHost::fileMode(const QUrl &file)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(file.toLocalFile()).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

QStringList TestHost::folderEntries(const QUrl &folder)
{
    return QDir(folder.toLocalFile())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QVariantMap TestHost::readExport(const QUrl &file, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    const tarnel::ExportReading reading =
        tarnel::readExportFile(file.toLocalFile(), password.isEmpty() ? nullptr : &utf8);
    using Outcome = tarnel::ExportReading::Outcome;
    QVariantList accounts;
    for (const tarnel::OtpAccount &account : reading.accounts) {
        accounts.append(QVariantMap{{QStringLiteral("secret"), account.secret},
                                    {QStringLiteral("issuer"), account.issuer},
                                    {QStringLiteral("account"), account.account}});
    }
    const QString outcome = reading.outcome == Outcome::Accounts ? QStringLiteral("accounts")
                            : reading.outcome == Outcome::WrongPassword
                                ? QStringLiteral("wrong password")
                                : QStringLiteral("other");
    return {{QStringLiteral("outcome"), outcome},
            {QStringLiteral("format"), reading.format},
            {QStringLiteral("accounts"), accounts}};
}

QString TestHost::makeFifo(const QString &name) const
{
    const QString path = _fakes.folder.path() + u'/' + name;
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

QUrl TestHost::writeQrImage(const QString &text, const QString &name) const
{
    const QString path = _fakes.folder.path() + u'/' + name;
    tarnel::test::qrPicture(text).save(path);
    return QUrl::fromLocalFile(path);
}

QUrl TestHost::writeTextFile(const QString &name, const QString &content) const
{
    const QString path = _fakes.folder.path() + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content.toUtf8());
    return QUrl::fromLocalFile(path);
}

QUrl TestHost::exportFixture(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral(TARNEL_EXPORT_FIXTURES "/") + name);
}

int TestHost::startListener()
{
    if (_listener == nullptr) {
        _listener = new QTcpServer(this);
        connect(_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *const peer = _listener->nextPendingConnection()) {
                ++_listenerHits;
                peer->close();
                peer->deleteLater();
            }
        });
        if (!_listener->listen(QHostAddress::LocalHost))
            return 0;
    }
    return _listener->serverPort();
}

void TestHost::lockSession() const
{
    _fakes.session->lock();
}

void TestHost::setClockSynchronised(const QVariant &synchronised)
{
    _fakes.clockSync->set(synchronised.isValid() && !synchronised.isNull()
                              ? std::optional<bool>(synchronised.toBool())
                              : std::nullopt);
}

void TestHost::reportServerOffset(const QVariant &seconds)
{
    tarnel::AppContext *const context = tarnel::installedContext(&_engine);
    if (context == nullptr)
        return;
    if (seconds.isValid() && !seconds.isNull())
        context->clockCheck().reportServerOffset(seconds.toLongLong());
    else
        context->clockCheck().clearServerOffset();
}

int TestHost::clockSyncRefreshes() const
{
    return _fakes.clockSync->refreshes;
}

void TestHost::holdS3(bool held)
{
    if (_s3Gate != nullptr)
        _s3Gate->setHeld(held);
}

int TestHost::s3Connections() const
{
    return _s3Gate != nullptr ? _s3Gate->accepted() : 0;
}

int TestHost::s3OpenConnections() const
{
    return _s3Gate != nullptr ? _s3Gate->open() : 0;
}

void TestHost::attach(QQmlEngine &engine)
{
    new TestHost(engine);
    registerTestTypes();
    static const bool registered = [] {
        qmlRegisterSingletonType<TestHost>(
            "TestSupport", 1, 0, "TestHost", [](QQmlEngine *qmlEngine, QJSEngine *) -> QObject * {
                auto *host =
                    qmlEngine->findChild<TestHost *>(QString(), Qt::FindDirectChildrenOnly);
                QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
                return host;
            });
        return true;
    }();
    Q_UNUSED(registered)
}
