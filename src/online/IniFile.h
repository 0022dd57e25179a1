#pragma once
// A Windows INI file, read the way the Windows profile functions read it: section and key
// names are found without regard to case, the first of two equal names wins, names and
// values are trimmed and a value in matching quotes loses them. Lines starting with ';'
// are comments; lines without '=' are ignored. Pure: parse() takes the bytes.
//
// Text is UTF-8 (with or without a byte-order mark) or UTF-16 with its mark; bytes that
// are not valid UTF-8 are read as Windows-1250, the code page the files were written in.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kalvena {

class IniFile {
public:
    static IniFile parse(const QByteArray& bytes);
    // Files larger than this are not INI files the program knows and are not read.
    static constexpr qint64 kMaxSize = 1024 * 1024;
    // nullopt when the file cannot be read or is too large.
    static std::optional<IniFile> load(const QString& path);

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* findSection(const QString& name) const;
    const Entry* findEntry(const QString& section, const QString& key) const;

    QList<Section> sections_;
};

} // namespace kalvena
