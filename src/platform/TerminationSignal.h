#pragma once
// SIGTERM and SIGHUP (what a desktop session sends its programs when it ends) in every state
// of the program. One per process, made first thing, so that no library installs a handler
// of its own in its place (SDL does when it finds none) and no state is left without one.
//
// Until closeInOrder() a signal ends the process at once, as if there were no handler: the
// program is starting, and a message box shown then (the first run's warning, no sound
// device) would otherwise hold it. After closeInOrder() the first signal becomes received()
// on the main thread, so that the window can close in order and keep its settings; the
// process then ends as by the signal if it is still there kOrderlyEndSeconds later (a box
// opened while closing, a close that hangs), and a second signal ends it at once.
//
// The handlers only touch a flag, a pipe and alarm() (SIGALRM is ours), all safe in a
// signal handler.

#include <QObject>

class QSocketNotifier;

namespace kalvena {

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kOrderlyEndSeconds = 1;

    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    // From now on the first signal asks for a close in order. Call it when the window can
    // close, just before the event loop runs.
    void closeInOrder();

signals:
    void received();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kalvena
