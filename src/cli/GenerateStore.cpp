// Rows of `generate --store`: read from the local store's sys_column, with
// the page generators' write-backs stored back into the same file, as a run
// in the generator window stores them.
#include "GenerateInput.h"

#include "frame/AppError.h"
#include "generator/ColumnStore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

const QString kConnection = QStringLiteral("quorvane-cli-store");

// Owns the store connection for as long as the run may write back to it.
class StoreFileWriter : public HeldWriteBacks {
public:
    StoreFileWriter() : store_(kConnection) {}
    ~StoreFileWriter() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    void StoreRow(const ColumnConfig& row) override
    {
        for (ColumnConfig& held : held_) {
            if (held.ID == row.ID) {
                held = row; // the last write-back of a row wins
                return;
            }
        }
        held_ << row;
    }
    void StoreHeld() override
    {
        QSqlDatabase db = store_.database();
        if (!db.transaction())
            throw AppError(SqlErrorText(db.lastError()));
        try {
            for (const ColumnConfig& row : held_)
                store_.Update(row);
        } catch (...) {
            db.rollback();
            throw;
        }
    }
    void Commit() override
    {
        QSqlDatabase db = store_.database();
        if (!db.commit()) {
            const QString text = SqlErrorText(db.lastError());
            db.rollback();
            throw AppError(text);
        }
    }
    void Rollback() override { store_.database().rollback(); }
    const ColumnStore& store() const { return store_; }

private:
    ColumnStore store_;
    ColumnRows held_;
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
