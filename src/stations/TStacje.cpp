#include "stations/TStacje.h"

#include "stations/IsrFile.h"
#include "stations/IsrReader.h"
#include "stations/IsrWriter.h"
#include "stations/StationListError.h"
#include "stations/TextCompare.h"

#include <QFileInfo>

namespace kalvena {

const QString TStacje::kRecentGroup = QStringLiteral("Ostatnio wybierane");
const QString TStacje::kDefaultGroup = QStringLiteral("Domyślna stacja");

using TextCompare::sameText;

TStacje::TStacje(QString recentGroupName, QString defaultGroupName)
    : RecentGroupName_(std::move(recentGroupName)), DefaultGroupName_(std::move(defaultGroupName)) {
}

StationPtr TStacje::make(std::int32_t id, QString name, QString group, QString defUrl,
                         QString program, QStringList links) const {
    auto station =
        std::make_shared<TStacja>(id, std::move(name), std::move(group), std::move(defUrl),
                                  std::move(program), std::move(links));
    station->ownerRevision_ = revision_;
    return station;
}

const StationGroupIndex& TStacje::index() const {
    if (indexRevision_ != *revision_) {
        index_.rebuild(Stations_);
        indexRevision_ = *revision_;
    }
    return index_;
}

void TStacje::SetFileName(const QString& name) {
    if (name == FileName_)
        return;
    FileName_ = name;
    Stations_.clear();
    Recent_.clear();
    DefaultStation_.reset();
    NextID_ = 1;
    fileRefused_ = false;
    changed();
}

void TStacje::Load(const QString& fileName) {
    SetFileName(fileName);
    IsrDocument doc;
    try {
        const QByteArray bytes = IsrFile::read(fileName);
        try {
            doc = IsrReader::parse(bytes, RecentGroupName_);
        } catch (const StationListError& e) {
            throw StationListError(
                QStringLiteral("Nie można wczytać listy stacji z pliku \"%1\": %2.")
                    .arg(fileName, e.message()));
        }
    } catch (const StationListError&) {
        fileRefused_ = QFileInfo::exists(fileName);
        throw;
    }
    apply(doc);
}

void TStacje::apply(const IsrDocument& doc) {
    DefaultStation_.reset();
    if (doc.defaultStation) {
        DefaultStation_ = make(0, doc.defaultStation->name, DefaultGroupName_,
                               doc.defaultStation->defUrl, {}, {});
    }
    Recent_.clear();
    if (doc.recent) {
        for (const IsrStation& s : doc.recent->stations)
            Recent_.append(
                make(NextID_++, s.name, doc.recent->description, s.defUrl, s.program, s.links));
    }
    Stations_.clear();
    for (const IsrGroup& group : doc.groups) {
        for (const IsrStation& s : group.stations)
            Stations_.append(
                make(NextID_++, s.name, group.description, s.defUrl, s.program, s.links));
    }
    fileRefused_ = false;
    changed();
}

IsrDocument TStacje::toDocument() const {
    const auto plain = [](const StationPtr& s, bool withLinks) {
        return IsrStation{s->Name(), s->DefUrl(), s->Program(),
                          withLinks ? s->Links() : QStringList{}};
    };
    IsrDocument doc;
    // Only the recently selected group is left out here: it is written from Recent below.
    // Stations filed under the default station's group name are written like any others.
    for (const QString& name : GroupNames()) {
        if (sameText(name, RecentGroupName_))
            continue;
        IsrGroup group{name, {}};
        for (const StationPtr& s : StationsOfGroup(name))
            group.stations.append(plain(s, true));
        doc.groups.append(std::move(group));
    }
    if (!Recent_.isEmpty()) {
        IsrGroup recent{RecentGroupName_, {}};
        for (const StationPtr& s : RecentStations())
            recent.stations.append(plain(s, false));
        doc.recent = std::move(recent);
    }
    if (const StationPtr start = StartStation())
        doc.defaultStation = IsrStation{start->Name(), start->DefUrl(), {}, {}};
    return doc;
}

void TStacje::Save(const QString& fileName) {
    const QByteArray bytes = IsrWriter::write(toDocument());
    const bool replacesRefused = fileRefused_ && fileName == FileName_;
    if (replacesRefused && QFileInfo::exists(fileName))
        IsrFile::keepAside(fileName);
    IsrFile::write(fileName, bytes);
    if (replacesRefused)
        fileRefused_ = false;
}

void TStacje::CreateEmptyFile(const QString& fileName) {
    IsrFile::write(fileName, IsrWriter::write(IsrDocument{}));
    if (fileName == FileName_)
        fileRefused_ = false;
    SetFileName(fileName);
}

QStringList TStacje::GroupNames() const {
    return index().names();
}

QStringList TStacje::EditableGroupNames() const {
    QStringList names = GroupNames();
    names.removeIf([this](const QString& name) {
        return sameText(name, RecentGroupName_) || sameText(name, DefaultGroupName_);
    });
    return names;
}

QList<StationPtr> TStacje::StationsOfGroup(const QString& group) const {
    return index().stationsOf(group, Stations_);
}

bool TStacje::ExistsInGroup(const QString& name, const QString& group) const {
    const QList<StationPtr> stations = StationsOfGroup(group);
    return std::any_of(stations.cbegin(), stations.cend(),
                       [&name](const StationPtr& s) { return sameText(s->Name(), name); });
}

StationPtr TStacje::FindByID(std::int32_t id) const {
    for (const QList<StationPtr>* list : {&Stations_, &Recent_}) {
        for (const StationPtr& s : *list) {
            if (s->ID() == id)
                return s;
        }
    }
    return nullptr;
}

void TStacje::removeFirstWithID(std::int32_t id) {
    const auto it = std::find_if(Stations_.begin(), Stations_.end(),
                                 [id](const StationPtr& s) { return s->ID() == id; });
    if (it != Stations_.end())
        Stations_.erase(it);
}

std::int32_t TStacje::takeNewID() {
    // Increased before use, as the numbering has always been, and once more after it: a
    // later load hands out the current value, which must not repeat this one.
    const std::int32_t id = ++NextID_;
    ++NextID_;
    return id;
}

void TStacje::Add(const TStacja* station) {
    if (!station)
        return;
    // Copy first: the given station may be the very record that is replaced below.
    StationPtr copy = make(0, station->Name(), station->Group(), station->DefUrl(),
                           station->Program(), station->Links());
    removeFirstWithID(station->ID());
    copy->ID_ = takeNewID();
    Stations_.append(std::move(copy));
    changed();
    // One save for the removal and the addition together: a save in between could leave
    // a file without the station when the second one failed.
    Save(FileName_);
}

void TStacje::AddMany(const QList<TStacja>& stations) {
    if (stations.isEmpty())
        return;
    for (const TStacja& s : stations) {
        Stations_.append(
            make(takeNewID(), s.Name(), s.Group(), s.DefUrl(), s.Program(), s.Links()));
    }
    changed();
    Save(FileName_);
}

void TStacje::Update(const TStacja* station) {
    if (!station)
        return;
    const StationPtr target = FindByID(station->ID());
    if (!target) {
        Add(station);
        return;
    }
    const QString name = station->Name();
    const QString group = station->Group();
    const QString defUrl = station->DefUrl();
    const QString program = station->Program();
    const QStringList links = station->Links();
    target->setName(name);
    target->setGroup(group);
    target->setDefUrl(defUrl);
    target->setProgram(program);
    target->SetLinks(links);
    changed();
    Save(FileName_);
}

bool TStacje::Delete(const TStacja* station) {
    if (!station || Stations_.isEmpty())
        return false;
    removeFirstWithID(station->ID());
    changed();
    Save(FileName_);
    return true;
}

void TStacje::AddToRecent(const TStacja* station) {
    if (!station)
        return;
    const std::int32_t id =
        sameText(station->Group(), RecentGroupName_) ? station->ID() : takeNewID();
    // Built before the removal below, which may drop the given station's last owner.
    StationPtr entry = make(id, station->Name(), RecentGroupName_, station->DefUrl(),
                            station->Program(), station->Links());
    Recent_.removeIf([&entry](const StationPtr& s) { return sameText(s->Name(), entry->Name()); });
    DefaultStation_ = entry;
    Recent_.prepend(std::move(entry));
    Save(FileName_);
}

QList<StationPtr> TStacje::RecentStations() const {
    return Recent_.first(std::clamp(qsizetype(RecentMax_), qsizetype(0), Recent_.size()));
}

void TStacje::ClearRecent() {
    Recent_.clear();
    Save(FileName_);
}

StationPtr TStacje::StartStation() const {
    if (DefaultStation_)
        return DefaultStation_;
    return Recent_.isEmpty() ? nullptr : Recent_.first();
}

} // namespace kalvena
