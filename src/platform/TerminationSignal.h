#pragma once
// Turns SIGTERM and SIGHUP (what a desktop session sends its programs when it ends) into a
// Qt signal on the main thread, so that the program can close in order and keep its
// settings. One per process.

#include <QObject>

class QSocketNotifier;

namespace kalvena {

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

signals:
    void received();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kalvena
