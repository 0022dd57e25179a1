#pragma once
// Every web address the program uses, each a setting with a built-in default, so that a
// user or a test can point the program at another server. They live in their own key,
// "Software\Velmoor\Kalvena\Adresy", one string value per address. Main thread only.

#include <QString>

namespace kalvena {

enum class WebAddress {
    DefaultStationList, // the maker's default list, ".../files/stacje.isr"
    UpdateInfo,         // the update file "version.ini"
    NewsFeed,           // the maker's programme news, "moje_programy_rss.xml"
    ProgramPage,        // the program's page on the maker's site
    Facebook,
    GooglePlus,
    SearchEngine, // the web search engine's site, e.g. "https://www.google.pl/"
    YouTube,
    Mp3Search, // the MP3 search site, also the lyrics search
    RadioMap,
    SongFinder, // the service that tells which song a station played
    Directory1,
    Directory2,
    Directory3,
    Directory4,
    Directory5,
    Directory6,
    Directory7,
    Directory8,
    Directory9,
    Directory10,
    HomePage,      // the maker's home page, unless the update file names another
    AllPrograms,   // the maker's page listing all its programs
    Donations,     // the maker's donations page
    AuthorProfile, // the author's profile on a professional network
    // The community radio directory's server discovery: its mirrors are listed at
    // "<address>json/servers" and reached with the host replaced (StationDirectory).
    StationDirectory,
};

inline const QString kAddressesKey = QStringLiteral("Software\\Velmoor\\Kalvena\\Adresy");

// The stored value's name and the built-in default.
QString WebAddressName(WebAddress which);
QString WebAddressDefault(WebAddress which);
// The address in use: the stored one when present, else the default.
QString WebAddressOf(WebAddress which);

} // namespace kalvena
