#pragma once
// The options dialog: three tabs of check boxes, the recordings folder and the window
// colour. It only shows and edits its controls; the main window fills it before each
// showing and applies what it holds after OK (tb_OpcjeClick). While it is open it works
// through its dependencies: the colour sliders preview the window colour at once, and
// the clear link empties the recently selected group at once, whatever closes the dialog.
//
// Created once at start-up and kept, hidden between uses. Main thread only.

#include <QDialog>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kalvena {

class ClickableLabel;
class TOpcje;

struct OpcjeDependencies {
    // Empties the recently selected group and rebuilds the station list.
    std::function<void()> clearRecent;
    // Shows the window in a colour (0x00BBGGRR) while the user chooses.
    std::function<void(std::int32_t)> previewColor;
    // Opens a folder the dialog built the address of itself.
    std::function<bool(const QUrl&)> openUrl;
    // A folder chosen by the user starting at the given one, or empty when cancelled; the
    // system's folder chooser by default.
    std::function<QString(QWidget* owner, const QString& start)> chooseFolder;
};

class Tf_Opcje : public QDialog {
    Q_OBJECT
public:
    explicit Tf_Opcje(OpcjeDependencies deps, QWidget* parent = nullptr);

    // Fills the controls from the settings before a showing. Without a notification area on
    // the desktop the stored tray choice is shown as it is and cannot be changed; the
    // autostart box shows whether the session starts the program.
    void load(const TOpcje& settings, bool trayAvailable, bool autostart);
    // Puts what the controls hold into the settings, the window's colour included.
    void store(TOpcje& settings) const;
    bool autostartChosen() const;

    // The colour the three colour bars stand for, 0x00BBGGRR.
    std::int32_t BarsColor() const;
    // Puts a colour on the bars without previewing it; the grey bar moves only for a grey.
    void ShowColor(std::int32_t color);

    QLabel* Image1;
    QLabel* l_Info;
    QTabWidget* pageControl;
    QWidget* ts1;
    QWidget* ts2;
    QWidget* ts3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    QCheckBox* sb_ShowTryIcon;
    QCheckBox* cb_MinToTry;
    QCheckBox* cb_CloseToTry;
    QCheckBox* cb_AutoMinimize;
    QCheckBox* cb_AutoPlay;
    QCheckBox* cb_JednaKopiaProgramu;
    QCheckBox* sb_AutoStart;
    QCheckBox* cb_SongNotifications;
    QCheckBox* cb_SplitRecordingBySong;
    QCheckBox* cb_SortGroups;
    QCheckBox* cb_ExpandGroup;
    QCheckBox* cb_SortItem;
    QCheckBox* cb_LastTen;
    ClickableLabel* l_ClearLSList;
    QLabel* Label2;
    QSpinBox* se_SelectedCounter;
    QCheckBox* cb_ExpandLastSelected;

    QLabel* Label1;
    QLineEdit* e_SaveDir;
    QToolButton* e_SaveDirButton;
    QPushButton* sb_OtworzFolder;
    QLabel* Label4;

    QLabel* l_KolorTla;
    QScrollBar* scrlbr_Red;
    QScrollBar* scrlbr_Green;
    QScrollBar* scrlbr_Blue;
    QScrollBar* scrlbr_GreyScale;

public slots:
    void FormShow();
    void sb_ShowTryIconClick();
    void cb_LastTenClick();
    void l_ClearLSListClick();
    void scrlbr_RedScroll();
    void scrlbr_GreyScaleScroll();
    void e_SaveDirChange();
    void sb_OtworzFolderClick();
    void e_SaveDirButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildRecording();
    QWidget* buildLook();

    OpcjeDependencies deps_;
};

} // namespace kalvena
