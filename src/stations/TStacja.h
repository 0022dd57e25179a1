#pragma once
// One radio station: name, group, default address, alternate addresses, programme link.
//
// Reading a field goes through its accessor, and some accessors fill the field on the way
// (an empty name reads and stays "(bez nazwy)", an empty group "Pozostałe", an empty default
// address becomes the first alternate one, and the alternate list always ends up holding
// the default address). Later rules look at the stored values, so those fields are mutable
// and the accessors are const. Main thread only.
//
// Records are shared (std::shared_ptr) between the container and whoever keeps a reference,
// such as the main window's current station, so a reference outlives a delete or a reload.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace kalvena {

class TStacja {
public:
    static const QString kNoName;     // "(bez nazwy)"
    static const QString kOtherGroup; // "Pozostałe"

    TStacja() = default;
    // Takes over `links`, which may be empty.
    TStacja(std::int32_t id, QString name, QString group, QString defUrl, QString program,
            QStringList links = {});

    std::int32_t ID() const { return ID_; }

    QString Name() const;
    void setName(const QString& name) { Name_ = name; }
    QString Group() const;
    void setGroup(const QString& group);
    QString DefUrl() const;
    void setDefUrl(const QString& url) { DefUrl_ = url; }
    QStringList Links() const;
    QString Program() const { return Program_; }
    void setProgram(const QString& program) { Program_ = program; }

    // False, changing nothing, when `url` is empty or already listed (ignoring case, the
    // default address included); otherwise puts it first.
    bool AddLink(const QString& url);
    void DeleteLink(const QString& url);
    // The stored default address first (when set), then the new entries not yet present.
    void SetLinks(const QStringList& links);

private:
    friend class TStacje;
    friend class StationGroupIndex;

    const QString& groupKey() const;

    std::int32_t ID_ = 0;
    mutable QString Name_;
    mutable QString Group_;
    mutable QString DefUrl_;
    mutable QStringList Links_;
    QString Program_;

    mutable QString groupKey_; // TextCompare::foldKey(Group()), empty until first asked
    // Shared with the owning container and bumped when the group changes, so that the
    // container's group index notices edits made directly on a filed station.
    std::shared_ptr<std::uint64_t> ownerRevision_;
};

using StationPtr = std::shared_ptr<TStacja>;

} // namespace kalvena
