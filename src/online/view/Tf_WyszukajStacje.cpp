#include "online/view/Tf_WyszukajStacje.h"

#include "online/LinkPolicy.h"
#include "online/StationDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalvena {

namespace {

template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

enum Column { Name, Country, Codec, Bitrate, Tags, Popularity, ColumnCount };

constexpr int kStationRole = Qt::UserRole;

QLabel* plainLabel(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

Tf_WyszukajStacje::Tf_WyszukajStacje(StationDirectory& directory, WyszukajStacjeDependencies deps,
                                     QWidget* parent)
    : QDialog(parent), directory_(directory), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("f_WyszukajStacje"));
    setWindowTitle(QStringLiteral("Wyszukaj stacje w katalogu radio-browser.info"));
    setModal(false);
    buildUi();
    connect(&directory_, &StationDirectory::stationsFound, this, &Tf_WyszukajStacje::onFound);
    connect(&directory_, &StationDirectory::searchFailed, this, &Tf_WyszukajStacje::onFailed);
    setStatus(QStringLiteral("Wpisz nazwę, gatunek, kraj lub język stacji i kliknij „Szukaj” "
                             "(puste pola: najpopularniejsze stacje świata)."));
    updateButtons();
}

void Tf_WyszukajStacje::buildUi() {
    auto* outer = new QVBoxLayout(this);

    auto* form = new QGridLayout;
    const auto field = [this](const char* name, const QString& placeholder) {
        auto* e = named(new QLineEdit(this), name);
        e->setPlaceholderText(placeholder);
        e->setMaxLength(100);
        e->setClearButtonEnabled(true);
        connect(e, &QLineEdit::returnPressed, this, &Tf_WyszukajStacje::sb_SzukajClick);
        return e;
    };
    e_Nazwa = field("e_Nazwa", QStringLiteral("część nazwy stacji"));
    e_Gatunek = field("e_Gatunek", QStringLiteral("np. rock, jazz, news"));
    e_Kraj = field("e_Kraj", QStringLiteral("np. PL, Polska, Germany"));
    e_Jezyk = field("e_Jezyk", QStringLiteral("np. polski, english"));
    const auto label = [this](const QString& text, QWidget* buddy) {
        QLabel* l = plainLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    form->addWidget(label(QStringLiteral("&Nazwa:"), e_Nazwa), 0, 0);
    form->addWidget(e_Nazwa, 0, 1);
    form->addWidget(label(QStringLiteral("&Gatunek:"), e_Gatunek), 0, 2);
    form->addWidget(e_Gatunek, 0, 3);
    form->addWidget(label(QStringLiteral("&Kraj:"), e_Kraj), 1, 0);
    form->addWidget(e_Kraj, 1, 1);
    form->addWidget(label(QStringLiteral("&Język:"), e_Jezyk), 1, 2);
    form->addWidget(e_Jezyk, 1, 3);

    cb_Kolejnosc = named(new QComboBox(this), "cb_Kolejnosc");
    cb_Kolejnosc->addItem(QStringLiteral("najpopularniejsze"),
                          int(DirectoryQuery::Order::Popularity));
    cb_Kolejnosc->addItem(QStringLiteral("najwyżej oceniane"), int(DirectoryQuery::Order::Votes));
    cb_Kolejnosc->addItem(QStringLiteral("nazwa (A-Z)"), int(DirectoryQuery::Order::Name));
    cb_Kolejnosc->addItem(QStringLiteral("najlepsza jakość"), int(DirectoryQuery::Order::Bitrate));
    form->addWidget(label(QStringLiteral("K&olejność:"), cb_Kolejnosc), 2, 0);
    form->addWidget(cb_Kolejnosc, 2, 1);
    cb_Niedzialajace =
        named(new QCheckBox(QStringLiteral("pokaż też stacje, które ostatnio nie działały"), this),
              "cb_Niedzialajace");
    form->addWidget(cb_Niedzialajace, 2, 2, 1, 2);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    sb_Szukaj = named(new QPushButton(QStringLiteral("&Szukaj"), this), "sb_Szukaj");
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(sb_Szukaj, 0, Qt::AlignBottom);
    outer->addLayout(top);

    lv_Wyniki = named(new QTreeWidget(this), "lv_Wyniki");
    lv_Wyniki->setColumnCount(ColumnCount);
    lv_Wyniki->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kraj"),
                                QStringLiteral("Kodek"), QStringLiteral("kb/s"),
                                QStringLiteral("Gatunki"), QStringLiteral("Popularność")});
    lv_Wyniki->setRootIsDecorated(false);
    lv_Wyniki->setUniformRowHeights(true);
    lv_Wyniki->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_Wyniki->setAllColumnsShowFocus(true);
    lv_Wyniki->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = lv_Wyniki->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(Name, QHeaderView::Stretch);
    header->setSectionResizeMode(Tags, QHeaderView::Stretch);
    for (int c : {Country, Codec, Bitrate, Popularity})
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    outer->addWidget(lv_Wyniki, 1);

    sb_Poprzednia = named(new QPushButton(QStringLiteral("« &Poprzednia"), this), "sb_Poprzednia");
    l_Strona = plainLabel(QString(), this, "l_Strona");
    sb_Nastepna = named(new QPushButton(QStringLiteral("N&astępna »"), this), "sb_Nastepna");
    l_Status = plainLabel(QString(), this, "l_Status");
    l_Status->setWordWrap(true);
    auto* pager = new QHBoxLayout;
    pager->addWidget(sb_Poprzednia);
    pager->addWidget(l_Strona);
    pager->addWidget(sb_Nastepna);
    pager->addSpacing(12);
    pager->addWidget(l_Status, 1);
    outer->addLayout(pager);

    sb_Sluchaj = named(new QPushButton(QStringLiteral("S&łuchaj"), this), "sb_Sluchaj");
    sb_StronaWWW = named(new QPushButton(QStringLiteral("Strona &WWW"), this), "sb_StronaWWW");
    e_Grupa = named(new QComboBox(this), "e_Grupa");
    e_Grupa->setEditable(true);
    e_Grupa->setInsertPolicy(QComboBox::NoInsert);
    e_Grupa->lineEdit()->setMaxLength(60);
    e_Grupa->setMinimumContentsLength(16);
    e_Grupa->lineEdit()->setPlaceholderText(QStringLiteral("grupa na liście"));
    sb_DodajDoListy =
        named(new QPushButton(QStringLiteral("&Dodaj do grupy"), this), "sb_DodajDoListy");
    sb_Zamknij = named(new QPushButton(QStringLiteral("&Zamknij"), this), "sb_Zamknij");
    auto* actions = new QHBoxLayout;
    actions->addWidget(sb_Sluchaj);
    actions->addWidget(sb_StronaWWW);
    actions->addSpacing(12);
    actions->addWidget(label(QStringLiteral("G&rupa:"), e_Grupa));
    actions->addWidget(e_Grupa, 1);
    actions->addWidget(sb_DodajDoListy);
    actions->addStretch(0);
    actions->addWidget(sb_Zamknij);
    outer->addLayout(actions);

    // Enter does what its field is for (searches, or adds from the group box); no button
    // takes it as the dialog's default as well.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(sb_Szukaj, &QPushButton::clicked, this, &Tf_WyszukajStacje::sb_SzukajClick);
    connect(sb_Poprzednia, &QPushButton::clicked, this, &Tf_WyszukajStacje::sb_PoprzedniaClick);
    connect(sb_Nastepna, &QPushButton::clicked, this, &Tf_WyszukajStacje::sb_NastepnaClick);
    connect(sb_Sluchaj, &QPushButton::clicked, this, &Tf_WyszukajStacje::sb_SluchajClick);
    connect(sb_StronaWWW, &QPushButton::clicked, this, &Tf_WyszukajStacje::sb_StronaWWWClick);
    connect(sb_DodajDoListy, &QPushButton::clicked, this, &Tf_WyszukajStacje::sb_DodajDoListyClick);
    connect(sb_Zamknij, &QPushButton::clicked, this, &QDialog::close);
    connect(lv_Wyniki, &QTreeWidget::itemSelectionChanged, this, &Tf_WyszukajStacje::updateButtons);
    connect(lv_Wyniki, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        lv_Wyniki->setCurrentItem(row);
        sb_SluchajClick();
    });
    connect(e_Grupa, &QComboBox::editTextChanged, this, &Tf_WyszukajStacje::updateButtons);
    // Enter in the group box adds. Taken where it reaches the box itself: the box hands the
    // key to its line edit a second time, which would announce it twice.
    e_Grupa->installEventFilter(this);
    resize(820, 540);
}

