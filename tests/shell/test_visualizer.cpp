#include "MainWindowFixture.h"
#include "presentation/SpectrumView.h"
#include "presentation/TSpectrum.h"
#include "presentation/TitleBand.h"
#include "settings/TOpcje.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using namespace kalvena;

class TestVisualizer : public QObject {
    Q_OBJECT
private slots:
    void withTheListTheStripTogglesAndTheWindowKeepsItsHeight() {
        test::MainWindowFixture f;
        f.create();
        QVERIFY(f.showAndSettle());
        Tf_MainForm& form = *f.form;
        const int height = form.height();
        form.ui().tb_Wizualizator->trigger();
        QVERIFY(form.ui().gb_Wizualizator->isHidden());
        QVERIFY(!form.ui().tb_Wizualizator->isChecked());
        QVERIFY(!form.Core().settings().ShowWizualization());
        QCOMPARE(form.height(), height);
        form.ui().tb_Wizualizator->trigger();
        QVERIFY(!form.ui().gb_Wizualizator->isHidden());
        QVERIFY(form.Core().settings().ShowWizualization());
        QCOMPARE(form.height(), height);
    }

    // In the tray or minimised nothing moves: the strip's timer stops and the render timer
    // only watches the recording; shown again, both go on.
    void aWindowNobodySeesDoesNotAnimate() {
        test::MainWindowFixture f;
        f.create();
        QVERIFY(f.showAndSettle());
        Tf_MainForm& form = *f.form;
        auto& ui = form.ui();
        QVERIFY(ui.tmr_RunScroll->isActive());
        QCOMPARE(ui.tmr_Render->interval(), Tf_MainFormUi::kRenderPeriodMs);
        form.hide();
        QVERIFY(!ui.tmr_RunScroll->isActive());
        QVERIFY(ui.tmr_Render->isActive());
        QCOMPARE(ui.tmr_Render->interval(), Tf_MainFormUi::kUnseenRenderPeriodMs);
        form.Band().ShowStatusText(QStringLiteral("Nowy tytuł w ukryciu"));
        QVERIFY(!ui.tmr_RunScroll->isActive());
        form.show();
        QVERIFY(ui.tmr_RunScroll->isActive());
        QCOMPARE(ui.tmr_Render->interval(), Tf_MainFormUi::kRenderPeriodMs);
        form.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!ui.tmr_RunScroll->isActive());
        form.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(ui.tmr_RunScroll->isActive());
    }

    // While the strip moves, its step also draws the spectrum: the render timer stands still
    // and takes over again whenever the strip stops (held with the mouse, or unseen).
    void theStripsStepDrivesTheSpectrum() {
        test::MainWindowFixture f;
        f.create();
        QVERIFY(f.showAndSettle());
        auto& ui = f.form->ui();
        QVERIFY(ui.tmr_RunScroll->isActive());
        QTRY_VERIFY(!ui.tmr_Render->isActive());
        QCOMPARE(ui.tmr_Render->interval(), Tf_MainFormUi::kRenderPeriodMs);

        // The mouse holds the strip (the labels are drawn by it, so it gets the mouse).
        const QPoint middle = ui.pnl_ScrollText->rect().center();
        QTest::mousePress(ui.pnl_ScrollText, Qt::LeftButton, {}, middle);
        QVERIFY(!ui.tmr_RunScroll->isActive());
        QVERIFY(ui.tmr_Render->isActive());
        const auto dragTo = [&](int dx) {
            const QPoint at = middle + QPoint(dx, 0);
            QMouseEvent move(QEvent::MouseMove, QPointF(at),
                             QPointF(ui.pnl_ScrollText->mapToGlobal(at)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(ui.pnl_ScrollText, &move);
        };
        dragTo(-35); // which way this first move goes depends on where the last drag ended
        const int l1 = ui.L1->x();
        dragTo(-45);
        // 45 px left of where it was held: 1 + 45 div 10 to the left, whether L1 wrapped or not.
        const int period = ui.L1->width();
        QCOMPARE((l1 - ui.L1->x() + period) % period, 5);
        QTest::mouseRelease(ui.pnl_ScrollText, Qt::LeftButton, {}, middle + QPoint(-45, 0));
        QVERIFY(ui.tmr_RunScroll->isActive());
        QTRY_VERIFY(!ui.tmr_Render->isActive());
    }

    void withoutTheListTheWindowFitsWhatItShows() {
        test::MainWindowFixture f;
        f.create();
        QVERIFY(f.showAndSettle());
        Tf_MainForm& form = *f.form;
        const int listHeight = form.height();
        form.ui().tb_PlayList->trigger();
        QVERIFY(form.ui().gb_PlayList->isHidden());
        QVERIFY(!form.Core().settings().ShowList());
        QCOMPARE(form.Core().settings().Height(), listHeight); // remembered for showing it again
        QCOMPARE(form.minimumHeight(), form.maximumHeight());
        const int withStrip = form.height();

        form.ui().tb_Wizualizator->trigger(); // the strip goes: about 60 pixels less
        QCOMPARE(form.minimumHeight(), form.maximumHeight());
        QVERIFY2(withStrip - form.height() >= 60,
                 qPrintable(QStringLiteral("%1 -> %2").arg(withStrip).arg(form.height())));
        form.ui().tb_Wizualizator->trigger();
        QCOMPARE(form.height(), withStrip);

        form.ui().tb_PlayList->trigger();
        QVERIFY(!form.ui().gb_PlayList->isHidden());
        QCOMPARE(form.minimumHeight(), 600);
        QVERIFY(form.maximumHeight() > 600);
        QCOMPARE(form.height(), listHeight);
    }

    void nothingPlayingDrawsABlackField() {
        test::MainWindowFixture f;
        f.create();
        QVERIFY(f.showAndSettle());
        QTest::qWait(100); // a few ticks of the render timer
        const QImage frame = f.form->ui().PaintFrame->frame();
        QVERIFY(!frame.isNull());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                QCOMPARE(frame.pixelColor(x, y), QColor(Qt::black));
    }
};

QTEST_MAIN(TestVisualizer)
#include "test_visualizer.moc"
