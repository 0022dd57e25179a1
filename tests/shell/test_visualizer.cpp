#include "MainWindowFixture.h"
#include "presentation/SpectrumView.h"
#include "presentation/TSpectrum.h"
#include "settings/TOpcje.h"

#include <QAction>
#include <QGroupBox>
#include <QTest>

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
        QVERIFY(!form.Opcje().ShowWizualization());
        QCOMPARE(form.height(), height);
        form.ui().tb_Wizualizator->trigger();
        QVERIFY(!form.ui().gb_Wizualizator->isHidden());
        QVERIFY(form.Opcje().ShowWizualization());
        QCOMPARE(form.height(), height);
    }

    void withoutTheListTheWindowFitsWhatItShows() {
        test::MainWindowFixture f;
        f.create();
        QVERIFY(f.showAndSettle());
        Tf_MainForm& form = *f.form;
        const int listHeight = form.height();
        form.ui().tb_PlayList->trigger();
        QVERIFY(form.ui().gb_PlayList->isHidden());
        QVERIFY(!form.Opcje().ShowList());
        QCOMPARE(form.Opcje().Height(), listHeight); // remembered for showing it again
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