bool Tf_WyszukajStacje::eventFilter(QObject* watched, QEvent* event) {
    if (watched == e_Grupa && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (sb_DodajDoListy->isEnabled())
                sb_DodajDoListyClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tf_WyszukajStacje::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refreshGroups();
}

void Tf_WyszukajStacje::refreshGroups() {
    const QString typed = e_Grupa->currentText();
    e_Grupa->clear();
    if (deps_.groups)
        e_Grupa->addItems(deps_.groups());
    e_Grupa->setEditText(typed);
}

void Tf_WyszukajStacje::setGroup(const QString& group) {
    refreshGroups();
    e_Grupa->setEditText(group);
}

void Tf_WyszukajStacje::sb_SzukajClick() {
    query_ = DirectoryQuery();
    query_.name = e_Nazwa->text().trimmed();
    query_.tag = e_Gatunek->text().trimmed();
    query_.setCountryText(e_Kraj->text());
    query_.setLanguageText(e_Jezyk->text());
    query_.order = DirectoryQuery::Order(cb_Kolejnosc->currentData().toInt());
    query_.includeBroken = cb_Niedzialajace->isChecked();
    startSearch(0);
}

void Tf_WyszukajStacje::sb_PoprzedniaClick() {
    if (page_ > 0)
        startSearch(page_ - 1);
}

void Tf_WyszukajStacje::sb_NastepnaClick() {
    if (hasNextPage_)
        startSearch(page_ + 1);
}

void Tf_WyszukajStacje::startSearch(int page) {
    requestedPage_ = page;
    DirectoryQuery q = query_;
    q.offset = page * kPageSize;
    q.limit = kPageSize;
    waiting_ = true;
    setStatus(QStringLiteral("Szukam stacji w katalogu…"));
    updateButtons();
    directory_.search(q);
}

void Tf_WyszukajStacje::onFound(const QList<DirectoryStation>& stations, int answered) {
    if (!waiting_)
        return;
    waiting_ = false;
    page_ = requestedPage_;
    // A full page may have a next one; the directory counts the stations this program
    // leaves out (no web address) in its pages too.
    hasNextPage_ = answered >= kPageSize;
    results_ = stations;
    showResults();
    if (results_.isEmpty())
        setStatus(page_ == 0 ? QStringLiteral("Nie znaleziono żadnej stacji - spróbuj innych "
                                              "słów lub pustych pól.")
                             : QStringLiteral("Na tej stronie nie ma już stacji."));
    else
        setStatus(QStringLiteral("Znalezionych stacji na tej stronie: %1.").arg(results_.size()));
    updateButtons();
}

void Tf_WyszukajStacje::onFailed(const QString& message) {
    if (!waiting_)
        return;
    waiting_ = false;
    // The results on show stay as they were.
    setStatus(message, true);
    updateButtons();
}

void Tf_WyszukajStacje::showResults() {
    lv_Wyniki->clear();
    const QLocale locale;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(results_.size());
    for (int i = 0; i < results_.size(); ++i) {
        const DirectoryStation& s = results_[i];
        auto* row = new QTreeWidgetItem;
        row->setText(Name, s.name);
        row->setText(Country, s.countryCode.isEmpty() ? s.country : s.countryCode);
        row->setText(Codec, s.codec);
        row->setText(Bitrate, s.bitrate > 0 ? QString::number(s.bitrate) : QString());
        row->setText(Tags, s.tags.join(QStringLiteral(", ")));
        row->setText(Popularity, locale.toString(s.clickCount));
        row->setTextAlignment(Bitrate, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(Popularity, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(Name, kStationRole, i);
        if (!s.lastCheckOk) {
            for (int c = 0; c < ColumnCount; ++c)
                row->setForeground(c, palette().color(QPalette::Disabled, QPalette::Text));
            row->setToolTip(Name, QStringLiteral("Stacja nie działała przy ostatnim sprawdzeniu "
                                                 "przez katalog."));
        }
        rows.append(row);
    }
    lv_Wyniki->addTopLevelItems(rows);
    if (!rows.isEmpty())
        lv_Wyniki->setCurrentItem(rows.first());
    lv_Wyniki->scrollToTop();
}

const DirectoryStation* Tf_WyszukajStacje::selectedStation() const {
    const QList<QTreeWidgetItem*> selected = lv_Wyniki->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int i = selected.first()->data(Name, kStationRole).toInt();
    return i >= 0 && i < results_.size() ? &results_[i] : nullptr;
}

void Tf_WyszukajStacje::sb_SluchajClick() {
    const DirectoryStation* s = selectedStation();
    if (s && deps_.listen) {
        listeningTo_ = s->name;
        setStatus(QStringLiteral("Łączę ze stacją „%1”…").arg(s->name));
        deps_.listen(*s);
    }
}

void Tf_WyszukajStacje::listeningChanged(Listening what) {
    if (listeningTo_.isEmpty())
        return;
    switch (what) {
    case Listening::Playing:
        setStatus(QStringLiteral("Odtwarzam stację „%1”.").arg(listeningTo_));
        return;
    case Listening::Failed:
        setStatus(QStringLiteral("Nie udało się odtworzyć stacji „%1”.").arg(listeningTo_), true);
        break;
    case Listening::Over:
        setStatus({});
        break;
    }
    listeningTo_.clear();
}

void Tf_WyszukajStacje::sb_StronaWWWClick() {
    const DirectoryStation* s = selectedStation();
    if (!s)
        return;
    const QUrl url = LinkPolicy::WebLink(s->homepage);
    if (!url.isEmpty() && deps_.openUrl)
        deps_.openUrl(url);
}

void Tf_WyszukajStacje::sb_DodajDoListyClick() {
    const DirectoryStation* s = selectedStation();
    const QString group = e_Grupa->currentText().trimmed();
    if (!s || group.isEmpty() || !deps_.add)
        return;
    const DirectoryStation station = *s; // the callback may show a box and run the loop
    setStatus(deps_.add(station, group));
    refreshGroups();
    e_Grupa->setEditText(group);
}

void Tf_WyszukajStacje::setStatus(const QString& text, bool error) {
    l_Status->setText(text);
    QPalette p = palette();
    if (error)
        p.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    l_Status->setPalette(p);
}

void Tf_WyszukajStacje::updateButtons() {
    const DirectoryStation* s = selectedStation();
    sb_Sluchaj->setEnabled(s != nullptr);
    sb_StronaWWW->setEnabled(s && !LinkPolicy::WebLink(s->homepage).isEmpty());
    sb_DodajDoListy->setEnabled(s && !e_Grupa->currentText().trimmed().isEmpty());
    sb_Poprzednia->setEnabled(!waiting_ && page_ > 0);
    sb_Nastepna->setEnabled(!waiting_ && hasNextPage_);
    l_Strona->setText(
        results_.isEmpty() && page_ == 0 ? QString() : QStringLiteral("strona %1").arg(page_ + 1));
}

} // namespace kalvena
