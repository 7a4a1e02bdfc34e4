#include "core/generator/Placeholders.h"

#include "core/base/AppError.h"

namespace {
constexpr char16_t kOpen = u'\u00AB'; // «
} // namespace

Placeholders& Placeholders::Set(const QString& name, const QString& value)
{
    for (auto& entry : values_) {
        if (entry.first == name) {
            entry.second = value;
            return *this;
        }
    }
    values_.emplace_back(name, value);
    return *this;
}

const QString* Placeholders::Find(QStringView name) const
{
    for (const Placeholders* map = this; map; map = map->parent_) {
        for (const auto& entry : map->values_) {
            // Many names have the same length («field», «Field», «title»,
            // «Class» …): the first character settles most of them cheaply.
            if (entry.first.size() == name.size() && (name.isEmpty() || entry.first.front() == name.front())
                && QStringView(entry.first) == name)
                return &entry.second;
        }
    }
    // A per-row map holds the «title …» forms only when they differ from
    // the caption itself (see RowPlaceholders): otherwise they are «title».
    static constexpr QStringView kTitle = u"title";
    if (name.size() > kTitle.size() + 1 && name.startsWith(kTitle) && name[kTitle.size()] == u' ')
        return Find(kTitle);
    return nullptr;
}

const QString& Placeholders::Value(QStringView name) const
{
    const QString* value = Find(name);
    if (!value)
        throw AppError(QStringLiteral("Unknown template placeholder «%1».").arg(name));
    return *value;
}
