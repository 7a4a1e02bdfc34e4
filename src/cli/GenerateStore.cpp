// Rows of `generate --store`: read from the local store's sys_column, with
// the page generators' write-backs stored back into the same file, as a run
// in the generator window stores them.
#include "GenerateInput.h"
#include "core/base/AppError.h"
#include "core/generator/ColumnStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <optional>

namespace {

const QString kConnection = QStringLiteral("quorvane-cli-store");

// Owns the store connection for as long as the run may write back to it.
class StoreFileWriter : public HeldWriteBacks {
public:
    StoreFileWriter() : store_(kConnection) { }
    ~StoreFileWriter() override
    {
        transaction_.reset();
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    void StoreRow(const ColumnConfig& row) override { hold(std::nullopt, row); }
    bool StoreChange(const ColumnConfig& asRead, const ColumnConfig& changed) override
    {
        hold(asRead, changed);
        return true;
    }
    QStringList StoreHeld() override
    {
        if (held_.isEmpty())
            return {}; // nothing to store: a store locked by another program is no reason to fail
        // The write lock is taken at once: between the check of a row and
        // its write nobody can change it, and a row changed since it was read
        // is left alone instead of being overwritten with the old values.
        transaction_ = std::make_unique<SqlTransaction>(store_.database(), SqlTransaction::Immediate);
        QStringList leftAlone;
        for (const Held& held : held_) {
            if (!held.asRead)
                store_.Update(held.changed);
            else if (!store_.WriteChanges(*held.asRead, held.changed))
                leftAlone << held.changed.FieldName;
        }
        return leftAlone;
    }
    void Commit() override
    {
        if (transaction_)
            transaction_->commit();
        transaction_.reset();
    }
    void Rollback() override { transaction_.reset(); }
    const ColumnStore& store() const { return store_; }

private:
    struct Held {
        std::optional<ColumnConfig> asRead; // the row as the run read it; none: write it whole
        ColumnConfig changed;               // the row after the run's last write-back of it
    };
    void hold(const std::optional<ColumnConfig>& asRead, const ColumnConfig& row)
    {
        for (Held& held : held_) {
            if (held.changed.ID == row.ID) {
                held.changed = row; // the last write-back of a row wins; the first reading stays
                return;
            }
        }
        held_.append({asRead, row});
    }

    ColumnStore store_;
    QList<Held> held_;
    std::unique_ptr<SqlTransaction> transaction_;
};

} // namespace

bool ReadStoreRows(const QString& storePath, const QString& table, GenerateRows& out, QString& error)
{
    // An existing file only: SQLite would otherwise create an empty one.
    if (!QFileInfo(storePath).isFile()) {
        error = QStringLiteral("store file %1 does not exist").arg(storePath);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(storePath);
    }
    auto writer = std::make_unique<StoreFileWriter>();
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (!db.open()) {
            error = QStringLiteral("cannot open store file %1: %2").arg(storePath, SqlErrorText(db.lastError()));
            return false;
        }
    }
    try {
        out.rows = writer->store().Rows(table);
    } catch (const AppError& e) {
        error = QStringLiteral("cannot read the rows of table %1 from %2: %3").arg(table, storePath, e.message());
        return false;
    }
    out.writer = std::move(writer);
    return true;
}
