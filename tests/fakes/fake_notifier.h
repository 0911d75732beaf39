#pragma once

#include "notifier.h"

#include <QStringList>

namespace tarnel::test {

// Records notices; alerts are kept with an "alert: " prefix so one list shows the order of both.
class FakeNotifier final : public Notifier
{
public:
    void message(const QString &text) override { notices.append(text); }
    void alert(const QString &text) override { notices.append(QStringLiteral("alert: ") + text); }

    QStringList notices;
};

} // namespace tarnel::test
