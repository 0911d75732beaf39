#pragma once

#include "document_store.h"
#include "home_list_model.h"
#include "qml_context.h"

#include <QObject>
#include <QQmlEngine>
#include <memory>

namespace tarnel {

class AppContext;

// The core's list model, described to QML and its tools through HomeScreen.model.
struct HomeListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tarnel::HomeListModel)
    QML_ANONYMOUS
};

// The home screen's state for QML: the list with its countdown and search, copying a code,
// removing and adding accounts, and the issuer icons. Made and dropped with the screen; the
// subscription and the timer end with it.
class HomeScreenQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeScreen)
    // Rows with accountId, issuer, account and code; countdown, searchText, empty.
    Q_PROPERTY(tarnel::HomeListModel *model READ model NOTIFY modelChanged)

public:
    explicit HomeScreenQml(QObject *parent = nullptr);
    ~HomeScreenQml() override;

    void componentComplete() override;

    [[nodiscard]] HomeListModel *model() const { return _model.get(); }

    // Puts the row's code at this moment on the clipboard and says "Copied!".
    Q_INVOKABLE void copy(int row);
    Q_INVOKABLE void remove(const QString &id);
    // Saves a new account under its cleaned secret; true once its document is on disk, false
    // with nothing stored when the secret would give no working code or the write fails.
    Q_INVOKABLE bool add(const QString &secret, const QString &issuer, const QString &account);

signals:
    void modelChanged();

private:
    std::unique_ptr<HomeListModel> _model;
    // The account map follows the account folder while the screen is up.
    std::unique_ptr<DocumentWatch> _following;
};

} // namespace tarnel
