#pragma once
// Where `quorvane-cli generate` takes its column rows from.

#include "core/generator/ColumnConfig.h"

#include <QString>
#include <QStringList>

#include <memory>

// The page generators' write-backs of a run from the store, held back until
// the run's files are written: StoreRow only remembers the row.
class HeldWriteBacks : public ColumnRowWriter {
public:
    // Opens a transaction and stores every held row in it, each only while
    // the stored row still holds what the run read. Returns the FieldName of
    // every row left alone because it was changed meanwhile. Throws AppError.
    virtual QStringList StoreHeld() = 0;
    // Ends the transaction of StoreHeld(); Commit throws AppError.
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

struct GenerateRows {
    ColumnRows rows;
    // Holds the generators' write-backs; null when the rows live only in memory.
    std::unique_ptr<HeldWriteBacks> writer;
};

// --columns FILE.json: an array of objects keyed by the sys_column field
// names. A missing (or null) flag is false, a missing or null
// Validate_Length is "not set", a missing or null text is empty; FieldName
// is required. On failure returns false with a one-line reason in `error`.
bool ReadColumnsJson(const QString& path, GenerateRows& out, QString& error);

// --store FILE.db --table NAME: the stored rows of the table, with the store
// as writer. On failure returns false with a one-line reason in `error`.
bool ReadStoreRows(const QString& storePath, const QString& table, GenerateRows& out, QString& error);
