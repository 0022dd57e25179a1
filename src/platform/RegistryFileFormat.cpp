#include "platform/RegistryFileFormat.h"

#include <QStringList>
#include <utility>

namespace kalvena::RegistryFileFormat {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kOldHeader = QStringLiteral("REGEDIT4");

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        const QByteArray body = bytes.mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()),
                                  body.size() / 2);
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Reads a quoted text starting at `pos` (on the opening quote); on success `pos` is left
// just after the closing quote.
std::optional<QString> readQuoted(const QString& line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            out += line[++i];
        } else if (c == u'"') {
            pos = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> hexBytes(QStringView text) {
    QByteArray out;
    for (QStringView part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF)
            return std::nullopt;
        out.append(char(byte));
    }
    return out;
}

std::optional<RegValue> parseData(const QString& data) {
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        auto text = readQuoted(data, pos);
        if (!text || !data.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegValue::fromString(*text);
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        const uint v = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        return RegValue::fromDword(v);
    }
    if (data.startsWith(QLatin1String("hex(1):"), Qt::CaseInsensitive)) {
        auto bytes = hexBytes(QStringView(data).mid(7));
        if (!bytes)
            return std::nullopt;
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()),
                                          bytes->size() / 2);
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return RegValue::fromString(text);
    }
    if (data == u"-" || data.isEmpty())
        return std::nullopt; // a deletion, or nothing
    return RegValue{RegType::Other, 0, data};
}

struct LogicalLine {
    QString text;         // the whole line, or its first kMaxLineLength characters
    bool tooLong = false; // longer than kMaxLineLength: not read
};

// Registry exports continue long hex lines with a trailing backslash. A line is not grown
// past the limit, so a hostile file costs one pass over its bytes, not a copy per piece.
QList<LogicalLine> logicalLines(const QString& text) {
    QList<LogicalLine> out;
    LogicalLine pending;
    const auto add = [](LogicalLine& line, QStringView piece) {
        if (line.tooLong)
            return;
        if (line.text.size() + piece.size() > kMaxLineLength) {
            line.text += piece.left(kMaxLineLength - line.text.size());
            line.tooLong = true;
        } else {
            line.text += piece;
        }
    };
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        LogicalLine current;
        if (!pending.text.isEmpty() || pending.tooLong) {
            current = std::exchange(pending, LogicalLine{});
            add(current, line.trimmed());
        } else {
            add(current, line);
        }
        const bool continues =
            current.tooLong ? line.trimmed().endsWith(u'\\') : current.text.endsWith(u'\\');
        if (continues && !current.text.startsWith(u'[')) {
            if (!current.tooLong)
                current.text.chop(1);
            pending = std::move(current);
            continue;
        }
        out.append(std::move(current));
    }
    if (!pending.text.isEmpty() || pending.tooLong)
        out.append(std::move(pending));
    return out;
}

QString escapeQuoted(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (QChar c : s) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

bool needsHexForm(const QString& s) {
    for (QChar c : s) {
        if (c.unicode() < 0x20)
            return true;
    }
    return false;
}

QString hexForm(const QString& s) {
    QStringList bytes;
    const auto push = [&bytes](char16_t unit) {
        bytes << QStringLiteral("%1").arg(unit & 0xFF, 2, 16, QChar(u'0'))
              << QStringLiteral("%1").arg(unit >> 8, 2, 16, QChar(u'0'));
    };
    for (QChar c : s)
        push(c.unicode());
    push(0);
    return QStringLiteral("hex(1):") + bytes.join(u',');
}

QString formatValue(const RegValue& v) {
    switch (v.type) {
    case RegType::Dword:
        return QStringLiteral("dword:%1").arg(v.dword, 8, 16, QChar(u'0'));
    case RegType::String:
        return needsHexForm(v.text) ? hexForm(v.text) : escapeQuoted(v.text);
    case RegType::Other:
        return v.text;
    }
    return {};
}

} // namespace

std::optional<RegistryData> parse(const QByteArray& bytes, bool* skippedLongLines) {
    const QList<LogicalLine> lines = logicalLines(decode(bytes));
    RegistryData data;
    bool headerSeen = false;
    QString currentKey;
    bool inKey = false;
    if (skippedLongLines)
        *skippedLongLines = false;
    for (const LogicalLine& raw : lines) {
        const QString line = raw.text.trimmed();
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            if (raw.tooLong || (line != kHeader && line != kOldHeader))
                return std::nullopt;
            headerSeen = true;
            continue;
        }
        if (line.startsWith(u';'))
            continue;
        if (raw.tooLong) {
            // The values of a key that cannot be read must not land in the key before it.
            if (line.startsWith(u'['))
                inKey = false;
            if (skippedLongLines)
                *skippedLongLines = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            inKey = line.endsWith(u']') && !line.startsWith(QLatin1String("[-"));
            if (inKey) {
                currentKey = line.mid(1, line.size() - 2);
                data.ensureKey(currentKey);
            }
            continue;
        }
        if (!inKey)
            continue;
        QString name;
        qsizetype pos = 0;
        if (line.startsWith(u'@')) {
            pos = 1;
        } else {
            auto quoted = readQuoted(line, pos);
            if (!quoted)
                continue;
            name = *quoted;
        }
        if (pos >= line.size() || line[pos] != u'=')
            continue;
        if (auto value = parseData(line.mid(pos + 1).trimmed()))
            data.setValue(currentKey, name, *value);
    }
    if (!headerSeen)
        return std::nullopt;
    return data;
}

QByteArray serialize(const RegistryData& data) {
    QString out = kHeader + QStringLiteral("\n\n");
    for (const RegKey& key : data.keys()) {
        out += u'[' + key.path + QStringLiteral("]\n");
        for (const RegEntry& entry : key.entries) {
            out += (entry.name.isEmpty() ? QStringLiteral("@") : escapeQuoted(entry.name));
            out += u'=' + formatValue(entry.value) + u'\n';
        }
        out += u'\n';
    }
    return out.toUtf8();
}

} // namespace kalvena::RegistryFileFormat
