#pragma once
// A private home for one test: HOME and the XDG folders point into a temporary folder, in
// this process and in the environment handed to child processes.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace kalvena::test {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return dir_.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString runtimeDir() const { return root() + QStringLiteral("/run"); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QString registryFile() const;
    QProcessEnvironment processEnvironment() const;

private:
    QTemporaryDir dir_;
    QList<QPair<QByteArray, QByteArray>> saved_;
};

} // namespace kalvena::test
