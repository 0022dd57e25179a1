#pragma once
// Counts the running copies of one program file, so that a limit on copies can be kept.
//
// Each admitted copy holds a place: a file named after its process id on which it keeps an
// exclusive lock for its whole life. The kernel drops that lock when the process dies, so a
// copy that crashed or was killed is recognised and its place swept away at the next count:
// it never blocks later starts. Counting and taking a place happen under one guard lock, so
// copies started at the same moment are admitted one after the other. Copies of the program
// file in different folders use different guard folders and never limit each other.
//
// Main thread only; one guard per process.

#include "platform/FileLock.h"

#include <QString>
#include <memory>

namespace kalvena {

class InstanceGuard {
public:
    // `runtimeRoot` holds the guard folders ($XDG_RUNTIME_DIR unless a test says otherwise).
    explicit InstanceGuard(const QString& executablePath,
                           QString runtimeRoot = defaultRuntimeRoot());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    enum class Outcome { Admitted, Refused, Failed };

    // The first copy is always admitted; a further one only while `limit` is greater than
    // the number of live copies. A limit of 0 or below therefore admits only the first.
    Outcome admit(int limit);

    // Where this copy listens for activation requests (valid once admitted).
    QString ownActivationSocket() const;
    // After a refusal: the socket of the copy to bring forward — the one admitted last,
    // or when that one has ended, the newest live copy. Empty when none is live.
    QString activationTarget() const { return activationTarget_; }
    // The reason when admit() gave Failed.
    QString errorText() const { return error_; }

    // Gives the place back; also done by the destructor.
    void release();

    static QString defaultRuntimeRoot();
    const QString& folder() const { return folder_; }

private:
    struct Place {
        qint64 pid;
        qint64 seq;
    };
    QList<Place> sweepAndListLive();
    QString placePath(qint64 pid) const;
    QString socketPath(qint64 pid) const;
    bool prepareFolder();

    QString folder_;
    QString activationTarget_;
    QString error_;
    std::unique_ptr<FileLock> place_;
};

} // namespace kalvena
