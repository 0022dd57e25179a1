#include "shell/MainFormDirectory.h"

#include "core/KalvenaCore.h"
#include "online/DirectoryQuery.h"
#include "online/PopularStations.h"
#include "online/StationDirectory.h"
#include "online/WebAddresses.h"
#include "online/view/Tf_WyszukajStacje.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "playback/PlaybackController.h"
#include "presentation/ClickableLabel.h"
#include "settings/TOpcje.h"
#include "shell/DirectoryWindow.h"
#include "shell/KalvenaApplication.h"
#include "shell/Tf_MainFormUi.h"
#include "stations/GroupAddition.h"
#include "stations/PlaylistExport.h"
#include "stations/PlaylistImport.h"
#include "stations/TStacje.h"
#include "stations/TextCompare.h"
#include "stations/view/EmptyListHint.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"
#include "stations/view/TGroupItem.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QInputDialog>
#include <QMenu>
#include <algorithm>
#include <cstdio>

namespace kalvena {

namespace {

const QString kInformation = QStringLiteral("INFORMACJA");
const QString kError = QStringLiteral("BŁĄD !!!");

QAction* action(QObject* parent, const char* name, const QString& text) {
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

std::optional<QString> askGroup(QWidget* owner, const QStringList& groups,
                                const QString& suggested) {
    QStringList items = groups;
    if (!suggested.isEmpty() && !items.contains(suggested))
        items.prepend(suggested);
    bool ok = false;
    const QString group = QInputDialog::getItem(
        owner, QStringLiteral("Importuj stacje"),
        QStringLiteral("Grupa, do której trafią stacje (wybierz lub wpisz nową):"), items,
        qMax(0, int(items.indexOf(suggested))), true, &ok);
    return ok ? std::optional<QString>(group.trimmed().left(60)) : std::nullopt;
}

} // namespace

MainFormDirectory::MainFormDirectory(DirectoryWindow& window)
    : QObject(&window.Owner()), form_(window), directory_(window.Core().directory()),
      chooseGroup_(&askGroup) {
    setObjectName(QStringLiteral("MainFormDirectory"));
    installEntryPoints();
    connect(&form_.Core().playback(), &PlaybackController::stateChanged, this,
            &MainFormDirectory::followListening);
}

MainFormDirectory::~MainFormDirectory() {
    delete dialog_; // it uses the directory
    delete hint_;
}

void MainFormDirectory::installEntryPoints() {
    Tf_MainFormUi& ui = form_.ui();

    search_ = action(this, "Wyszukajstacje1", QStringLiteral("Wyszukaj stacje…"));
    search_->setToolTip(QStringLiteral("Znajdź stacje w katalogu radio-browser.info"));
    import_ = action(this, "Importuj1", QStringLiteral("Importuj…"));
    export_ = action(this, "Eksportujgrupe1", QStringLiteral("Eksportuj grupę…"));
    // The list's menu: the search first, import and export after the file commands.
    const QList<QAction*> listItems = ui.pm_Lista->actions();
    ui.pm_Lista->insertAction(listItems.value(0), search_);
    ui.pm_Lista->insertSeparator(listItems.value(0))->setObjectName(QStringLiteral("N13"));
    ui.pm_Lista->addSeparator()->setObjectName(QStringLiteral("N14"));
    ui.pm_Lista->addAction(import_);
    ui.pm_Lista->addAction(export_);
    connect(ui.pm_Lista, &QMenu::aboutToShow, this, &MainFormDirectory::listMenuShown);

    // The list's context menu: beside "Dodaj".
    searchFromList_ = action(this, "Wyszukajstacje2", QStringLiteral("Wyszukaj stacje…"));
    const QList<QAction*> rowItems = ui.pm_Pozycje->actions();
    ui.pm_Pozycje->insertAction(rowItems.value(int(rowItems.indexOf(ui.Dodaj1)) + 1),
                                searchFromList_);

    // The editor: beside "Znajdź stacje w Internecie", in the label column of its line, which
    // is free and leaves that link its width.
    editorLink_ = new ClickableLabel(QStringLiteral("Wyszukaj stacje…"), ui.panel_DodajEdytuj);
    editorLink_->setObjectName(QStringLiteral("WyszukajStacjeLabel"));
    editorLink_->setLinkStyle(true);
    editorLink_->setToolTip(QStringLiteral("Znajdź stacje w katalogu radio-browser.info"));
    if (auto* grid = qobject_cast<QGridLayout*>(ui.panel_DodajEdytuj->layout())) {
        const int at = grid->indexOf(ui.AMHSensitiveLabel1);
        int row = 0, column = 0, rows = 1, columns = 1;
        if (at >= 0)
            grid->getItemPosition(at, &row, &column, &rows, &columns);
        if (at >= 0 && column > 0 && !grid->itemAtPosition(row, 0))
            grid->addWidget(editorLink_, row, 0, Qt::AlignTop);
        else
            grid->addWidget(editorLink_, grid->rowCount(), 0);
    }

    hint_ = new EmptyListHint(ui.lv_Stacje);

    for (QAction* a : {search_, searchFromList_})
        connect(a, &QAction::triggered, this, &MainFormDirectory::Wyszukajstacje1Click);
    connect(editorLink_, &ClickableLabel::clicked, this, &MainFormDirectory::Wyszukajstacje1Click);
    connect(hint_, &EmptyListHint::searchRequested, this, &MainFormDirectory::Wyszukajstacje1Click);
    connect(import_, &QAction::triggered, this, &MainFormDirectory::Importuj1Click);
    connect(export_, &QAction::triggered, this, &MainFormDirectory::Eksportujgrupe1Click);
}

void MainFormDirectory::listMenuShown() {
    export_->setEnabled(form_.Core().stations().Count() > 0 ||
                        !form_.Core().stations().Recent().isEmpty());
}

Tf_WyszukajStacje& MainFormDirectory::Dialog() {
    if (!dialog_) {
        WyszukajStacjeDependencies deps;
        deps.listen = [this](const DirectoryStation& station) {
            Listen(station);
        };
        deps.add = [this](const DirectoryStation& station, const QString& group) {
            return Add(station, group);
        };
        deps.groups = [this] {
            return form_.Core().stations().EditableGroupNames();
        };
        deps.openUrl = [this](const QUrl& url) {
            return form_.OpenUrl(url);
        };
        dialog_ = new Tf_WyszukajStacje(directory_, std::move(deps), &form_.Owner());
        dialog_->setWindowFlag(Qt::Window);
    }
    return *dialog_;
}

QString MainFormDirectory::currentOrdinaryGroup() const {
    const QString group = form_.CurrentGroup();
    return GroupAddition::isOrdinaryGroup(form_.Core().stations(), group) ? group : QString();
}

void MainFormDirectory::Wyszukajstacje1Click() {
    Tf_WyszukajStacje& dialog = Dialog();
    const bool wasVisible = dialog.isVisible();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (!wasVisible)
        dialog.setGroup(currentOrdinaryGroup());
}

void MainFormDirectory::Listen(const DirectoryStation& station) {
    const TStacja entry = PopularStations::entry(station, QString());
    listening_ = entry.DefUrl();
    if (!form_.Core().playback().play(entry)) {
        listening_.clear();
        Dialog().listeningChanged(Tf_WyszukajStacje::Listening::Failed);
    }
    directory_.reportClick(station.uuid);
}

void MainFormDirectory::followListening() {
    if (listening_.isEmpty() || !dialog_)
        return;
    using State = PlaybackController::State;
    using Listening = Tf_WyszukajStacje::Listening;
    const PlaybackController& playback = form_.Core().playback();
    const auto chosen = playback.playingStation();
    const bool ours = chosen && chosen->DefUrl() == listening_;
    std::optional<Listening> said;
    switch (playback.state()) {
    case State::Playing:
        said = ours ? Listening::Playing : Listening::Over;
        break;
    case State::Failed:
        said = Listening::Failed; // the last station started was the dialog's
        break;
    case State::Stopped:
        said = Listening::Over;
        break;
    case State::WaitingForOutput:
    case State::Connecting:
    case State::Reconnecting:
        if (!ours)
            said = Listening::Over;
        break;
    }
    if (!said)
        return;
    dialog_->listeningChanged(*said);
    if (*said != Listening::Playing)
        listening_.clear();
}

QString MainFormDirectory::Add(const DirectoryStation& station, const QString& typedGroup) {
    TStacje& list = form_.Core().stations();
    if (!GroupAddition::isOrdinaryGroup(list, typedGroup))
        return QStringLiteral("Do grupy „%1” stacje trafiają same - wybierz lub wpisz inną grupę.")
            .arg(typedGroup.trimmed());
    const QString group = GroupAddition::existingSpelling(list, typedGroup);
    if (GroupAddition::hasAddress(list, group, station.address)) {
        const QString text = QStringLiteral("Stacja „%1” jest już w grupie „%2” (pod tym samym "
                                            "adresem) - nie dodano jej drugi raz.")
                                 .arg(station.name, group);
        form_.Boxes().show(dialog_ ? static_cast<QWidget*>(dialog_) : &form_.Owner(), kInformation,
                           text, MessageBoxes::Icon::Information);
        return text;
    }
    if (!form_.Guarded([&] { GroupAddition::add(list, {PopularStations::entry(station, group)}); }))
        return QStringLiteral("Nie dodano stacji: nie udało się zapisać listy stacji.");
    ShowGroup(group);
    return QStringLiteral("Dodano stację „%1” do grupy „%2”.").arg(station.name, group);
}

void MainFormDirectory::ShowGroup(const QString& group) {
    TStacje& list = form_.Core().stations();
    QList<StationPtr> stations = list.StationsOfGroup(group);
    if (form_.Core().settings().SortItem()) {
        std::sort(stations.begin(), stations.end(), [](const StationPtr& a, const StationPtr& b) {
            return TextCompare::compareAsciiIgnoringCase(a->Name(), b->Name()) < 0;
        });
    }
    StationListWidget* view = form_.ui().lv_Stacje;
    bool shown = false;
    for (int i = 0; i < view->topLevelItemCount() && !shown; ++i) {
        TGroupItem* row = StationListRows::groupOf(view->topLevelItem(i));
        if (row && TextCompare::sameText(row->Name(), group)) {
            row->RefreshRows(stations);
            shown = true;
        }
    }
    if (!shown)
        form_.AddGroup(stations, false, false, false);
    form_.UpdateCaption();
}

void MainFormDirectory::Importuj1Click() {
    const QString path = form_.Files().openFile(
        &form_.Owner(), QStringLiteral("Importuj stacje z listy odtwarzania"),
        PlaylistImport::fileFilter(), form_.ListDialogFolder());
    form_.RememberDialogFolder(path);
    if (path.isEmpty())
        return;
    QList<ImportedStation> found;
    if (!form_.Guarded([&] { found = PlaylistImport::readFile(path); }))
        return;
    TStacje& list = form_.Core().stations();
    QString suggested = currentOrdinaryGroup();
    if (suggested.isEmpty())
        suggested = QFileInfo(path).completeBaseName().left(60);
    const std::optional<QString> chosen =
        chooseGroup_(&form_.Owner(), list.EditableGroupNames(), suggested);
    if (!chosen)
        return;
    if (!GroupAddition::isOrdinaryGroup(list, *chosen)) {
        form_.Boxes().show(&form_.Owner(), kError,
                           QStringLiteral("Podaj nazwę grupy innej niż „%1” i „%2” - do nich "
                                          "stacje trafiają same.")
                               .arg(list.RecentGroupName(), list.DefaultGroupName()),
                           MessageBoxes::Icon::Error);
        return;
    }
    const QString group = GroupAddition::existingSpelling(list, *chosen);
    QList<TStacja> stations;
    for (const ImportedStation& s : found)
        stations.append(TStacja(0, s.name, group, s.address, QString()));
    GroupAddition::Result result;
    if (!form_.Guarded([&] { result = GroupAddition::add(list, stations); }))
        return;
    if (result.added > 0)
        ShowGroup(group);
    QString text = QStringLiteral("Do grupy „%1” dodano stacji: %2.")
                       .arg(group, QString::number(result.added));
    if (result.skipped > 0)
        text += QStringLiteral(" Pominięto stacji: %1 - ich adresy były już w tej grupie.")
                    .arg(result.skipped);
    form_.Boxes().show(&form_.Owner(), kInformation, text, MessageBoxes::Icon::Information);
}

void MainFormDirectory::Eksportujgrupe1Click() {
    TStacje& list = form_.Core().stations();
    const QString group = form_.CurrentGroup();
    QList<StationPtr> stations;
    if (TextCompare::sameText(group, list.RecentGroupName()))
        stations = list.RecentStations();
    else if (!group.isEmpty())
        stations = list.StationsOfGroup(group);
    if (stations.isEmpty()) {
        form_.Boxes().show(&form_.Owner(), kInformation,
                           QStringLiteral("Zaznacz na liście grupę (albo stację z tej grupy), "
                                          "którą chcesz wyeksportować."),
                           MessageBoxes::Icon::Information);
        return;
    }
    QString path = form_.Files().saveFile(
        &form_.Owner(), QStringLiteral("Eksportuj grupę „%1” do listy odtwarzania").arg(group),
        PlaylistExport::fileFilter(), form_.ListDialogFolder());
    form_.RememberDialogFolder(path);
    if (path.isEmpty())
        return;
    path = PlaylistExport::withExtension(path);
    if (QFileInfo::exists(path) &&
        !form_.Boxes().ask(&form_.Owner(), QStringLiteral("UWAGA !!!"),
                           QStringLiteral("We wskazanej lokalizacji znajduje się już plik o "
                                          "takiej nazwie, czy chcesz zastąpić go teraz ???")))
        return;
    form_.Guarded([&] { PlaylistExport::writeFile(path, stations); });
}

void MainFormDirectory::OfferPopularStations(std::function<void()> done) {
    const PopularStations::Country country = PopularStations::countryOf(locale_);
    if (!form_.IsReachable(QUrl(WebAddressOf(WebAddress::StationDirectory)))) {
        done();
        return;
    }
    // A client of its own: a search the user starts meanwhile (the empty list's hint is on
    // show) must neither cancel this one nor be taken for its answer. It goes with the
    // first answer.
    auto* once = new StationDirectory(this);
    connect(once, &StationDirectory::searchFailed, this, [once, done](const QString& message) {
        std::fprintf(stderr, "kalvena: no popular stations for the first list: %s\n",
                     message.toUtf8().constData());
        once->deleteLater();
        done();
    });
    connect(once, &StationDirectory::stationsFound, this,
            [this, once, done, country](const QList<DirectoryStation>& found) {
                once->deleteLater();
                TStacje& list = form_.Core().stations();
                const QList<TStacja> entries = PopularStations::listEntries(
                    found, country.name, {list.RecentGroupName(), list.DefaultGroupName()});
                if (!entries.isEmpty() &&
                    form_.Boxes().ask(
                        &form_.Owner(), kApplicationTitle,
                        QStringLiteral("Nie udało się pobrać listy stacji przygotowanej przez "
                                       "autora programu.\n\nCzy wypełnić nową listę "
                                       "najpopularniejszymi stacjami z kraju: %1 (z katalogu "
                                       "radio-browser.info, liczba stacji: %2)?")
                            .arg(country.name, QString::number(entries.size())),
                        MessageBoxes::Icon::Information)) {
                    form_.Guarded([&] { GroupAddition::add(list, entries); });
                    form_.RebuildListView();
                }
                done();
            });
    once->search(PopularStations::query(country));
}

} // namespace kalvena
