#pragma once
// What a stream worker is given: a copy of the station's name, group and addresses and the
// volume to start at. The worker owns its copy; nothing else touches it.

#include <QString>
#include <QStringList>

namespace kalvena {

class TStacja;

class TDaneDoOdtwarzania {
public:
    TDaneDoOdtwarzania() = default;
    // Either missing: an empty record.
    // `startVolume`: the volume to unmute to, as the player keeps it.
    TDaneDoOdtwarzania(double startVolume, const TStacja* station);

    // The default address first, then the alternate ones in order, each once (ignoring case).
    const QStringList& Links() const { return Links_; }
    QString FirstLink() const { return Links_.value(0); }
    void Clear();

    QString Name;
    QString Group;
    double StartVolume = 0; // percent

private:
    QStringList Links_;
};

} // namespace kalvena
