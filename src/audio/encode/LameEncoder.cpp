#include "audio/encode/LameEncoder.h"

#include "audio/encode/WavHeader.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kalvena::audio {

namespace {
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string programFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// lame reads its tag options in the locale's character set: ours are UTF-8 whatever the
// user's locale (a C locale would cut "Zażółć" to "Za").
std::vector<std::string> utf8Environment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (std::string_view(*e).rfind("LC_ALL=", 0) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("LC_ALL=C.UTF-8");
    return env;
}

std::string searchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const auto colon = dirs.find(':', from);
        const std::string dir =
            dirs.substr(from, colon == std::string::npos ? colon : colon - from);
        // An empty entry means the current folder.
        if (const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
            isExecutableFile(candidate))
            return candidate;
        if (colon == std::string::npos)
            return {};
        from = colon + 1;
    }
}
} // namespace

LameEncoder::LameEncoder(std::string outputPath, std::string executable, Mp3Tags tags)
    : output_(std::move(outputPath)), executable_(std::move(executable)), tags_(std::move(tags)) {
    // lame would read a name beginning with '-' as an option (or "-" as standard output).
    if (!output_.empty() && output_.front() == '-')
        output_ = "./" + output_;
}

LameEncoder::~LameEncoder() {
    if (pid_ > 0)
        finish();
}

std::string LameEncoder::locate(const std::string& configured) {
    if (!configured.empty()) {
        if (configured.find('/') != std::string::npos)
            return isExecutableFile(configured) ? configured : std::string();
        return searchPath(configured);
    }
    if (const std::string folder = programFolder(); !folder.empty()) {
        if (const std::string beside = folder + "/Library/lame"; isExecutableFile(beside))
            return beside;
    }
    return searchPath("lame");
}

AudioError LameEncoder::start(const PcmFormat& format) {
    if (pid_ > 0 || output_.empty())
        return AudioError::Param;
    // lame keeps the working folder it starts in; the file is watched by the same name even
    // when the caller's working folder changes later.
    if (output_.front() != '/') {
        std::vector<char> cwd(4096);
        if (::getcwd(cwd.data(), cwd.size()))
            output_ = std::string(cwd.data()) + "/" + output_;
    }
    format_ = format;
    // Refused here, with its own number, rather than by lame after it has started.
    bool created = true;
    int probe = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (probe < 0 && errno == EEXIST) {
        created = false;
        probe = ::open(output_.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (probe < 0)
        return AudioError::File;
    struct stat created_st {};
    ::fstat(probe, &created_st);
    outputDevice_ = created_st.st_dev;
    outputInode_ = created_st.st_ino;
    ::close(probe);
    const auto undo = [&](AudioError error) {
        if (created)
            ::unlink(output_.c_str());
        return error;
    };

    const std::string exe = locate(executable_);
    if (exe.empty())
        return undo(AudioError::Encoder);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return undo(AudioError::Encoder);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> args{exe};
    for (std::string& tag : tags_.lameArguments())
        args.push_back(std::move(tag));
    args.emplace_back("-");
    args.push_back(output_);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = utf8Environment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int spawned =
        ::posix_spawn(&pid_, exe.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(pipeFds[1]);
        return undo(AudioError::Encoder);
    }
    input_ = pipeFds[1];
    return AudioError::Ok;
}

bool LameEncoder::writeAll(const void* data, std::size_t size) {
    if (input_ < 0)
        return false;
    // A broken pipe must fail the write, not end the process: SIGPIPE is held back on this
    // thread for the write and taken off again if it came.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const auto* p = static_cast<const char*>(data);
    bool ok = true;
    while (size > 0) {
        const ssize_t n = ::write(input_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (errno == EPIPE) {
                const timespec zero{};
                sigtimedwait(&pipeSignal, nullptr, &zero);
            }
            ok = false;
            break;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

bool LameEncoder::outputInPlace() const {
    struct stat st {};
    return ::stat(output_.c_str(), &st) == 0 && st.st_dev == outputDevice_ &&
           st.st_ino == outputInode_;
}

bool LameEncoder::write(const std::int16_t* samples, std::size_t count) {
    // About once a second of sound: a stat costs little, and a lost file is told promptly.
    const auto perSecond = static_cast<std::size_t>(format_.rate * format_.channels);
    if (samplesWritten_ >= samplesAtLastLook_ + perSecond) {
        samplesAtLastLook_ = samplesWritten_;
        if (!outputInPlace()) {
            outputGone_ = true;
            return false;
        }
    }
    if (!headerSent_) {
        const auto header = streamingWavHeader(format_);
        headerSent_ = true;
        if (!writeAll(header.data(), header.size()))
            return false;
    }
    if (!writeAll(samples, count * sizeof(std::int16_t)))
        return false;
    samplesWritten_ += count;
    return true;
}

int LameEncoder::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    pid_ = -1;
    return status;
}

AudioError LameEncoder::finish() {
    if (pid_ <= 0)
        return AudioError::Encoder;
    if (!headerSent_)
        write(nullptr, 0);
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    const int status = wait();
    const bool ok = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (outputGone_)
        return AudioError::File; // whatever is at the path now is not ours to remove
    struct stat st {};
    if (samplesWritten_ == 0 || (!ok && ::stat(output_.c_str(), &st) == 0 && st.st_size == 0))
        ::unlink(output_.c_str());
    return ok ? AudioError::Ok : AudioError::Encoder;
}

} // namespace kalvena::audio
