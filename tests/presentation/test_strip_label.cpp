#include "presentation/StripLabel.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <cstdlib>

using namespace kalvena;

namespace {

// What the label shows, drawn the way the window draws it.
QImage shown(QLabel& label, QWidget::RenderFlags flags = QWidget::DrawWindowBackground) {
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image, {}, {}, flags);
    return image;
}

// A label inside a window shown without the window's background, as the strip's parts are.
QImage textOnly(QLabel& label) {
    return shown(label, {});
}

// The picture the title strip draws for the label.
QImage pictured(StripLabel& label) {
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, label.picture());
    return image;
}

// Drawing through a transparent pixmap rounds an anti-aliased edge differently now and then,
// by a level or two; a stale text or a wrong font differs by far more.
bool sameLook(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2)
                return false;
        }
    }
    return true;
}

void lookAlike(QLabel& a, QLabel& b, const QString& text, int width) {
    for (QLabel* l : {&a, &b}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setText(text);
        l->resize(width, 17);
    }
}

} // namespace

// The strip's label keeps its drawn text between paints; it must still show exactly what a
// plain label shows, and follow every change of text, size, font and colour.
class TestStripLabel : public QObject {
    Q_OBJECT
private slots:
    void showsWhatAPlainLabelShows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("short, centred") << QStringLiteral("Radio Łódź") << 300;
        QTest::newRow("wider than the label")
            << QStringLiteral("Zażółć gęślą jaźń ").repeated(5) << 200;
        QTest::newRow("ampersand as itself") << QStringLiteral("Rock & Roll") << 150;
        QTest::newRow("empty") << QString() << 120;
    }
    void showsWhatAPlainLabelShows() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QLabel plain;
        StripLabel strip;
        lookAlike(plain, strip, text, width);
        QVERIFY(sameLook(shown(strip), shown(plain)));
    }

    void followsChangesAfterTheFirstPaint() {
        QLabel plain;
        StripLabel strip;
        lookAlike(plain, strip, QStringLiteral("Pierwszy tytuł"), 250);
        const QImage first = shown(strip);
        QVERIFY(sameLook(first, shown(plain)));

        lookAlike(plain, strip, QStringLiteral("Drugi tytuł, dłuższy od pierwszego"), 250);
        QVERIFY(!sameLook(shown(strip), first));
        QVERIFY(sameLook(shown(strip), shown(plain)));

        lookAlike(plain, strip, QStringLiteral("Drugi tytuł, dłuższy od pierwszego"), 320);
        QVERIFY(sameLook(shown(strip), shown(plain)));

        QFont bold = strip.font();
        bold.setBold(true);
        plain.setFont(bold);
        strip.setFont(bold);
        QVERIFY(sameLook(shown(strip), shown(plain)));

        QPalette red = strip.palette();
        red.setColor(QPalette::WindowText, Qt::red);
        plain.setPalette(red);
        strip.setPalette(red);
        QVERIFY(sameLook(shown(strip), shown(plain)));

        plain.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        strip.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QVERIFY(sameLook(shown(strip), shown(plain)));
    }

    // The title strip draws its labels' pictures while the labels themselves stay hidden, so
    // they get no paint and no resize events: the picture must follow every change anyway,
    // also one that comes from the parent (the window's colours and font).
    void aHiddenLabelsPictureFollowsChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("resized") << "resized";
        QTest::newRow("the parent's font") << "font";
        QTest::newRow("the parent's colours") << "colours";
        QTest::newRow("another text") << "text";
    }
    void aHiddenLabelsPictureFollowsChanges() {
        QFETCH(QString, change);
        QWidget parent;
        auto* plain = new QLabel(&parent);
        auto* strip = new StripLabel({}, &parent);
        lookAlike(*plain, *strip, QStringLiteral("Radio Łódź"), 200);
        strip->hide();
        const QImage first = pictured(*strip);
        QVERIFY(sameLook(first, textOnly(*plain)));
        if (change == QLatin1String("resized")) {
            plain->resize(300, 17);
            strip->resize(300, 17);
        } else if (change == QLatin1String("font")) {
            QFont big = parent.font();
            big.setPixelSize(15);
            parent.setFont(big);
        } else if (change == QLatin1String("colours")) {
            QPalette red = parent.palette();
            red.setColor(QPalette::WindowText, Qt::red);
            parent.setPalette(red);
        } else {
            plain->setText(QStringLiteral("Radio Kraków"));
            strip->setText(QStringLiteral("Radio Kraków"));
        }
        const QImage now = pictured(*strip);
        QVERIFY(!sameLook(now, first));
        QVERIFY(sameLook(now, textOnly(*plain)));
    }
};

QTEST_MAIN(TestStripLabel)
#include "test_strip_label.moc"
