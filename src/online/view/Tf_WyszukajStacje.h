#pragma once
// "Wyszukaj stacje…": searches the community radio directory by name, tag, country and
// language and shows what it finds a page at a time, most popular first, stations that
// failed the directory's last check hidden unless asked for. A result can be listened to at
// once or added to a group of the list; what that means is the dependencies' (the main
// window's) business.
//
// Everything shown comes from outside and is shown as plain text: the rows are item texts,
// the status line is a plain-text label, and a homepage opens only as an http or https
// address (LinkPolicy). The dialog never waits: the directory answers through signals, and
// a new search replaces the one under way.
//
// Main thread only. Not modal; created when first needed and kept.

#include "online/DirectoryQuery.h"
#include "online/DirectoryStation.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kalvena {

class StationDirectory;

struct WyszukajStacjeDependencies {
    // Plays the station through the program's normal playback.
    std::function<void(const DirectoryStation&)> listen;
    // Adds the station to the group of the list; the text says what happened, for the
    // status line.
    std::function<QString(const DirectoryStation&, const QString& group)> add;
    // The groups a station may be added to.
    std::function<QStringList()> groups;
    // Opens a web page; only addresses LinkPolicy let through reach it.
    std::function<bool(const QUrl&)> openUrl;
};

class Tf_WyszukajStacje : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;

    Tf_WyszukajStacje(StationDirectory& directory, WyszukajStacjeDependencies deps,
                      QWidget* parent = nullptr);

    // The group offered for adding, typed into the group box.
    void setGroup(const QString& group);
    // The station of the selected row, if any.
    const DirectoryStation* selectedStation() const;
    const QList<DirectoryStation>& results() const { return results_; }
    int page() const { return page_; }

    // What became of the station "Słuchaj" started: it plays, it could not be played, or
    // something else took its place. The status line says so.
    enum class Listening { Playing, Failed, Over };
    void listeningChanged(Listening what);
    bool listening() const { return !listeningTo_.isEmpty(); }

    // Handlers.
    void sb_SzukajClick();
    void sb_PoprzedniaClick();
    void sb_NastepnaClick();
    void sb_SluchajClick();
    void sb_StronaWWWClick();
    void sb_DodajDoListyClick();

    QLineEdit* e_Nazwa;
    QLineEdit* e_Gatunek;
    QLineEdit* e_Kraj;
    QLineEdit* e_Jezyk;
    QComboBox* cb_Kolejnosc;
    QCheckBox* cb_Niedzialajace;
    QPushButton* sb_Szukaj;
    QTreeWidget* lv_Wyniki;
    QPushButton* sb_Poprzednia;
    QLabel* l_Strona;
    QPushButton* sb_Nastepna;
    QLabel* l_Status;
    QPushButton* sb_Sluchaj;
    QPushButton* sb_StronaWWW;
    QComboBox* e_Grupa;
    QPushButton* sb_DodajDoListy;
    QPushButton* sb_Zamknij;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void startSearch(int page);
    void onFound(const QList<DirectoryStation>& stations, int answered);
    void onFailed(const QString& message);
    void showResults();
    void setStatus(const QString& text, bool error = false);
    void updateButtons();
    void refreshGroups();

    StationDirectory& directory_;
    WyszukajStacjeDependencies deps_;
    DirectoryQuery query_;
    QList<DirectoryStation> results_;
    QString listeningTo_; // the name of the station "Słuchaj" started, while it is the one
    int page_ = 0;
    int requestedPage_ = 0;
    bool hasNextPage_ = false;
    bool waiting_ = false; // a search of this dialog is under way
};

} // namespace kalvena
