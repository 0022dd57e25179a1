#include "online/view/TF_About.h"

#include "online/AccessPhrase.h"
#include "online/LinkPolicy.h"
#include "online/OnlineServices.h"
#include "online/WebAddresses.h"
#include "platform/AppPaths.h"
#include "platform/NetworkState.h"
#include "presentation/ClickableLabel.h"
#include "presentation/ImageLists.h"
#include "presentation/PlainText.h"
#include "settings/U_WspolneFunkcje.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

namespace kalvena {

namespace {

const QString kContactHint = QStringLiteral("Jeżeli masz jakieś uwagi/propozycje daj mi znać");
const QString kMakerEmail = QStringLiteral("kalvena@velmoor.pl");
const QString kVoiceCallName = QStringLiteral("velmoor.kalvena");
const QString kMessengerNumber = QStringLiteral("4213377");
const QString kAuthorLine = QStringLiteral("Autor: zespół Velmoor");

template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QPixmap banner() {
    QPixmap picture(400, 160);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 400, 160);
    sky.setColorAt(0, QColor(18, 42, 84));
    sky.setColorAt(1, QColor(22, 128, 140));
    p.fillRect(picture.rect(), sky);
    ImageLists::applicationIcon().paint(&p, QRect(20, 32, 96, 96));
    p.setPen(Qt::white);
    QFont title;
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(132, 34, 260, 56), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Kalvena"));
    QFont line;
    line.setPixelSize(14);
    p.setFont(line);
    p.drawText(QRect(134, 92, 260, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Internetowe radio na Twoim komputerze"));
    return picture;
}

QPixmap badge(const QColor& fill, const QString& letter) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(150));
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
    return picture;
}

ClickableLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap,
                        const QString& hint) {
    auto* label = named(new ClickableLabel({}, parent), name);
    label->setPixmap(pixmap);
    label->setFixedSize(16, 16);
    label->setToolTip(hint);
    return label;
}

QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

