#pragma once
// The station container: the ordinary groups' stations, the recently selected group and
// the default station, bound to one list file.
//
// Ownership: every record is a std::shared_ptr<TStacja>. The container holds its lists;
// callers (the main window's current station above all) may keep a record as long as they
// like, and it stays valid after a delete, a move in the recently selected group or a
// reload, it is just no longer in the list. The container never takes over a station it
// is given: Add, Update and AddToRecent copy the fields into records of their own.
//
// Saving: every change ends with Save(FileName()), which writes the whole container and
// does not read the old file first. The file is replaced atomically; when the save fails
// the error (StationListError) reaches the caller, the old file stays whole and the change
// stays in memory, so a later save can still write it. A file that Load refused is copied
// to "<file>.damaged" before the first save replaces it.
//
// Main thread only.

#include "stations/IsrDocument.h"
#include "stations/StationGroupIndex.h"
#include "stations/TStacja.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace kalvena {

class TStacje {
public:
    // The reserved groups the program gives every container it makes.
    static const QString kRecentGroup;  // "Ostatnio wybierane"
    static const QString kDefaultGroup; // "Domyślna stacja"

    TStacje(QString recentGroupName = kRecentGroup, QString defaultGroupName = kDefaultGroup);
    TStacje(const TStacje&) = delete;
    TStacje& operator=(const TStacje&) = delete;

    const QString& RecentGroupName() const { return RecentGroupName_; }
    const QString& DefaultGroupName() const { return DefaultGroupName_; }
    // The recently selected group or the default station's: filled by the program only.
    bool IsReservedGroup(const QString& group) const {
        return group == RecentGroupName_ || group == DefaultGroupName_;
    }
    const QString& FileName() const { return FileName_; }
    const StationPtr& DefaultStation() const { return DefaultStation_; }
    const QList<StationPtr>& Stations() const { return Stations_; }
    const QList<StationPtr>& Recent() const { return Recent_; }
    std::int32_t NextID() const { return NextID_; }
    // How many recent stations are handed out and written; Recent() itself is not cut.
    int RecentMax() const { return RecentMax_; }
    void setRecentMax(int count) { RecentMax_ = count; }

    // A name that differs (case-sensitively) empties the container and restarts identities.
    void SetFileName(const QString& name);
    int Count() const { return int(Stations_.size()); }

    // Binds to the file, then reads it. On failure throws StationListError naming the file;
    // the container is then bound to the file but holds nothing new (it is empty when the
    // name changed, and keeps what it held when it did not).
    void Load(const QString& fileName);
    // Throws StationListError; see the note at the top.
    void Save(const QString& fileName);
    void CreateEmptyFile(const QString& fileName);

    QStringList GroupNames() const;
    QStringList EditableGroupNames() const;
    QList<StationPtr> StationsOfGroup(const QString& group) const;
    bool ExistsInGroup(const QString& name, const QString& group) const;
    StationPtr FindByID(std::int32_t id) const;

    // A null station is ignored. The changes below save; see the note at the top.
    void Add(const TStacja* station);
    // Appends copies of the stations as new records, whatever their identities, with one
    // save for all of them. Nothing happens for an empty list.
    void AddMany(const QList<TStacja>& stations);
    void Update(const TStacja* station);
    bool Delete(const TStacja* station);

    void AddToRecent(const TStacja* station);
    QList<StationPtr> RecentStations() const;
    void ClearRecent();
    StationPtr StartStation() const;

private:
    StationPtr make(std::int32_t id, QString name, QString group, QString defUrl, QString program,
                    QStringList links) const;
    void changed() { ++*revision_; }
    std::int32_t takeNewID();
    const StationGroupIndex& index() const;
    void removeFirstWithID(std::int32_t id);
    IsrDocument toDocument() const;
    void apply(const IsrDocument& doc);

    QString RecentGroupName_;
    QString DefaultGroupName_;
    QString FileName_;
    StationPtr DefaultStation_;
    QList<StationPtr> Stations_;
    QList<StationPtr> Recent_;
    std::int32_t NextID_ = 1;
    int RecentMax_ = 0;

    bool fileRefused_ = false; // Load refused FileName_ and it has not been replaced since
    std::shared_ptr<std::uint64_t> revision_ = std::make_shared<std::uint64_t>(0);
    mutable StationGroupIndex index_;
    mutable std::uint64_t indexRevision_ = ~std::uint64_t(0);
};

} // namespace kalvena
