#include "online/WebAddresses.h"

#include "settings/U_WspolneFunkcje.h"

#include <iterator>

namespace kalvena {

namespace {
struct Row {
    WebAddress which;
    const char* name;
    const char* address;
};

// The maker's own server comes first; the rest are public sites.
constexpr Row kRows[] = {
    {WebAddress::DefaultStationList, "DefaultStationList",
     "https://kalvena.velmoor.pl/files/stacje.isr"},
    {WebAddress::UpdateInfo, "UpdateInfo", "https://kalvena.velmoor.pl/files/version.ini"},
    {WebAddress::NewsFeed, "NewsFeed", "https://kalvena.velmoor.pl/files/moje_programy_rss.xml"},
    {WebAddress::ProgramPage, "ProgramPage", "https://kalvena.velmoor.pl/"},
    {WebAddress::Facebook, "Facebook", "https://www.facebook.com/velmoor"},
    {WebAddress::GooglePlus, "GooglePlus", "https://plus.google.com/+velmoor"},
    {WebAddress::SearchEngine, "SearchEngine", "https://www.google.pl/"},
    {WebAddress::YouTube, "YouTube", "https://www.youtube.com/"},
    {WebAddress::Mp3Search, "Mp3Search", "https://www.teksciory.pl/"},
    {WebAddress::RadioMap, "RadioMap", "https://radio.garden/"},
    {WebAddress::SongFinder, "SongFinder", "https://www.odsluchane.eu/"},
    {WebAddress::Directory1, "Directory1", "https://www.radio-browser.info/"},
    {WebAddress::Directory2, "Directory2", "https://dir.xiph.org/"},
    {WebAddress::Directory3, "Directory3", "https://directory.shoutcast.com/"},
    {WebAddress::Directory4, "Directory4", "https://www.internet-radio.com/"},
    {WebAddress::Directory5, "Directory5", "https://www.radio.net/"},
    {WebAddress::Directory6, "Directory6", "https://onlineradiobox.com/pl/"},
    {WebAddress::Directory7, "Directory7", "https://streema.com/"},
    {WebAddress::Directory8, "Directory8", "https://tunein.com/"},
    {WebAddress::Directory9, "Directory9", "https://mytuner-radio.com/pl/"},
    {WebAddress::Directory10, "Directory10", "https://www.radiopolska.pl/"},
    {WebAddress::HomePage, "HomePage", "https://www.velmoor.pl/"},
    {WebAddress::AllPrograms, "AllPrograms", "https://www.velmoor.pl/programy/"},
    {WebAddress::Donations, "Donations", "https://www.velmoor.pl/wsparcie/"},
    {WebAddress::AuthorProfile, "AuthorProfile", "https://www.goldenline.pl/velmoor/"},
    {WebAddress::StationDirectory, "StationDirectory", "https://all.api.radio-browser.info/"},
};

constexpr bool rowsFollowTheEnum() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (int(kRows[i].which) != int(i))
            return false;
    }
    return true;
}
static_assert(rowsFollowTheEnum(), "one row per address, in the order of the enum");

const Row& rowOf(WebAddress which) {
    return kRows[int(which)];
}
} // namespace

QString WebAddressName(WebAddress which) {
    return QString::fromLatin1(rowOf(which).name);
}

QString WebAddressDefault(WebAddress which) {
    return QString::fromLatin1(rowOf(which).address);
}

QString WebAddressOf(WebAddress which) {
    return RegReadString(HKEY_CURRENT_USER, kAddressesKey, WebAddressName(which),
                         WebAddressDefault(which));
}

} // namespace kalvena
