#pragma once
// The program's own words in the title strip and the quality row, named once. Boxes keep their
// texts beside the code that shows them.

#include "audio/AudioTypes.h"

#include <QString>

namespace kalvena::StatusTexts {

inline const QString kChooseStation = QStringLiteral("(wybierz stację z listy)");
inline const QString kEmptyList = QStringLiteral(
    "lista stacji jest pusta, kliknij na przycisk DODAJ aby dodać nową pozycję do listy");
inline const QString kConnecting = QStringLiteral("Trwa łączenie ... (proszę czekać)");
inline const QString kConnectFailed =
    QStringLiteral("Brak połączenia z serwerem, nie odtwarzam ...");
inline const QString kPlaying = QStringLiteral("Odtwarzam ...");
inline const QString kStopped =
    QStringLiteral("Nie odtwarzam - aby rozpocząć odtwarzanie wybierz stację i kliknij PLAY");
inline const QString kStreamEnded = QStringLiteral("Stacja zakończyła nadawanie - nie odtwarzam");
inline const QString kNoStationChosen =
    QStringLiteral("Nie wybrano stacji do odtwarzania - wybierz stację z listy");
inline const QString kNoInternet = QStringLiteral("Brak połączenia z Internetem");
inline const QString kTooLittleData = QStringLiteral("Serwer przysyła za mało danych");
inline const QString kOutputLost =
    QStringLiteral("Utracono urządzenie audio - odtwarzanie wstrzymane");
// The start found no audio output (the sound server is not up yet): it is waited for.
inline QString waitingForOutput(qint64 seconds) {
    return QStringLiteral("Czekam na urządzenie audio (najwyżej %1 s) ...").arg(seconds);
}
inline const QString kLookingForOutput = QStringLiteral("Szukam urządzenia audio ...");
inline const QString kNoOutput =
    QStringLiteral("Brak urządzenia audio - kliknij PLAY, aby spróbować ponownie");
// What the audio library says before each attempt to reconnect.
inline const QString kReconnecting = QString::fromUtf8(audio::kReconnectingStatus);

// The quality row: what its label says, and its text when the bit rate is no number.
inline const QString kQualityLabel = QStringLiteral("Jakość:");
inline const QString kStateLabel = QStringLiteral("Stan:");
inline const QString kNoData = QStringLiteral("(brak danych)");

inline QString buffering(qint64 percent) {
    return QStringLiteral("Buforowanie... %1%").arg(percent);
}

inline QString stationAndTitle(const QString& station, const QString& title) {
    return title.isEmpty() ? station : station + QStringLiteral(" <-> ") + title;
}

// What the strip says of a chosen station that does not play.
inline QString notPlaying(const QString& what) {
    return QStringLiteral("Nie odtwarza, kliknij w przycisk PLAY aby rozpocząć odtwarzanie ") +
           what + QStringLiteral(" lub wybierz inną stację z listy");
}

} // namespace kalvena::StatusTexts
