#pragma once
// The About window: the program's version, the maker's line with the years, the contact
// links, help, the download button when a newer version is on offer, and the hidden
// function that restores the maker's station list. Created once and kept for the whole
// run; showing it starts the update check (not in a distribution's build, see BuildKind.h)
// and the first fetch of the programme news when the computer is connected. Its controls
// are laid out anew on every showing, from the sizes their texts take in the window's font.
//
// Main thread only. The window only reads and starts the shared online state; it never
// waits for a download.

#include "online/BuildKind.h"
#include "online/WebAddresses.h"

#include <QDate>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QToolButton;

namespace kalvena {

class ClickableLabel;
class OnlineServices;

struct AboutDependencies {
    // Opens a web page, an e-mail or a local document; QDesktopServices by default.
    std::function<bool(const QUrl&)> openUrl;
    // Whether an address can be reached now; the system's own network state by default.
    std::function<bool(const QUrl&)> isReachable;
    // An input box for a secret; nullopt on Cancel. A masked QInputDialog by default.
    std::function<std::optional<QString>(QWidget* owner, const QString& caption,
                                         const QString& prompt, const QString& placeholder)>
        askSecret;
    // Today's date, read on every showing; the system clock by default.
    std::function<QDate()> today;
    // The help page's path, empty when it is missing; the program's data file by default.
    std::function<QString()> helpFile;
    // Where the maker's station list goes; "stacje.isr" in the program's folder by default.
    QString makersListPath;
    // Ends this copy in order and starts the program again; nothing by default.
    std::function<void()> restartProgram;
    // The application's title, for the e-mail's body.
    QString applicationTitle;
    // A distribution's copy never fetches the update file nor offers a download; the window
    // names the kind under the version.
    BuildKind buildKind = kThisBuildKind;
};

class TF_About : public QWidget {
    Q_OBJECT
public:
    TF_About(OnlineServices& services, AboutDependencies deps, QWidget* parent = nullptr);
    ~TF_About() override;

    // Visible and in front.
    void ShowAbout();

    QLabel* img_About;
    QLabel* a_l_1;
    QLabel* l_Version;
    QLabel* l_BuildKind;
    QLabel* a_l_2;
    ClickableLabel* a_l_3;
    QLabel* a_l_4;
    ClickableLabel* a_l_5;
    QLabel* a_l_6;
    ClickableLabel* a_l_7;
    QLabel* a_l_8;
    ClickableLabel* a_l_9;
    QLabel* a_l_10;
    ClickableLabel* imgGL;
    ClickableLabel* img_Money;
    ClickableLabel* img_FB;
    ClickableLabel* l_SzukamPracy;
    ClickableLabel* l_SzukamPracy2;
    QTimer* Timer_SzukamPracy;
    QToolButton* sb_DownUpdate;
    QToolButton* sb_Pomoc;
    QToolButton* sb_OK;
    QLabel* secretLabel;

    static inline const QString kMakerLine = QStringLiteral("Copyright © Velmoor 2011-");

signals:
    // The window has closed: the main window may be used again.
    void closed();

public slots:
    void FormShow();
    void FormKeyDown(int key);
    void sb_OKClick();
    void sb_PomocClick();
    void sb_DownUpdateClick();
    void a_l_3Click();
    void a_l_5Click();
    void a_l_7Click();
    void a_l_9Click();
    void imgGLClick();
    void img_MoneyClick();
    void img_FBClick();
    void l_SzukamPracyClick();
    void Timer_SzukamPracyTimer();
    void secretLabelDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void LayOut();
    bool Connected(WebAddress server) const;
    void ShowUpdateButton();
    void ShowJobLabels();
    void TakeUpdateFile();
    void open(const QUrl& url);

    OnlineServices& services_;
    AboutDependencies deps_;
    QString OwnVersion_;
    bool connectedAtShow_ = false;
    bool waitingForList_ = false;
};

} // namespace kalvena
