#include "online/IniFile.h"

#include <QFile>
#include <QStringDecoder>

namespace kalvena {

namespace {

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    return cp1250.isValid() ? cp1250(body) : QString::fromLatin1(body);
}

QString unquoted(QString value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::parse(const QByteArray& bytes) {
    IniFile ini;
    Section* current = nullptr;
    const QString text = decode(bytes);
    for (QStringView raw : QStringView(text).tokenize(u'\n')) {
        const QString line = raw.trimmed().toString(); // also drops the '\r' of CR LF
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                continue;
            ini.sections_.append({line.mid(1, close - 1).trimmed(), {}});
            current = &ini.sections_.last();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!current || equals < 0)
            continue;
        current->entries.append(
            {line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return ini;
}

std::optional<IniFile> IniFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSize)
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxSize + 1);
    if (bytes.size() > kMaxSize)
        return std::nullopt;
    return parse(bytes);
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : sections_) {
        if (same(s.name, name))
            return &s;
    }
    return nullptr;
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry& e : s->entries) {
        if (same(e.key, key))
            return &e;
    }
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

} // namespace kalvena
