#pragma once
// The addresses of the web searches for the song now playing and for radio stations.
// Pure. The title is percent-encoded as UTF-8, so blanks, ampersands and Polish letters
// reach the site as one query value.

#include <QString>
#include <QUrl>

namespace kalvena::SongSearch {

enum class Site {
    SearchEngine, // "<site>search?hl=pl&q=<title>"
    YouTube,      // "<site>results?search_query=<title>&aq=f"
    Mp3,    // "<site>index.html?text=<title>&strona=0&file=global_test&name=eplik&dalej=Szukaj"
    Lyrics, // "<site>teksty/szukaj.html?szukam=<title>&tryb=1", the MP3 site's lyrics
};

// `siteAddress` is the site's root, with or without its closing '/'. Empty when the site's
// address is not a web address.
QUrl SongSearchUrl(Site site, const QString& siteAddress, const QString& title);

// What the searches look for: the song's title as the stream gives it, its runs of spaces
// made one; empty when no song is known.
QString SongQuery(const QString& songTitle);

// The search engine's page for internet radio stations.
QUrl StationSearchUrl(const QString& searchEngineAddress);

} // namespace kalvena::SongSearch
