#include "move_to_phone_qml.h"

#include "app_context.h"
#include "migration_writer.h"
#include "notices.h"
#include "qr_encoder.h"
#include "random_source.h"
#include "wipe.h"

#include <algorithm>
#include <limits>

namespace tarnel {

namespace {

// Version 40's side: the most a code has.
constexpr int kLargestCode = 177;

// The modules a side of the link's code; nothing when it fits no code.
std::optional<int> sizeOf(const QString &link)
{
    QByteArray bytes = link.toUtf8();
    std::optional<QrMatrix> matrix = encodeQr(bytes);
    wipe(bytes);
    if (!matrix)
        return std::nullopt;
    const int size = matrix->size;
    std::fill(matrix->dark.begin(), matrix->dark.end(), std::uint8_t{0});
    return size;
}

void wipeAll(std::vector<QString> &links)
{
    for (QString &link : links)
        wipe(link);
    links.clear();
}

} // namespace

MoveToPhoneQml::MoveToPhoneQml(QObject *parent) : QrCodeOwner(parent) {}

MoveToPhoneQml::~MoveToPhoneQml()
{
    wipeLinks();
}

bool MoveToPhoneQml::mayStart() const
{
    return _context != nullptr && _context->allAccountsMayLeave();
}

std::vector<QString> MoveToPhoneQml::batchOf(std::vector<OtpAccount> &accounts, int largest) const
{
    const auto batchId = static_cast<std::int32_t>(
        _context->services().random->uniform(std::numeric_limits<std::int32_t>::max()));
    // The most accounts a code that every code stays readable; nothing when not even one
    // account a code does. A code's version grows with its link's length (plain ASCII), so the
    // longest link of a split tells.
    const auto readableSplit = [&] {
        for (std::size_t perCode = kAccountsPerMigrationCode; perCode > 0; --perCode) {
            std::vector<QString> links = migrationLinksOf(accounts, batchId, perCode);
            if (links.empty())
                return links;
            const QString &longest = *std::max_element(
                links.begin(), links.end(),
                [](const QString &a, const QString &b) { return a.size() < b.size(); });
            if (const std::optional<int> size = sizeOf(longest); size && *size <= largest)
                return links;
            wipeAll(links);
        }
        return std::vector<QString>();
    };
    if (std::vector<QString> links = readableSplit(); !links.empty() || accounts.empty())
        return links;
    // An account whose own code would not be readable is left out, and the rest split again, so
    // the batch's count and indexes hold together.
    std::erase_if(accounts, [batchId, largest](OtpAccount &account) {
        std::vector<QString> alone = migrationLinksOf({account}, batchId, 1);
        const std::optional<int> size = alone.empty() ? std::nullopt : sizeOf(alone.front());
        wipeAll(alone);
        const bool readable = size && *size <= largest;
        if (!readable)
            wipe(account.secret);
        return !readable;
    });
    _context->services().notifier->alert(notices::leftOutOfQrCodes());
    return readableSplit();
}

bool MoveToPhoneQml::start()
{
    clear();
    // Taken whatever follows: each showing asks the PIN again.
    if (_context == nullptr || !_context->takePinConfirmation() || !_code || !mayStart())
        return false;
    std::vector<OtpAccount> accounts = _context->accountService().storedAccounts();
    if (accounts.empty()) {
        _context->services().notifier->alert(notices::noAccountsToMove());
        return false;
    }
    const int largest = std::min(kLargestCode, _code->largestReadable());
    _links = batchOf(accounts, largest);
    for (OtpAccount &account : accounts)
        wipe(account.secret);
    if (_links.empty())
        return false;
    showPage(0);
    return true;
}

void MoveToPhoneQml::showPage(int index)
{
    if (index < 0 || index >= count() || !_code)
        return;
    QByteArray bytes = _links[static_cast<std::size_t>(index)].toUtf8();
    std::optional<QrMatrix> matrix = encodeQr(bytes);
    wipe(bytes);
    if (matrix)
        _code->setMatrix(std::move(*matrix));
    else
        _code->clear();
    _index = index;
    emit pageChanged();
}

void MoveToPhoneQml::next()
{
    showPage(_index + 1);
}

void MoveToPhoneQml::back()
{
    showPage(_index - 1);
}

void MoveToPhoneQml::wipeLinks()
{
    wipeAll(_links);
}

void MoveToPhoneQml::clear()
{
    if (_code)
        _code->clear();
    const bool had = !_links.empty() || _index != -1;
    wipeLinks();
    _index = -1;
    if (had)
        emit pageChanged();
}

} // namespace tarnel
