#include "AudioTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kalvena::test {

using namespace kalvena::audio;

QStringList tagList(const std::optional<std::string>& list) {
    QStringList out;
    if (!list)
        return out;
    const char* p = list->c_str();
    const char* end = list->data() + list->size();
    while (p < end && *p) {
        const std::string entry(p);
        out << QString::fromStdString(entry);
        p += entry.size() + 1;
    }
    return out;
}

NullEngine::NullEngine(NullSinkOptions options) : engine(std::make_unique<AudioEngine>()) {
    auto owned = std::make_unique<NullSink>(options);
    sink = owned.get();
    started = engine->init(std::move(owned), 44100);
    engine->setConfig(ConfigOption::NetTimeout, 3000);
    engine->setConfig(ConfigOption::NetBuffer, 2000);
    engine->setConfig(ConfigOption::NetPlaylist, 1);
}

NullEngine::~NullEngine() {
    if (engine->isStarted())
        engine->free();
}

ToolRun runTool(const QStringList& arguments) {
    ToolRun run;
    QTemporaryDir dir;
    const QByteArray outPath = dir.filePath(QStringLiteral("out")).toLocal8Bit();
    const QByteArray errPath = dir.filePath(QStringLiteral("err")).toLocal8Bit();
    std::vector<QByteArray> args;
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = std::strerror(spawned);
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile out(QString::fromLocal8Bit(outPath));
    if (out.open(QIODevice::ReadOnly))
        run.out = out.readAll();
    QFile err(QString::fromLocal8Bit(errPath));
    if (err.open(QIODevice::ReadOnly))
        run.err = err.readAll();
    return run;
}

SinkInputState ownSinkInput() {
    // In the C locale: the field names are matched as pactl writes them there.
    const ToolRun run =
        runTool({QStringLiteral("env"), QStringLiteral("LC_ALL=C"), QStringLiteral("pactl"),
                 QStringLiteral("list"), QStringLiteral("sink-inputs")});
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    SinkInputState state;
    SinkInputState current;
    bool ours = false;
    const auto finish = [&] {
        if (ours && !state.found) {
            state = current;
            state.found = true;
        }
        current = {};
        ours = false;
    };
    for (const QByteArray& raw : run.out.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("Sink Input #"))
            finish();
        else if (line.startsWith("Corked:"))
            current.corked = line.endsWith("yes");
        else if (line.startsWith("Buffer Latency:"))
            current.bufferMicroseconds = line.split(' ').value(2).toLongLong();
        else if (line == "application.process.id = \"" + pid + "\"")
            ours = true;
    }
    finish();
    return state;
}

Mp3Report inspectMp3(const QString& path) {
    Mp3Report r;
    const ToolRun probe = runTool({"ffprobe", "-v", "error", "-show_entries",
                                   "format=format_name,duration:format_tags", "-of",
                                   "default=noprint_wrappers=1", path});
    if (probe.exitCode != 0) {
        r.error = QStringLiteral("ffprobe: ") + QString::fromUtf8(probe.err);
        return r;
    }
    for (const QString& line : QString::fromUtf8(probe.out).split('\n')) {
        if (line.startsWith("format_name="))
            r.format = line.mid(12);
        else if (line.startsWith("duration="))
            r.duration = line.mid(9).toDouble();
        else if (line.startsWith("TAG:") && line.contains(u'='))
            r.tags.insert(line.mid(4).section(u'=', 0, 0), line.section(u'=', 1));
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(512);
        const qsizetype tag = std::max(head.indexOf("Info"), head.indexOf("Xing"));
        if (tag >= 0 && tag + 12 <= head.size() && (head[tag + 7] & 1)) {
            const auto* p = reinterpret_cast<const unsigned char*>(head.constData() + tag + 8);
            r.infoFrames = long(p[0]) << 24 | long(p[1]) << 16 | long(p[2]) << 8 | long(p[3]);
        }
    }
    const ToolRun decode = runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le",
                                    "-ac", "2", "-ar", "44100", "-"});
    if (decode.exitCode != 0) {
        r.error = QStringLiteral("ffmpeg: ") + QString::fromUtf8(decode.err);
        return r;
    }
    r.decodeErrors = QString::fromUtf8(decode.err);
    const QByteArray& pcm = decode.out;
    r.samples.resize(std::size_t(pcm.size()) / 2);
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, pcm.constData() + 2 * i, 2);
        r.samples[i] = float(v) / 32768.0f;
    }
    return r;
}

void CallbackLog::add(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
    threads_.push_back(std::this_thread::get_id());
}

std::vector<std::string> CallbackLog::texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::size_t CallbackLog::size() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
}

bool CallbackLog::noneOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    return std::find(threads_.begin(), threads_.end(), thread) == threads_.end();
}

} // namespace kalvena::test
