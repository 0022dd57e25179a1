#include "platform/view/DesktopIntegration.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace kalvena::DesktopIntegration {

namespace {

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return AtomicFile::write(path, bytes);
}

bool copyResource(const QString& resource, const QString& path) {
    QFile in(resource);
    return in.open(QIODevice::ReadOnly) && writeFile(path, in.readAll());
}

// Runs a desktop database tool if it is installed; their absence is not an error. Bounded,
// so that a hanging tool never holds up the program's start.
void refresh(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.start(program, {folder});
    if (!process.waitForFinished(10000))
        process.kill();
}

// Makes our entry the default for the type in $XDG_CONFIG_HOME/mimeapps.list, keeping
// every other line of the file as it was.
bool setDefaultApplication(const QString& mimeType, const QString& desktopFile) {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/mimeapps.list");
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(in.readAll()).split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = mimeType + u'=' + desktopFile + u';';
    int section = lines.indexOf(QStringLiteral("[Default Applications]"));
    if (section < 0) {
        lines << QStringLiteral("[Default Applications]") << entry;
    } else {
        int i = section + 1;
        bool replaced = false;
        for (; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
            if (lines[i].startsWith(mimeType + u'=')) {
                lines[i] = entry;
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(section + 1, entry);
    }
    return writeFile(path, (lines.join(u'\n') + u'\n').toUtf8());
}

} // namespace

QString quoteForExec(const QString& programPath) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (QChar c : programPath)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return programPath;
    QString quoted = QStringLiteral("\"");
    for (QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // The desktop entry format itself escapes backslashes once more.
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

bool registerIsrFileType(const QString& programPath) {
    const QString mimeXml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"%1\">\n"
            "    <comment>Plik internetowych stacji radiowych programu Kalvena</comment>\n"
            "    <icon name=\"application-x-kalvena-isr\"/>\n"
            "    <glob pattern=\"*.isr\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n")
            .arg(kIsrMimeType);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kalvena\n"
                                         "GenericName=Internetowe radio\n"
                                         "Comment=Internetowe radio na Twoim komputerze\n"
                                         "Exec=%1 %f\n"
                                         "Icon=kalvena\n"
                                         "Terminal=false\n"
                                         "Categories=AudioVideo;Audio;Player;\n"
                                         "MimeType=%2;\n")
                              .arg(quoteForExec(programPath), kIsrMimeType);
    const QString data = dataHome();
    const bool ok =
        writeFile(data + QStringLiteral("/mime/packages/kalvena-isr.xml"), mimeXml.toUtf8()) &&
        writeFile(data + QStringLiteral("/applications/kalvena.desktop"), entry.toUtf8()) &&
        copyResource(QStringLiteral(":/icons/kalvena.svg"),
                     data + QStringLiteral("/icons/hicolor/scalable/apps/kalvena.svg")) &&
        copyResource(QStringLiteral(":/icons/application-x-kalvena-isr.svg"),
                     data + QStringLiteral(
                                "/icons/hicolor/scalable/mimetypes/application-x-kalvena-isr.svg"));
    refresh(QStringLiteral("update-mime-database"), data + QStringLiteral("/mime"));
    refresh(QStringLiteral("update-desktop-database"), data + QStringLiteral("/applications"));
    return ok && setDefaultApplication(kIsrMimeType, QStringLiteral("kalvena.desktop"));
}

QString autostartEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/kalvena.desktop");
}

namespace {

// The lines of the autostart entry; empty when there is none.
QStringList autostartLines() {
    QFile in(autostartEntryPath());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n');
}

// Keys of the [Desktop Entry] group with their raw values; the first occurrence wins.
QHash<QString, QString> desktopEntryKeys(const QStringList& lines) {
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The key file's own escapes of a string value.
QString unescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        out += c == u's'   ? QChar(u' ')
               : c == u'n' ? QChar(u'\n')
               : c == u't' ? QChar(u'\t')
               : c == u'r' ? QChar(u'\r')
                           : c;
    }
    return out;
}

} // namespace

QString firstExecArgument(const QString& execValue) {
    const QString exec = unescapeValue(execValue).trimmed();
    QString arg;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                arg += exec[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                arg += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c.isSpace()) {
            break;
        } else {
            arg += c;
        }
    }
    return arg;
}

bool enableAutostart(const QString& programPath) {
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kalvena\n"
                                         "Comment=Internetowe radio na Twoim komputerze\n"
                                         "Exec=%1\n"
                                         "Icon=kalvena\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quoteForExec(programPath));
    return writeFile(autostartEntryPath(), entry.toUtf8());
}

bool disableAutostart() {
    QStringList lines = autostartLines();
    if (lines.isEmpty())
        return true;
    // Only the switch changes: an entry the user edited keeps everything else.
    const QString header = QStringLiteral("[Desktop Entry]");
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size() && group < 0; ++i) {
        if (lines[i].trimmed() == header)
            group = i;
    }
    if (group < 0) {
        lines.prepend(header);
        group = 0;
    }
    qsizetype hidden = -1;
    for (qsizetype i = group + 1; i < lines.size() && !lines[i].trimmed().startsWith(u'['); ++i) {
        if (hidden < 0 && lines[i].section(u'=', 0, 0).trimmed() == QStringLiteral("Hidden"))
            hidden = i;
    }
    if (hidden >= 0)
        lines[hidden] = QStringLiteral("Hidden=true");
    else
        lines.insert(group + 1, QStringLiteral("Hidden=true"));
    return writeFile(autostartEntryPath(), lines.join(u'\n').toUtf8());
}

QString autostartProgram() {
    const QHash<QString, QString> keys = desktopEntryKeys(autostartLines());
    const auto isTrue = [&keys](const QString& key) {
        return keys.value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    const auto isFalse = [&keys](const QString& key) {
        return keys.value(key).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    };
    if (isTrue(QStringLiteral("Hidden")) || isFalse(QStringLiteral("X-GNOME-Autostart-enabled")))
        return {};
    return firstExecArgument(keys.value(QStringLiteral("Exec")));
}

} // namespace kalvena::DesktopIntegration
