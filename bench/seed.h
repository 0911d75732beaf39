#pragma once

#include "account_store.h"
#include "app_context.h"
#include "clock.h"
#include "document_store.h"
#include "documents_folder.h"
#include "envelope.h"
#include "notifier.h"
#include "random_source.h"

#include <vector>

namespace tarnel::bench {

// Stores a registered PIN and `count` accounts in the context's documents folder, as an earlier
// run of the program would have left them.
inline bool seed(AppContext &context, const QString &pin, int count)
{
    const PlatformServices &services = context.services();
    context.pin().setPin(pin);
    const Envelope crypto(context.pin(), *services.clock);
    AccountStore records(context.documents(), crypto, *services.random, *services.clock);
    std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
    for (int i = 0; i < count; ++i)
        documents.push_back(*records.document(
            AccountRecord::create(QStringLiteral("acc%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("JBSWY3DPEHPK3PXP"), QStringLiteral("GitHub"),
                                  QStringLiteral("me%1").arg(i), 0)));
    if (static_cast<int>(context.documents().writeAll(documents)) != count)
        return false;
    const nlohmann::ordered_json settings = {
        {"encodePass", crypto.setupPasswordPin(pin).toStdString()}};
    const std::string text = settings.dump();
    return context.folder().replace(context.folder().path() + QStringLiteral("/") +
                                        QLatin1String(AppContext::kSettingsName),
                                    QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace tarnel::bench
