// The main window's visualizer strip and the toggles that show and hide it and the list.
#include "audio/AudioEngine.h"
#include "playback/PlaybackController.h"
#include "playback/StreamPlayer.h"
#include "presentation/SpectrumView.h"
#include "presentation/TSpectrum.h"
#include "settings/TOpcje.h"
#include "shell/Tf_MainForm.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace kalvena {

// Sizes the analyzer to PaintFrame's current size; MaxBarHeight keeps two pixels spare, so a
// 100-pixel-high frame gives bars at most 98 high.
void Tf_MainForm::CreateSpectrum() {
    const QSize box = ui_.PaintFrame->size();
    spectrum_ = std::make_unique<TSpectrum>(box.width(), box.height());
    spectrum_->BackgroundColor = Qt::black;
    spectrum_->MaxBarHeight = box.height() - 2;
    spectrum_->BarColor = QColor(255, 0, 0);
    spectrum_->PeakColor = QColor(255, 255, 0);
    spectrum_->DrawMode = 1;
    spectrum_->BinStep = 2;
    spectrum_->PeakFallStep = 1;
    spectrum_->BarFallStep = 3;
    spectrum_->BarWidth = TSpectrum::barWidthFor(box.width());
    spectrum_->ShowPeaks = true;
}

// Takes spectrum data only while the player is playing; otherwise the zero-filled data lets the
// bars fall to rest.
void Tf_MainForm::DrawSpectrumFrame() {
    TSpectrum::FrequencyData data{};
    if (playback_ && playback_->player().isPlaying())
        playback_->player().spectrumData(data);
    if (!spectrum_)
        return;
    // A still picture of silence is not painted again thirty times a second.
    const bool silent = std::all_of(data.begin(), data.end(), [](float v) { return v == 0.0f; });
    // restingFrameShown_ records that the last drawn frame already left the bars at rest, so
    // further silent ticks skip the draw until a resize clears it.
    if (silent && spectrum_->AtRest() && restingFrameShown_)
        return;
    spectrum_->Draw(data, 1, -1);
    restingFrameShown_ = spectrum_->AtRest();
    ui_.PaintFrame->showFrame(spectrum_->Buffer);
}

void Tf_MainForm::panel_BackVizResize() {
    if (!opcje_ || !opcje_->ShowWizualization() || !spectrum_)
        return;
    // The buffer follows panel_BackViz, while bar width and height follow PaintFrame.
    spectrum_->SetSize(ui_.panel_BackViz->width(), ui_.panel_BackViz->height());
    // Cleared so the resized buffer is painted at least once, even in silence.
    restingFrameShown_ = false;
    spectrum_->BarWidth = TSpectrum::barWidthFor(ui_.PaintFrame->width());
    spectrum_->MaxBarHeight = ui_.PaintFrame->height() - 2;
}

void Tf_MainForm::tb_WizualizatorClick() {
    // The new state comes from the stored option, not from the widget's visibility.
    const bool show = !opcje_->ShowWizualization();
    ui_.gb_Wizualizator->setVisible(show);
    ui_.tb_Wizualizator->setChecked(show);
    if (opcje_->ShowList()) {
        // The list below gives or takes the strip's room; the window keeps its height.
        if (show && playback_->player().isPlaying())
            DrawSpectrumFrame();
    } else {
        FitHeightToContent();
    }
    // Saved before panel_BackVizResize, which returns early while the option is off, so the
    // analyzer is resized only when the strip is being shown.
    opcje_->setShowWizualization(show);
    panel_BackVizResize();
}

void Tf_MainForm::tb_PlayListClick() {
    const bool wasShown = opcje_->ShowList();
    // The height is stored before the list is hidden, so that showing it again restores that
    // height.
    if (wasShown)
        opcje_->setHeight(height());
    ui_.gb_PlayList->setVisible(!wasShown);
    if (!wasShown) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        // The minimum is cleared before the maximum is set to the screen's height, and the
        // 600-pixel floor comes after; the resize then uses the stored height unless the layout's
        // hint asks for more.
        setMinimumHeight(0);
        setMaximumHeight(s ? s->virtualGeometry().height() : QWIDGETSIZE_MAX);
        setMinimumHeight(600);
        resize(width(), qMax(opcje_->Height(), minimumSizeHint().height()));
    } else {
        FitHeightToContent();
        sb_CancelClick();
    }
    ui_.tb_PlayList->setChecked(!wasShown);
    opcje_->setShowList(!wasShown);
}

} // namespace kalvena
