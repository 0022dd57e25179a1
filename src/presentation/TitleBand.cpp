#include "presentation/TitleBand.h"

#include "text/StreamText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <cstdlib>

namespace kalvena {

namespace {
constexpr int kMargin = 20; // ten pixels on each side of a title longer than the strip

int left(const QLabel* l) {
    return l->x();
}
void setLeft(QLabel* l, int x) {
    l->move(x, l->y());
}
} // namespace

TitleBand::TitleBand(QWidget* strip, QLabel* l3, QLabel* l1, QLabel* l2, QTimer* timer,
                     QObject* parent)
    : QObject(parent), strip_(strip), l3_(l3), l1_(l1), l2_(l2), timer_(timer) {
    for (QLabel* l : {l3_, l1_, l2_}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
    }
}

QString TitleBand::Text() const {
    return l1_->text();
}

void TitleBand::ShowStatusText(const QString& shown) {
    // One line whatever a name from the list or the station holds; QLabel shows '&' as itself
    // in plain text, so the title needs no escaping.
    const QString text = StreamText::clean(shown);
    if (QString::compare(text, l1_->text(), Qt::CaseInsensitive) == 0)
        return;
    for (QLabel* l : {l3_, l1_, l2_}) {
        l->setText(text);
        l->resize(l->width(), strip_->height());
        l->move(l->x(), 0);
    }
    const int t = QFontMetrics(strip_->font()).horizontalAdvance(text);
    placeBand(t < strip_->width() ? strip_->width() : t + kMargin);
    startIfFree();
}

void TitleBand::startIfFree() {
    if (seen_ && !held_)
        timer_->start();
    else
        timer_->stop();
}

void TitleBand::setSeen(bool seen) {
    seen_ = seen;
    startIfFree();
}

void TitleBand::LayOutBand() {
    // The strip itself gives the width: it spans the window like the list's bottom panel,
    // and unlike that panel it is laid out even while the list is hidden.
    const int t = QFontMetrics(l1_->font()).horizontalAdvance(l1_->text());
    placeBand(t < strip_->width() ? strip_->width() : t + kMargin);
}

void TitleBand::placeBand(int w) {
    for (QLabel* l : {l3_, l1_, l2_})
        l->resize(w, strip_->height());
    setLeft(l1_, 0);
    setLeft(l2_, w);
    setLeft(l3_, -w);
    strip_->update();
}

void TitleBand::scrollStrip(int dx) {
    // The band repeats every label width, so after a step the strip's pixels are its old
    // ones moved: only the column that comes in is drawn anew. The labels are not scrolled
    // with them (the rectangle form of scroll leaves children alone); the band moves them.
    strip_->scroll(dx, 0, strip_->rect());
}

void TitleBand::wrapToTheRight() {
    const int step = przesuwanie_.Step();
    if (left(l3_) < -(step + l3_->width()))
        setLeft(l3_, left(l2_) + l2_->width());
    if (left(l1_) < -(step + l1_->width()))
        setLeft(l1_, left(l3_) + l3_->width());
    if (left(l2_) < -(step + l2_->width()))
        setLeft(l2_, left(l1_) + l1_->width());
}

void TitleBand::wrapToTheLeft() {
    const int step = przesuwanie_.Step();
    if (left(l3_) > step + l3_->width())
        setLeft(l3_, left(l1_) - l3_->width());
    if (left(l1_) > step + l1_->width())
        setLeft(l1_, left(l2_) - l1_->width());
    if (left(l2_) > step + l2_->width())
        setLeft(l2_, left(l3_) - l2_->width());
}

void TitleBand::Tick() {
    const int step = przesuwanie_.Step();
    for (QLabel* l : {l1_, l2_, l3_})
        setLeft(l, left(l) - step);
    wrapToTheRight();
    scrollStrip(-step);
}

void TitleBand::MoveBand(int direction, int distance) {
    const int s = przesuwanie_.Step() + std::abs(distance) / 10;
    for (QLabel* l : {l1_, l2_, l3_})
        setLeft(l, left(l) + s * direction);
    if (direction < 0)
        wrapToTheRight();
    else
        wrapToTheLeft();
    scrollStrip(s * direction);
}

void TitleBand::MouseDown(int screenX) {
    held_ = true;
    timer_->stop();
    przesuwanie_.setStartX(screenX);
}

void TitleBand::MouseMove(int screenX, bool leftButtonHeld) {
    if (!leftButtonHeld)
        return;
    przesuwanie_.setCurrentX(screenX);
    if (przesuwanie_.CurrentX() == przesuwanie_.PreviousX())
        return;
    MoveBand(przesuwanie_.CurrentX() < przesuwanie_.PreviousX() ? -1 : 1,
             przesuwanie_.CurrentX() - przesuwanie_.StartX());
    przesuwanie_.setPreviousX(przesuwanie_.CurrentX());
}

void TitleBand::MouseUp() {
    held_ = false;
    startIfFree();
}

} // namespace kalvena
