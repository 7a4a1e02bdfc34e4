#pragma once
// «Name» placeholders of the template lines. A map may have a parent: a
// per-row map holds «field», «Field», «title», «JavaType» and falls back to
// the run's map for «Package», «Class» and the rest. Filling a line with a
// placeholder that no map knows is an error (AppError), never silent; a
// «title …» form that no map holds is «title» (see RowPlaceholders).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <utility>
#include <vector>

class Placeholders {
public:
    explicit Placeholders(const Placeholders* parent = nullptr) : parent_(parent) { }

    Placeholders& Set(const QString& name, const QString& value);
    // Set() of a name this map does not hold yet (not checked): for maps
    // built afresh per row with fixed names.
    Placeholders& Add(const QString& name, const QString& value)
    {
        values_.emplace_back(name, value);
        return *this;
    }
    // The value of «name»; throws AppError when neither this map nor a parent knows it.
    const QString& Value(QStringView name) const;

private:
    const QString* Find(QStringView name) const;

    // A handful of entries per map: a flat list searched without allocating
    // is faster here than a hash, and a per-row map (built for every row of
    // large tables, by each generator) fits in place without a heap block.
    const Placeholders* parent_;
    QVarLengthArray<std::pair<QString, QString>, 8> values_;
};
