#include "playback/ConnectFailure.h"

#include "audio/AudioError.h"
#include "audio/AudioLimits.h"

#include <QLocale>
#include <QRegularExpression>

namespace kalvena {

using audio::AudioError;

namespace {
// "HTTP/1.1 404 Not Found", "ICY 401 Service Unavailable" -> "404 Not Found".
QString statusOf(const QString& statusLine) {
    static const QRegularExpression status(
        QStringLiteral("^\\s*(?:HTTP/\\d(?:\\.\\d)?|ICY)\\s+(\\d{3}.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = status.match(statusLine);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}
} // namespace

QString ConnectFailure::reason(int errorCode, const QString& statusLine) {
    switch (AudioError(errorCode)) {
    case AudioError::Device:
        return QStringLiteral("Przyczyna: nie można otworzyć urządzenia dźwiękowego.");
    case AudioError::Address:
        return QStringLiteral("Przyczyna: adres jest niepoprawny albo używa protokołu, którego "
                              "program nie obsługuje (tylko http:// i https://).");
    case AudioError::Connect:
        return QStringLiteral("Przyczyna: nie można połączyć się z serwerem (nieznana nazwa, "
                              "odmowa połączenia lub brak drogi do serwera).");
    case AudioError::Timeout:
        return QStringLiteral("Przyczyna: serwer nie odpowiedział w wyznaczonym czasie albo "
                              "przysyła za mało danych.");
    case AudioError::HttpStatus: {
        const QString status = statusOf(statusLine);
        return status.isEmpty()
                   ? QStringLiteral("Przyczyna: serwer odmówił podania strumienia.")
                   : QStringLiteral("Przyczyna: serwer odmówił podania strumienia (odpowiedź: "
                                    "%1).")
                         .arg(status);
    }
    case AudioError::Protocol:
        return QStringLiteral("Przyczyna: serwer odpowiedział niezrozumiale albo przerwał "
                              "połączenie.");
    case AudioError::Redirect:
        return QStringLiteral("Przyczyna: serwer bez końca przekierowuje pod inne adresy.");
    case AudioError::NotAudio:
        return QStringLiteral("Przyczyna: pod tym adresem nie ma strumienia radiowego (serwer "
                              "przysyła coś innego niż dźwięk, np. stronę internetową).");
    case AudioError::Codec:
        return QStringLiteral("Przyczyna: strumień jest w formacie, którego program nie umie "
                              "odtworzyć.");
    case AudioError::Playlist:
        return QStringLiteral("Przyczyna: lista odtwarzania nie zawiera adresu, który da się "
                              "odtworzyć.");
    case AudioError::Tls:
        return QStringLiteral("Przyczyna: nie udało się nawiązać bezpiecznego połączenia "
                              "(certyfikat serwera lub szyfrowanie).");
    case AudioError::Aborted:
        return QStringLiteral("Przyczyna: połączenie zostało przerwane.");
    case AudioError::Memory:
        return QStringLiteral("Przyczyna: zabrakło pamięci.");
    case AudioError::ListCut:
        return QStringLiteral("Przyczyna: lista odtwarzania ma zbyt wiele adresów: wypróbowano "
                              "pierwsze %1 i żadnego nie dało się odtworzyć.")
            .arg(audio::kMaxListEntriesTried);
    case AudioError::ListTooLarge:
        return QStringLiteral("Przyczyna: lista odtwarzania jest zbyt duża (ponad %1 MB albo "
                              "ponad %2 pozycji).")
            .arg(audio::kMaxPlaylistBytes / (1024 * 1024))
            .arg(QLocale(QLocale::Polish).toString(audio::kMaxHlsSegments));
    case AudioError::TooManyRequests:
        return QStringLiteral("Przyczyna: stacja każe pytać swój serwer częściej, niż wymaga "
                              "tego odtwarzanie (lista odtwarzania wskazuje samą siebie albo "
                              "nie czeka między odświeżeniami).");
    case AudioError::DataTooLarge:
        return QStringLiteral("Przyczyna: strumień zawiera zbyt duży blok danych innych niż "
                              "dźwięk (ponad %1 MB, np. załącznik).")
            .arg(audio::kMaxBytesWithoutPacket / (1024 * 1024));
    case AudioError::Encoder:
    case AudioError::File:
        return QStringLiteral("Przyczyna: nie można zapisać nagrania.");
    case AudioError::Ok:
    case AudioError::NotStarted:
    case AudioError::Already:
    case AudioError::Handle:
    case AudioError::Param:
    case AudioError::NotAvailable:
    case AudioError::Unknown:
        break;
    }
    return QStringLiteral("Przyczyna: nieznany błąd odtwarzacza.");
}

QString ConnectFailure::boxText(int errorCode, const QString& statusLine) {
    return QStringLiteral("Nie mogę nawiązać połączenia z wybranym serwerem, nie mogę odtworzyć "
                          "strumienia. Sprawdź czy jesteś połączony z internetem lub czy łącze "
                          "nie jest przeciążone !!!\n") +
           reason(errorCode, statusLine);
}

} // namespace kalvena
