// The main window's options dialog, tray menu and colour theme.
#include "platform/AppPaths.h"
#include "platform/MessageBoxes.h"
#include "platform/RegistryError.h"
#include "platform/view/DesktopIntegration.h"
#include "playback/PlaybackController.h"
#include "presentation/ClickableLabel.h"
#include "presentation/PlainText.h"
#include "presentation/TrayIcon.h"
#include "settings/TOpcje.h"
#include "settings/view/Tf_Opcje.h"
#include "shell/Tf_MainForm.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"
#include "stations/view/StationListWidget.h"
#include "text/StreamText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <cmath>

namespace kalvena {

namespace {

QColor fromColorRef(std::int32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::int32_t toColorRef(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Dark enough that white text contrasts more with it than black text does (the relative
// luminance of the web's contrast rules; white wins below about 0.18).
bool isDark(const QColor& c) {
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    return (1.05 / (luminance + 0.05)) > ((luminance + 0.05) / 0.05);
}

// The roles a widget takes from its parent when the window colour changes.
constexpr QPalette::ColorRole kFollowedRoles[] = {QPalette::Window, QPalette::WindowText,
                                                  QPalette::Button, QPalette::ButtonText};

// Lists and edits keep the system's colours whatever the window's colour.
void keepSystemColours(QWidget* w) {
    const QPalette system = QApplication::palette(w);
    QPalette p = w->palette();
    for (QPalette::ColorRole role : kFollowedRoles) {
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, system.color(group, role));
    }
    w->setPalette(p);
}

void keepColours(QWidget* w, const QColor& back, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

std::int32_t Tf_MainForm::WindowColor() const {
    return toColorRef(palette().color(QPalette::Window));
}

void Tf_MainForm::SetWindowColor(std::int32_t color) {
    const QColor back = fromColorRef(color);
    const QPalette system = QApplication::palette(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    // Text that lies on the window colour stays readable: light on a dark colour, the
    // system's own otherwise.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, role, isDark(back) ? QColor(Qt::white) : system.color(group, role));
        }
        p.setColor(QPalette::Disabled, role,
                   isDark(back) ? QColor(150, 150, 150) : system.color(QPalette::Disabled, role));
    }
    p.setColor(QPalette::Button, isDark(back) ? back : system.color(QPalette::Button));
    setPalette(p);

    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_.lv_Stacje, ui_.lb_Add_Linki, ui_.e_Add_Name,
                                         ui_.e_Add_URL, ui_.e_Add_Group, ui_.e_Add_LinkDoProgramu})
        keepSystemColours(w);
    // The spectrum field and the social strip keep their own colours.
    keepColours(ui_.panel_BackViz, Qt::black, system.color(QPalette::WindowText));
    keepColours(ui_.panel6, Qt::white, Qt::black);
    keepColours(ui_.panel_FB, Qt::white, Qt::black);
}

void Tf_MainForm::CreateOptionsDialog() {
    OpcjeDependencies deps;
    deps.clearRecent = [this] {
        ClearRecentGroup();
    };
    deps.previewColor = [this](std::int32_t color) {
        SetWindowColor(color);
    };
    deps.openUrl = [this](const QUrl& url) {
        return OpenUrl(url);
    };
    opcjeDialog_ = new Tf_Opcje(std::move(deps), this);
}

void Tf_MainForm::ClearRecentGroup() {
    Guarded([this] { stacje_->ClearRecent(); });
    RebuildListView();
    ui_.lv_Stacje->setFocus();
}

namespace {

// Whether the session starts this program: the entry names it, or names a program file
// that exists.
bool autostartTicked() {
    const QString program = DesktopIntegration::autostartProgram();
    if (program.isEmpty())
        return false;
    return program == AppPaths::executablePath() || QFileInfo(program).isFile();
}

} // namespace

void Tf_MainForm::tb_OpcjeClick() {
    Tf_Opcje& d = *opcjeDialog_;
    TOpcje& o = *opcje_;
    // What the tray shows now stands for the stored choice where the desktop has a tray.
    d.load(o, tray_->Available(), autostartTicked());
    if (tray_->Available())
        d.sb_ShowTryIcon->setChecked(tray_->IconVisible());
    const std::int32_t before = WindowColor();
    d.ShowColor(before);

    if (d.exec() != QDialog::Accepted) {
        SetWindowColor(before);
        return;
    }

    d.store(o);
    o.setBackColor(WindowColor());
    const bool showTray = o.ShowTrayIcon();
    tray_->setIconVisible(showTray);
    tray_->setMinimizeToTray(o.MinimizeToTry() && showTray);
    tray_->setTag(o.CloseToTry() && showTray ? 1 : 0);
    stacje_->setRecentMax(o.LastSelectedCount());

    const bool autostartSaved =
        d.autostartChosen() ? DesktopIntegration::enableAutostart(AppPaths::executablePath())
                            : DesktopIntegration::disableAutostart();
    if (!autostartSaved)
        ReportError(QStringLiteral("Nie udało się zapisać ustawienia automatycznego uruchamiania "
                                   "programu (%1) !!!")
                        .arg(DesktopIntegration::autostartEntryPath()));
    Guarded([&o] { o.Save(); });
}

void Tf_MainForm::PopupTryMenuPopup() {
    const bool playing = playback_->active();
    ui_.Wyczradio1->setVisible(playing);
    ui_.Wczradio1->setVisible(!playing);
    ui_.Pomoc1->setVisible(!AppPaths::findDataFile(QStringLiteral("help/kalvena.html")).isEmpty());
    QMenu* recent = ui_.pm_Ostatnie;
    recent->clear();
    for (const StationPtr& station : stacje_->RecentStations()) {
        const QString name = StreamText::clean(station->Name());
        QString caption = name;
        caption.replace(u'&', QStringLiteral("&&")); // a name's "&" is no accelerator
        QAction* item = recent->addAction(caption);
        item->setToolTip(PlainText::toolTip(name)); // else its caption, read as markup
        connect(item, &QAction::triggered, this, [this, station] { PlayRecentStation(station); });
    }
    recent->menuAction()->setVisible(!recent->isEmpty());
}

} // namespace kalvena
