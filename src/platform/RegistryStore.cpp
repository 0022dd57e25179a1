#include "platform/RegistryStore.h"

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/RegistryError.h"
#include "platform/RegistryFileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kalvena {

RegistryStore::RegistryStore(QString filePath) : path_(std::move(filePath)) {
}

QString RegistryStore::userFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmoor/kalvena/registry.reg");
}

RegistryStore::FileState RegistryStore::read(RegistryData& out) const {
    QFile file(path_);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return FileState::Damaged;
    auto parsed = RegistryFileFormat::parse(file.read(kMaxFileSize + 1));
    if (!parsed)
        return FileState::Damaged;
    out = std::move(*parsed);
    return FileState::Valid;
}

RegistryData RegistryStore::load() const {
    RegistryData data;
    read(data);
    return data;
}

std::optional<RegValue> RegistryStore::value(const QString& keyPath, const QString& name) const {
    return load().value(keyPath, name);
}

bool RegistryStore::keyExists(const QString& keyPath) const {
    return load().findKey(keyPath) != nullptr;
}

void RegistryStore::ensureKey(const QString& keyPath) {
    if (keyExists(keyPath))
        return;
    update([&keyPath](RegistryData& data) { data.ensureKey(keyPath); });
}

void RegistryStore::setValue(const QString& keyPath, const QString& name, const RegValue& value) {
    update([&](RegistryData& data) { data.setValue(keyPath, name, value); });
}

void RegistryStore::update(const std::function<void(RegistryData&)>& change) {
    const QFileInfo info(path_);
    const auto fail = [this](const QString& why) {
        throw RegistryError(
            QStringLiteral("Nie mogę zapisać ustawień programu w pliku \"%1\" (%2).")
                .arg(path_, why));
    };
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("nie można utworzyć folderu"));

    FileLock lock(path_ + QStringLiteral(".lock"));
    if (!lock.lock())
        fail(lock.errorText());

    RegistryData data;
    const FileState state = read(data);
    const RegistryData before = data;
    change(data);
    if (state == FileState::Valid && data == before)
        return;
    if (state == FileState::Damaged) {
        const QString aside = path_ + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::copy(path_, aside);
    }

    QString why;
    if (!AtomicFile::write(path_, RegistryFileFormat::serialize(data), &why))
        fail(why);
}

} // namespace kalvena
