// Rows of `generate --store`: read from the local store's sys_column.
#include "GenerateInput.h"

bool ReadStoreRows(const QString&, const QString&, GenerateRows&, QString& error)
{
    error = QStringLiteral("--store is not available in this build yet; use --columns FILE.json");
    return false;
}
