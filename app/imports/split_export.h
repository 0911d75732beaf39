#pragma once

#include "migration_link.h"

#include <QString>
#include <map>
#include <vector>

namespace tarnel {

// The codes of one phone export split over several QR codes, gathered as they are scanned or
// pasted, so that the list of each scan holds every account read so far. Only a scan that holds a
// code of a split export touches what is gathered: a code of another export starts over, and an
// export once whole is forgotten.
class SplitExport
{
public:
    // The texts to read accounts from for this scan: the codes of its export read so far, this
    // scan's among them, in the export's order, then the scan's other texts.
    [[nodiscard]] std::vector<QString> gather(const std::vector<QString> &texts);

    // The codes of the export that are still to come; 0 when none is being gathered.
    [[nodiscard]] int missing() const;
    // The number of codes of that export, and the place (from 1) of the last one read.
    [[nodiscard]] int size() const { return _batch.size; }
    [[nodiscard]] int lastRead() const { return _lastRead + 1; }

private:
    void forget();

    MigrationBatch _batch;
    int _lastRead = 0;
    std::map<int, QString> _codes; // by their place in the export
};

} // namespace tarnel
