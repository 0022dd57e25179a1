#include "audio/tags/Id3Song.h"

#include <vector>

namespace kalvena::audio {

namespace {

constexpr std::size_t kHeaderSize = 10;

std::uint32_t syncsafe(const std::uint8_t* p) {
    return std::uint32_t(p[0] & 0x7f) << 21 | std::uint32_t(p[1] & 0x7f) << 14 |
           std::uint32_t(p[2] & 0x7f) << 7 | std::uint32_t(p[3] & 0x7f);
}

std::uint32_t bigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | c >> 6);
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3f));
        out += char(0x80 | (c >> 6 & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

std::string fromUtf16(const std::uint8_t* p, std::size_t size, bool bigEndianOrder) {
    std::string out;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        std::uint32_t c = bigEndianOrder ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        if (c == 0)
            break; // the end of the first value
        if (c >= 0xd800 && c < 0xdc00 && i + 3 < size) {
            const std::uint32_t low =
                bigEndianOrder ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 3] << 8 | p[i + 2]);
            if (low >= 0xdc00 && low < 0xe000) {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            } else {
                c = 0xfffd;
            }
        } else if (c >= 0xd800 && c < 0xe000) {
            c = 0xfffd;
        }
        appendUtf8(out, c);
    }
    return out;
}

// A text frame's first value as UTF-8.
std::string frameText(const std::uint8_t* p, std::size_t size) {
    if (size < 1)
        return {};
    const std::uint8_t encoding = p[0];
    ++p;
    --size;
    std::string out;
    switch (encoding) {
    case 0: // ISO-8859-1
        for (std::size_t i = 0; i < size && p[i]; ++i)
            appendUtf8(out, p[i]);
        return out;
    case 1: // UTF-16 with a byte order mark
        if (size >= 2 && p[0] == 0xfe && p[1] == 0xff)
            return fromUtf16(p + 2, size - 2, true);
        if (size >= 2 && p[0] == 0xff && p[1] == 0xfe)
            return fromUtf16(p + 2, size - 2, false);
        return fromUtf16(p, size, false);
    case 2:
        return fromUtf16(p, size, true);
    case 3: {
        std::size_t n = 0;
        while (n < size && p[n])
            ++n;
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    default:
        return {};
    }
}

} // namespace

std::optional<Id3Song> Id3Song::parse(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kHeaderSize || data[0] != 'I' || data[1] != 'D' || data[2] != '3')
        return std::nullopt;
    const int version = data[3];
    if (version < 2 || version > 4 || data[4] == 0xff)
        return std::nullopt;
    const std::uint8_t flags = data[5];
    std::size_t end = kHeaderSize + syncsafe(data + 6);
    if (end > size)
        end = size; // a cut tag still gives the frames it holds
    std::vector<std::uint8_t> body(data + kHeaderSize, data + end);
    // Unsynchronisation of the whole tag (versions 2.2 and 2.3): FF 00 stands for FF.
    if ((flags & 0x80) && version < 4) {
        std::vector<std::uint8_t> undone;
        for (std::size_t i = 0; i < body.size(); ++i) {
            undone.push_back(body[i]);
            if (body[i] == 0xff && i + 1 < body.size() && body[i + 1] == 0)
                ++i;
        }
        body.swap(undone);
    }
    std::size_t at = 0;
    if ((flags & 0x40) && version >= 3) { // an extended header, skipped
        if (body.size() < 4)
            return std::nullopt;
        const std::uint32_t extended =
            version == 4 ? syncsafe(body.data()) : bigEndian(body.data(), 4) + 4;
        at = extended;
    }
    const std::size_t idSize = version == 2 ? 3 : 4;
    const std::size_t frameHeader = version == 2 ? 6 : 10;
    Id3Song song;
    while (at + frameHeader <= body.size() && body[at] != 0) {
        const std::uint8_t* h = body.data() + at;
        const std::string id(reinterpret_cast<const char*>(h), idSize);
        const std::size_t frameSize = version == 2   ? bigEndian(h + 3, 3)
                                      : version == 4 ? syncsafe(h + 4)
                                                     : bigEndian(h + 4, 4);
        const std::size_t start = at + frameHeader;
        if (frameSize > body.size() - start)
            break;
        // Compressed or encrypted frames (flag bits of 2.3 and 2.4) are not read.
        const bool plain = version == 2 || (version == 3 ? (h[9] & 0xc0) == 0 : (h[9] & 0x0c) == 0);
        if (plain) {
            if (id == "TIT2" || id == "TT2")
                song.title = frameText(body.data() + start, frameSize);
            else if (id == "TPE1" || id == "TP1")
                song.artist = frameText(body.data() + start, frameSize);
        }
        at = start + frameSize;
    }
    if (song.title.empty() && song.artist.empty())
        return std::nullopt;
    return song;
}

std::optional<Id3Song> Id3Song::parseTimedMetadata(const std::uint8_t* data, std::size_t size) {
    if (!data)
        return std::nullopt;
    if (size >= 3 && data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        return parse(data, size);
    // What is left of the header: flags and a size that spans exactly the rest.
    if (size < 5 || syncsafe(data + 1) != size - 5)
        return std::nullopt;
    for (const std::uint8_t version : {std::uint8_t(4), std::uint8_t(3)}) {
        std::vector<std::uint8_t> whole{'I', 'D', '3', version, 0};
        whole.insert(whole.end(), data, data + size);
        if (auto song = parse(whole.data(), whole.size()))
            return song;
    }
    return std::nullopt;
}

std::string Id3Song::commentList() const {
    std::string list;
    if (!title.empty())
        list += "TITLE=" + title + '\0';
    if (!artist.empty())
        list += "ARTIST=" + artist + '\0';
    list += '\0';
    return list;
}

} // namespace kalvena::audio
