#pragma once
// What a station list file holds, as plain values: the input of the writer and the output
// of the reader. Identities are not part of the file; the container hands them out.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kalvena {

struct IsrStation {
    QString name;
    QString defUrl;
    QString program;
    QStringList links;

    bool operator==(const IsrStation&) const = default;
};

struct IsrGroup {
    QString description;
    QList<IsrStation> stations;

    bool operator==(const IsrGroup&) const = default;
};

struct IsrDocument {
    // Ordinary groups in file order; two elements with the same description stay two
    // entries here and the container joins them.
    QList<IsrGroup> groups;
    // The recently selected group; its stations are written without alternate addresses.
    std::optional<IsrGroup> recent;
    // The `default` element: a name and one address (defUrl); no program, no links.
    std::optional<IsrStation> defaultStation;

    bool operator==(const IsrDocument&) const = default;
};

} // namespace kalvena