std::optional<QString> askSecretInDialog(QWidget* owner, const QString& caption,
                                         const QString& prompt, const QString& placeholder) {
    // Typed masked, the preset text as a placeholder, so the phrase never shows on screen.
    QInputDialog dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setPlaceholderText(placeholder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace

TF_About::TF_About(OnlineServices& services, AboutDependencies deps, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(services), deps_(std::move(deps)) {
    if (!deps_.openUrl)
        deps_.openUrl = [](const QUrl& url) {
            return QDesktopServices::openUrl(url);
        };
    if (!deps_.isReachable)
        deps_.isReachable = &NetworkState::isReachable;
    if (!deps_.askSecret)
        deps_.askSecret = &askSecretInDialog;
    if (!deps_.today)
        deps_.today = [] {
            return QDate::currentDate();
        };
    if (!deps_.helpFile)
        deps_.helpFile = [] {
            return AppPaths::findDataFile(QStringLiteral("help/kalvena.html"));
        };
    if (deps_.makersListPath.isEmpty())
        deps_.makersListPath = AppPaths::programFolder() + QStringLiteral("/stacje.isr");
    if (!deps_.restartProgram)
        deps_.restartProgram = [] {
        };

    setObjectName(QStringLiteral("F_About"));
    setWindowTitle(QStringLiteral("O programie ..."));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    // Not scaled with the desktop's font: the rows are laid out for a small one.
    QFont own = font();
    own.setPixelSize(12);
    setFont(own);
    resize(420, 286);

    img_About = named(new QLabel(this), "img_About");
    img_About->setPixmap(banner());
    img_About->setFixedSize(400, 160);

    QFont bold;
    bold.setBold(true); // only the weight: the size follows the window's font
    a_l_1 = named(new QLabel(this), "a_l_1");
    l_Version = named(new QLabel(this), "l_Version");
    l_Version->setFont(bold);
    l_BuildKind = named(new QLabel(BuildKindText(deps_.buildKind), this), "l_BuildKind");
    l_BuildKind->setToolTip(BuildKindHint(deps_.buildKind));
    a_l_2 = named(new QLabel(QStringLiteral("E-mail:"), this), "a_l_2");
    a_l_3 = named(new ClickableLabel(kMakerEmail, this), "a_l_3");
    a_l_4 = named(new QLabel(QStringLiteral("Skype:"), this), "a_l_4");
    a_l_5 = named(new ClickableLabel(kVoiceCallName, this), "a_l_5");
    a_l_6 = named(new QLabel(QStringLiteral("GG:"), this), "a_l_6");
    a_l_7 = named(new ClickableLabel(kMessengerNumber, this), "a_l_7");
    a_l_8 = named(new QLabel(QStringLiteral("WWW:"), this), "a_l_8");
    a_l_9 = named(new ClickableLabel({}, this), "a_l_9");
    for (ClickableLabel* link : {a_l_3, a_l_5, a_l_7})
        link->setToolTip(kContactHint);
    a_l_9->setToolTip(QStringLiteral("Odwiedź moją stronę internetową"));
    for (ClickableLabel* link : {a_l_3, a_l_5, a_l_7, a_l_9})
        link->installEventFilter(this);
    a_l_10 = named(new QLabel(kAuthorLine, this), "a_l_10");

    imgGL = picture(this, "imgGL", badge(QColor(0, 84, 147), QStringLiteral("G")),
                    QStringLiteral("Zobacz mój profil na GoldenLine"));
    img_Money = picture(this, "img_Money", badge(QColor(214, 160, 20), QStringLiteral("$")),
                        QStringLiteral("Wesprzyj mnie finansowo"));
    img_FB = picture(this, "img_FB", ImageLists::named("facebook").pixmap(16, 16),
                     QStringLiteral("Polub mnie na Facebooku"));

    l_SzukamPracy =
        named(new ClickableLabel(QStringLiteral("(SZUKAM PRACY)"), this), "l_SzukamPracy");
    l_SzukamPracy->setFont(bold);
    l_SzukamPracy2 = named(new ClickableLabel({}, this), "l_SzukamPracy2");
    l_SzukamPracy2->setToolTip(QStringLiteral("POMÓŻ MI - KLIKNIJ I PRZECZYTAJ"));
    Timer_SzukamPracy = named(new QTimer(this), "Timer_SzukamPracy");
    Timer_SzukamPracy->setInterval(500);

    sb_DownUpdate =
        speedButton(this, "sb_DownUpdate", QStringLiteral("Dostępna jest nowa wersja programu"));
    sb_DownUpdate->hide();
    sb_Pomoc = speedButton(this, "sb_Pomoc", QStringLiteral("Pomoc"));
    sb_OK = speedButton(this, "sb_OK", QStringLiteral("OK"));

    secretLabel = named(new QLabel(QStringLiteral("    "), this), "secretLabel");
    secretLabel->installEventFilter(this);

    connect(a_l_3, &ClickableLabel::clicked, this, &TF_About::a_l_3Click);
    connect(a_l_5, &ClickableLabel::clicked, this, &TF_About::a_l_5Click);
    connect(a_l_7, &ClickableLabel::clicked, this, &TF_About::a_l_7Click);
    connect(a_l_9, &ClickableLabel::clicked, this, &TF_About::a_l_9Click);
    connect(imgGL, &ClickableLabel::clicked, this, &TF_About::imgGLClick);
    connect(img_Money, &ClickableLabel::clicked, this, &TF_About::img_MoneyClick);
    connect(img_FB, &ClickableLabel::clicked, this, &TF_About::img_FBClick);
    connect(l_SzukamPracy, &ClickableLabel::clicked, this, &TF_About::l_SzukamPracyClick);
    connect(l_SzukamPracy2, &ClickableLabel::clicked, this, &TF_About::l_SzukamPracyClick);
    connect(Timer_SzukamPracy, &QTimer::timeout, this, &TF_About::Timer_SzukamPracyTimer);
    connect(sb_DownUpdate, &QToolButton::clicked, this, &TF_About::sb_DownUpdateClick);
    connect(sb_Pomoc, &QToolButton::clicked, this, &TF_About::sb_PomocClick);
    connect(sb_OK, &QToolButton::clicked, this, &TF_About::sb_OKClick);
    connect(&services_, &OnlineServices::versionInfoRead, this, &TF_About::TakeUpdateFile);
    connect(&services_, &OnlineServices::stationListFetched, this, [this](bool replaced) {
        if (!waitingForList_)
            return;
        waitingForList_ = false;
        if (replaced)
            deps_.restartProgram();
    });

    FormCreate();
}

TF_About::~TF_About() = default;

void TF_About::FormCreate() {
    a_l_9->setText(services_.Update().HomePage());
    l_SzukamPracy->setToolTip(PlainText::toolTip(services_.Update().CvFile()));
}

void TF_About::ShowAbout() {
    show();
    raise();
    activateWindow();
}

bool TF_About::Connected(WebAddress server) const {
    return deps_.isReachable(QUrl(WebAddressOf(server)));
}

void TF_About::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TF_About::FormShow() {
    OwnVersion_ = FileVersionText();
    connectedAtShow_ = Connected(WebAddress::UpdateInfo);
    if (connectedAtShow_) {
        if (ChecksForUpdates(deps_.buildKind) && !services_.Update().VersionFetched())
            services_.FetchVersionInfo();
        if (!services_.News().FeedFetched())
            services_.FetchNewsFeed();
        ShowUpdateButton();
    }
    ShowJobLabels();
    l_Version->setText(QStringLiteral("v ") + OwnVersion_);
    a_l_1->setText(kMakerLine + QString::number(deps_.today().year()));
    LayOut();
    sb_DownUpdate->setToolTip(PlainText::toolTip(services_.Update().UpdateWhatsNew()));
    sb_Pomoc->setVisible(!deps_.helpFile().isEmpty());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_About::ShowUpdateButton() {
    const UpdateInfo& update = services_.Update();
    sb_DownUpdate->setVisible(ChecksForUpdates(deps_.buildKind) &&
                              update.IsNewerVersion(OwnVersion_) &&
                              !update.UpdateDownloadUrl().isEmpty());
}

void TF_About::ShowJobLabels() {
    const bool job = !l_SzukamPracy->toolTip().isEmpty();
    l_SzukamPracy->setVisible(job);
    l_SzukamPracy2->setVisible(job);
    if (job)
        Timer_SzukamPracy->start();
    else
        Timer_SzukamPracy->stop();
}

// The update file has been read, now or on the timed path: its two addresses always land
// here; a showing that found the computer connected also takes the rest.
void TF_About::TakeUpdateFile() {
    a_l_9->setText(services_.Update().HomePage());
    l_SzukamPracy->setToolTip(PlainText::toolTip(services_.Update().CvFile()));
    if (!isVisible())
        return;
    if (connectedAtShow_)
        ShowUpdateButton();
    ShowJobLabels();
    LayOut();
    sb_DownUpdate->setToolTip(PlainText::toolTip(services_.Update().UpdateWhatsNew()));
}

void TF_About::LayOut() {
    for (QLabel* l :
         {a_l_1, l_Version, l_BuildKind, a_l_2, a_l_4, a_l_6, a_l_8, a_l_10, secretLabel})
        l->adjustSize();
    for (QLabel* l : {a_l_3, a_l_5, a_l_7, a_l_9, l_SzukamPracy})
        l->adjustSize();
    const auto right = [](const QWidget* w) {
        return w->x() + w->width();
    };
    const auto bottom = [](const QWidget* w) {
        return w->y() + w->height();
    };

    img_About->move(16, 16);
    const QWidget* P = img_About;
    secretLabel->move(P->x() + 283, P->y() + 66);

    int top = bottom(P);
    const auto row = [&](QLabel* caption, QLabel* link) {
        caption->move(P->x(), top);
        int rowBottom = bottom(caption);
        if (link) {
            link->move(right(caption) + 10, top);
            rowBottom = qMax(rowBottom, bottom(link));
        }
        top = rowBottom + 4;
    };
    row(a_l_1, nullptr);
    row(a_l_2, a_l_3);
    row(a_l_4, a_l_5);
    row(a_l_6, a_l_7);
    row(a_l_8, a_l_9);
    row(a_l_10, nullptr);

    imgGL->move(right(a_l_10) + 5, a_l_10->y() - 2);
    img_Money->move(right(imgGL) + 4, imgGL->y());
    img_FB->move(right(img_Money) + 4, imgGL->y());

    l_Version->move(right(P) - 20 - l_Version->width(), bottom(P));
    // The kind of build under the version, on the e-mail's row.
    l_BuildKind->move(right(P) - 20 - l_BuildKind->width(), a_l_2->y());
    l_SzukamPracy->move(right(P) - l_SzukamPracy->width(), a_l_10->y());
    l_SzukamPracy2->setGeometry(l_SzukamPracy->geometry());
    l_SzukamPracy2->raise();

    int buttonHeight = 0;
    for (QToolButton* b : {sb_DownUpdate, sb_Pomoc, sb_OK})
        buttonHeight = qMax(buttonHeight, b->sizeHint().height());
    const int buttonsTop = bottom(a_l_10) + 16;
    // The client width stands for the outer one: the frame belongs to the desktop here.
    sb_OK->setGeometry(width() - 16 - qMax(75, sb_OK->sizeHint().width()), buttonsTop,
                       qMax(75, sb_OK->sizeHint().width()), buttonHeight);
    sb_Pomoc->setGeometry(sb_OK->x() - 16 - qMax(75, sb_Pomoc->sizeHint().width()), buttonsTop,
                          qMax(75, sb_Pomoc->sizeHint().width()), buttonHeight);
    sb_DownUpdate->setGeometry(8, buttonsTop, sb_Pomoc->x() - 16, buttonHeight);
    setFixedSize(420, buttonsTop + buttonHeight + 32);
}

void TF_About::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TF_About::FormClose() {
    Timer_SzukamPracy->stop();
    emit closed();
}

void TF_About::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event->key());
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void TF_About::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        close();
}

bool TF_About::eventFilter(QObject* watched, QEvent* event) {
    if (watched == secretLabel && event->type() == QEvent::MouseButtonDblClick) {
        secretLabelDblClick();
        return true;
    }
    // The contact links are black and turn red while pressed.
    if (auto* link = qobject_cast<ClickableLabel*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease) {
            QPalette p = link->palette();
            p.setColor(QPalette::WindowText,
                       event->type() == QEvent::MouseButtonPress ? Qt::red : Qt::black);
            link->setPalette(p);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TF_About::open(const QUrl& url) {
    if (!url.isEmpty())
        deps_.openUrl(url);
}

void TF_About::sb_OKClick() {
    close();
}

void TF_About::sb_PomocClick() {
    const QString help = deps_.helpFile();
    if (!help.isEmpty())
        open(QUrl::fromLocalFile(help));
}

void TF_About::sb_DownUpdateClick() {
    open(LinkPolicy::WebLink(services_.Update().UpdateDownloadUrl()));
}

void TF_About::a_l_3Click() {
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(a_l_3->text());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QStringLiteral("Cześć"));
    query.addQueryItem(QStringLiteral("Body"),
                       QStringLiteral("Gratuluję zrobienia bardzo dobrego programu ") +
                           deps_.applicationTitle + u'.');
    mail.setQuery(query);
    open(LinkPolicy::MailLink(mail.toString(QUrl::FullyEncoded)));
}

void TF_About::a_l_5Click() {
    open(LinkPolicy::LinkOfScheme(QStringLiteral("callto:") + a_l_5->text(),
                                  QStringLiteral("callto")));
}

void TF_About::a_l_7Click() {
    open(LinkPolicy::LinkOfScheme(QStringLiteral("gg:") + a_l_7->text(), QStringLiteral("gg")));
}

void TF_About::a_l_9Click() {
    open(LinkPolicy::WebLink(a_l_9->text()));
}

void TF_About::imgGLClick() {
    open(LinkPolicy::WebLink(WebAddressOf(WebAddress::AuthorProfile)));
}

void TF_About::img_MoneyClick() {
    open(LinkPolicy::WebLink(WebAddressOf(WebAddress::Donations)));
}

void TF_About::img_FBClick() {
    open(LinkPolicy::WebLink(WebAddressOf(WebAddress::Facebook)));
}

void TF_About::l_SzukamPracyClick() {
    open(LinkPolicy::WebLink(l_SzukamPracy->toolTip()));
}

void TF_About::Timer_SzukamPracyTimer() {
    l_SzukamPracy->setVisible(l_SzukamPracy->isHidden());
}

void TF_About::secretLabelDblClick() {
    if (!Connected(WebAddress::DefaultStationList))
        return;
    const std::optional<QString> entry =
        deps_.askSecret(this, QStringLiteral("Hasło"), QStringLiteral("Podaj hasło:"),
                        QStringLiteral("Tu wpisz treść hasła"));
    if (!entry || !AccessPhrase::IsAccessPhrase(*entry))
        return;
    waitingForList_ = true;
    services_.FetchStationList(deps_.makersListPath);
}

} // namespace kalvena
