#include "playback/TDaneDoOdtwarzania.h"

#include "stations/TStacja.h"
#include "stations/TextCompare.h"

#include <algorithm>

namespace kalvena {

TDaneDoOdtwarzania::TDaneDoOdtwarzania(double startVolume, const TStacja* station) {
    if (!station)
        return;
    Name = station->Name();
    Group = station->Group();
    StartVolume = startVolume;
    const auto add = [this](const QString& url) {
        if (url.isEmpty())
            return;
        const bool known = std::any_of(Links_.begin(), Links_.end(), [&url](const QString& l) {
            return TextCompare::sameText(l, url);
        });
        if (!known)
            Links_.append(url);
    };
    add(station->DefUrl());
    for (const QString& url : station->Links())
        add(url);
}

void TDaneDoOdtwarzania::Clear() {
    Name.clear();
    Group.clear();
    Links_.clear();
}

} // namespace kalvena
