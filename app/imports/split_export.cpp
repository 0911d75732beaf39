#include "split_export.h"

#include <algorithm>

namespace tarnel {

namespace {

bool sameExport(const MigrationBatch &a, const MigrationBatch &b)
{
    return a.id == b.id && a.size == b.size;
}

} // namespace

std::vector<QString> SplitExport::gather(const std::vector<QString> &texts)
{
    // A whole export was shown and forgotten at the scan before.
    if (_batch.split() && missing() == 0)
        forget();

    bool holdsCode = false;
    for (const QString &text : texts) {
        const std::optional<MigrationExport> found = readMigrationLink(text.trimmed());
        if (!found || !found->batch.split())
            continue;
        const MigrationBatch &batch = found->batch;
        if (!holdsCode && !sameExport(batch, _batch)) {
            forget();
            _batch = batch;
        }
        // Two exports in one scan: the first one is gathered, the other read on its own.
        if (!sameExport(batch, _batch))
            continue;
        holdsCode = true;
        _codes.insert_or_assign(batch.index, text.trimmed());
        _lastRead = batch.index;
    }
    if (!holdsCode)
        return texts;

    // The export in its own order, then whatever else the scan held.
    std::vector<QString> gathered;
    for (const auto &[index, code] : _codes)
        gathered.push_back(code);
    for (const QString &text : texts) {
        if (std::find(gathered.cbegin(), gathered.cend(), text.trimmed()) == gathered.cend())
            gathered.push_back(text);
    }
    return gathered;
}

int SplitExport::missing() const
{
    if (!_batch.split())
        return 0;
    return _batch.size - static_cast<int>(_codes.size());
}

void SplitExport::forget()
{
    _batch = {};
    _lastRead = 0;
    _codes.clear();
}

} // namespace tarnel
