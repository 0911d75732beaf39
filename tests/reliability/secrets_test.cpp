#include "s3/servers.h"
#include "support/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnel::test;

namespace {

const QString kPin = QStringLiteral("739184");
const QString kAccountSecret = QStringLiteral("KRUGKIDROVUWG2ZAMJZG653OEBTG66BA");
// The checking front's second account (checked_s3rver.js).
const QString kS3Access = QStringLiteral("TARNELJOURNEY");
const QString kS3Secret = QStringLiteral("journey-s3-secret-Qm5v8cE2");

// The Base64 characters that depend on the value alone, at each of the three alignments it can
// have inside longer Base64 text.
QList<QByteArray> base64Cores(const QByteArray &value)
{
    QList<QByteArray> cores;
    for (int shift = 0; shift < 3; ++shift) {
        const QByteArray text = (QByteArray(shift, '\0') + value).toBase64();
        const int first = (8 * shift + 5) / 6;
        const int end = 8 * (shift + static_cast<int>(value.size())) / 6;
        cores.append(text.mid(first, end - first));
    }
    return cores;
}

// The forms in which a secret could be found in clear: as text, UTF-16, hex and Base64.
QList<QByteArray> clearForms(const QString &secret)
{
    const QByteArray utf8 = secret.toUtf8();
    QList<QByteArray> forms = {
        utf8, utf8.toHex(), utf8.toHex().toUpper(),
        QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)};
    forms += base64Cores(utf8);
    return forms;
}

// One run of the real core through registration, a new account, the cloud settings, a local and
// a cloud export and a cloud import, with known secrets. Nothing it printed or wrote (the keychain
// aside) holds any of them in clear, nor the key derived from the PIN; what it wrote is private.
TEST(SecretsTest, NothingPrintedOrWrittenHoldsASecretInClear)
{
    const QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/home");
    const QString runtime = root.path() + QStringLiteral("/runtime");
    const QString temporary = root.path() + QStringLiteral("/tmp");
    for (const QString &folder : {home, runtime, temporary})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString data = home + QStringLiteral("/.local/share/tarnel-auth");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    // In the sanitizer build: OpenSSL's per-thread state, made through Qt's TLS back end, is
    // still held at exit; leaks are not what this run looks for.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess host;
    host.setProcessEnvironment(environment);
    const Servers &servers = Servers::get();
    host.start(QStringLiteral(TARNEL_CORE_HOST),
               {QStringLiteral("journey"), data, QString::number(servers.s3Port), servers.caFile,
                kS3Access, QStringLiteral("journey")});
    host.write((QStringList{kPin, kAccountSecret, kS3Secret}.join(u'\n') + u'\n').toUtf8());
    host.closeWriteChannel();
    ASSERT_TRUE(host.waitForFinished(60000));
    const QByteArray printed = host.readAllStandardOutput() + host.readAllStandardError();
    ASSERT_EQ(host.exitCode(), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains("File saved!\nExport completed successfully!\n") &&
                printed.contains("Import completed successfully!\ndone\n"))
        << printed.toStdString();

    const QStringList written = filesBelow(root.path());
    EXPECT_TRUE(written.contains(QStringLiteral("home/.local/share/tarnel-auth/tarnel-auth")));
    EXPECT_TRUE(
        written.contains(QStringLiteral("home/.local/share/tarnel-auth/tarnel-auth.backup")));
    EXPECT_EQ(written.filter(QStringLiteral("/tarnel_auth/")).size(), 1)
        << written.join(u' ').toStdString();

    struct Secret
    {
        const char *name;
        QList<QByteArray> forms;
    };
    const Secret secrets[] = {
        {"PIN", clearForms(kPin)},
        {"account secret", clearForms(kAccountSecret)},
        {"S3 secret", clearForms(kS3Secret)},
        {"key made from the PIN",
         {QCryptographicHash::hash(kPin.toUtf8(), QCryptographicHash::Md5).toHex()}},
    };
    QList<std::pair<QString, QByteArray>> places = {{QStringLiteral("printed"), printed}};
    for (const QString &file : written)
        places.append({file, readBytes(root.path() + u'/' + file)});
    // The key id is stored in clear by design: the search finds what is there.
    EXPECT_TRUE(readBytes(data + QStringLiteral("/tarnel-auth")).contains(kS3Access.toUtf8()));
    for (const auto &[where, bytes] : places) {
        for (const Secret &secret : secrets) {
            for (const QByteArray &form : secret.forms)
                EXPECT_FALSE(bytes.contains(form))
                    << secret.name << " as " << form.toStdString() << " in " << where.toStdString();
        }
    }

    EXPECT_EQ(modeOf(data), 0700u);
    QDirIterator below(data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (below.hasNext()) {
        const QString path = below.next();
        EXPECT_EQ(modeOf(path), below.fileInfo().isDir() ? 0700u : 0600u) << path.toStdString();
    }
}

} // namespace
