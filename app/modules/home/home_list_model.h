#pragma once

#include "modules/codes/totp.h"
#include "singleton/auth_data_singleton.h"

#include <QAbstractListModel>
#include <QTimer>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tarnel {

class Clock;
class DocumentWatch;
class DocumentStore;
class ExtAuthData;

// The home screen's list: the accounts of authDataMap whose issuer holds the search text, their
// current codes, and the countdown to the next 30-second step. Fed by the account folder's
// watch; the tick only refreshes what the view asks again, so a lazy list costs the cards in view.
class HomeListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    // False while the window is hidden: nothing ticks then. Showing it again reads the clock at
    // once, so countdown and codes are right from the first frame.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, IssuerRole, AccountRole, CodeRole };

    // Before the first tick: the countdown is hidden and codes are drawn as not urgent.
    static constexpr int kBeforeFirstTick = 31;

    HomeListModel(AuthDataSingleton &accounts, DocumentStore &store, ExtAuthData &records,
                  const Clock &clock, QObject *parent = nullptr);
    ~HomeListModel() override;

    // Subscribes to the account folder and starts the one-second tick.
    void start();
    // Ends both.
    void stop();
    // Reads the clock: countdown = 30 - (second of the minute mod 30); codes are asked anew.
    Q_INVOKABLE void tick();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int countdown() const { return _countdown; }
    [[nodiscard]] const QString &searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    // authDataMap has no account (not: the search found none).
    [[nodiscard]] bool empty() const { return _accounts.authDataMap().empty(); }
    [[nodiscard]] bool active() const { return _active; }
    void setActive(bool active);

    // Refills the visible accounts from authDataMap and the search text; returns their number.
    int getCountList();
    // The code of a visible row at this moment, for copying.
    [[nodiscard]] QString codeAt(int row) const;
    // Deletes the account's file and drops it from authDataMap.
    bool remove(const QString &id);

signals:
    void countdownChanged();
    void searchTextChanged();
    void emptyChanged();
    void activeChanged();

private:
    [[nodiscard]] bool matches(const AuthData &record) const;
    void onDocument(const nlohmann::ordered_json &document);
    void onInserted(qsizetype index);
    void onRemoved();

    AuthDataSingleton &_accounts;
    DocumentStore &_store;
    ExtAuthData &_records;
    const Clock &_clock;
    std::vector<AuthDataSingleton::Record> _visible;
    // Each account's prepared key, made when its code is first asked; dropped with any removal
    // so no entry outlives its record.
    mutable std::unordered_map<const AuthData *, totp::CodeSource> _codeSources;
    std::unique_ptr<DocumentWatch> _watch;
    QTimer _timer;
    int _countdown = kBeforeFirstTick;
    // The 30-second step whose codes the view has.
    qint64 _codeStep = -1;
    QString _searchText;
    bool _active = true;
};

} // namespace tarnel
