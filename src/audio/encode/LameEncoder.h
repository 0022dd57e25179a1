#pragma once
// The MP3 encoder as a process: `lame [tag options] - <file>`, started with an argument vector (no
// shell, so any character in the path is safe), fed a WAV header and 16-bit PCM on its standard
// input. Closing that input lets it finish the file; it is never killed. It runs in a process group
// of its own, so that a Ctrl+C meant for us does not cut its file short. A recording that got
// no sound at all leaves no file (lame would leave one that no player opens). A file removed
// under it (its folder deleted) ends the recording with File: lame would go on writing into a
// file nobody can reach.
//
// Threads: see Encoder. write() keeps a broken pipe from raising SIGPIPE in the process.

#include "audio/encode/Encoder.h"
#include "audio/encode/Mp3Tags.h"

#include <string>
#include <sys/types.h>

namespace kalvena::audio {

class LameEncoder final : public Encoder {
public:
    // executable: as configured; empty: Library/lame beside the program, else lame on the PATH.
    LameEncoder(std::string outputPath, std::string executable, Mp3Tags tags = {});
    ~LameEncoder() override;
    LameEncoder(const LameEncoder&) = delete;
    LameEncoder& operator=(const LameEncoder&) = delete;

    // The full path of the encoder to run, or empty when there is none.
    static std::string locate(const std::string& configured);

    AudioError start(const PcmFormat& format) override;
    bool write(const std::int16_t* samples, std::size_t count) override;
    AudioError finish() override;

private:
    bool writeAll(const void* data, std::size_t size);
    int wait();
    // The file we created is still at its path.
    bool outputInPlace() const;

    std::string output_;
    std::string executable_;
    Mp3Tags tags_;
    PcmFormat format_;
    pid_t pid_ = -1;
    int input_ = -1;
    bool headerSent_ = false;
    std::size_t samplesWritten_ = 0;
    std::size_t samplesAtLastLook_ = 0;
    dev_t outputDevice_ = 0;
    ino_t outputInode_ = 0;
    bool outputGone_ = false;
};

} // namespace kalvena::audio
