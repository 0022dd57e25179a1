#pragma once
// The audio library's error numbers. Every call that can fail sets the calling thread's last
// error (AudioEngine::errorCode); a call that succeeds sets Ok. The numbers are part of the
// contract: the program shows them to the user, so they never change meaning. A playlist none
// of whose entries played fails with the error its entries share (each refused with an error
// status: HttpStatus), and with Playlist only when they differ or there are none.

namespace kalvena::audio {

enum class AudioError : int {
    Ok = 0,               // no error
    NotStarted = 1,       // the engine has not been started, or has been freed
    Already = 2,          // the engine is already started
    Device = 3,           // no usable output device: none found, or it refused to open
    Handle = 4,           // not a stream handle: never made, already freed, or freed by itself
    Param = 5,            // an argument is out of range (unknown mode, option, type, volume)
    NotAvailable = 6,     // the stream has no such tag or position (e.g. WMA tags of an MP3)
    Address = 7,          // the address is malformed or its scheme is not http or https (rtsp)
    Connect = 8,          // the server could not be reached: name unknown, refused, no route
    Timeout = 9,          // the server did not answer, or sent too little, within the time-out
    HttpStatus = 10,      // the server answered with an error status (404, 500, ...)
    Protocol = 11,        // the answer is neither HTTP nor ICY, or the connection broke in it
    Redirect = 12,        // too many redirects (a loop)
    NotAudio = 13,        // the content is not an audio format we recognise
    Codec = 14,           // the format is recognised but holds no audio we can decode
    Playlist = 15,        // a playlist held no entries, entries failing for different reasons,
                          // lists nested too deeply, or a list naming itself
    Tls = 16,             // the secure connection failed (certificate, handshake)
    Aborted = 17,         // the engine was freed while the call was waiting
    Memory = 18,          // out of memory
    Unknown = 19,         // any other failure
    Encoder = 20,         // the encoder could not be run, or it failed before its file was complete
    File = 21,            // the output file could not be created (no such folder, no permission)
    ListCut = 22,         // a playlist with more entries than are tried: the first ones all failed
    ListTooLarge = 23,    // a playlist bigger than is read (1 MB) or with more entries than are
                          // taken (HLS: 20,000 segments)
    TooManyRequests = 24, // a station's HLS playlists have the library ask its server more
                          // often than a live stream needs (reloads without pause, a master
                          // naming itself, empty segments)
    DataTooLarge = 25,    // the stream holds more than is read without sound coming of it (a
                          // container's header, attachment or packet over 8 MB)
};

// Short English name for logs ("timeout", "http-status", ...).
const char* errorName(AudioError error);

} // namespace kalvena::audio
