#include "audio/playlist/MarkupWalker.h"

#include "audio/playlist/PlaylistText.h"
#include "audio/playlist/UrlResolver.h"

#include <cctype>

namespace kalvena::audio {

using namespace playlist_text;

namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where the tag that opens at `at` ends ('>' outside quoted values), or npos.
std::size_t tagEnd(std::string_view text, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// "asx:Entry ..." -> "entry".
std::string localName(std::string_view tagLower) {
    std::size_t end = 0;
    while (end < tagLower.size() && !isSpace(tagLower[end]) && tagLower[end] != '/')
        ++end;
    std::string_view name = tagLower.substr(0, end);
    if (const auto colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return std::string(name);
}

} // namespace

MarkupWalker::MarkupWalker(std::string_view text, std::string_view listUrl)
    : text_(withoutBom(text)), lower_(lower(text_)), listUrl_(listUrl) {
}

const std::string& MarkupWalker::base() const {
    return tagBase_;
}

void MarkupWalker::setEnclosingBase(std::string base) {
    const std::size_t enclosing = open_.size() - (currentOpen_ ? 1 : 0);
    if (enclosing == 0)
        listUrl_ = std::move(base);
    else
        open_[enclosing - 1].base = std::move(base);
}

void MarkupWalker::close(std::string_view name) {
    for (auto i = open_.size(); i-- > 0;) {
        if (open_[i].name == name) {
            open_.resize(i);
            return;
        }
    }
}

bool MarkupWalker::next() {
    const std::string_view text = text_;
    const std::string_view low = lower_;
    while ((at_ = text.find('<', at_)) != std::string_view::npos) {
        const std::string_view rest = low.substr(at_);
        std::string_view terminator;
        if (rest.substr(0, 4) == "<!--")
            terminator = "-->";
        else if (rest.substr(0, 9) == "<![cdata[")
            terminator = "]]>";
        if (!terminator.empty()) {
            const auto end = low.find(terminator, at_);
            if (end == std::string_view::npos)
                return false;
            at_ = end + terminator.size();
            continue;
        }
        const auto end = tagEnd(text, at_);
        if (end == std::string_view::npos)
            return false;
        const std::string_view tagLower = low.substr(at_ + 1, end - at_ - 1);
        const std::string_view tag = text.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        if (tagLower.empty() || tagLower[0] == '?' || tagLower[0] == '!')
            continue;
        if (tagLower[0] == '/') {
            close(localName(trim(tagLower.substr(1))));
            continue;
        }
        name_ = localName(tagLower);
        tag_ = tag;
        const std::string& parentBase = open_.empty() ? listUrl_ : open_.back().base;
        const std::string ownBase(trim(attribute("xml:base")));
        tagBase_ = ownBase.empty() ? parentBase : UrlResolver::resolve(parentBase, ownBase);
        currentOpen_ = tag.back() != '/';
        if (currentOpen_)
            open_.push_back({name_, tagBase_});
        return true;
    }
    at_ = text.size();
    return false;
}

std::string MarkupWalker::attribute(std::string_view lowerName) const {
    const std::string tagLower = lower(tag_);
    std::size_t at = 0;
    while ((at = tagLower.find(lowerName, at)) != std::string::npos) {
        const bool boundary = at > 0 && isSpace(tagLower[at - 1]);
        std::size_t i = at + lowerName.size();
        at = i;
        if (!boundary)
            continue;
        while (i < tag_.size() && isSpace(tag_[i]))
            ++i;
        if (i >= tag_.size() || tag_[i] != '=')
            continue;
        ++i;
        while (i < tag_.size() && isSpace(tag_[i]))
            ++i;
        if (i < tag_.size() && (tag_[i] == '"' || tag_[i] == '\'')) {
            const auto close = tag_.find(tag_[i], i + 1);
            if (close == std::string_view::npos)
                return {};
            return xmlUnescape(tag_.substr(i + 1, close - i - 1));
        }
        const auto end = tag_.find_first_of(" \t\r\n/>", i);
        return xmlUnescape(tag_.substr(i, end == std::string_view::npos ? end : end - i));
    }
    return {};
}

std::string MarkupWalker::text() {
    const std::string_view text = text_;
    const std::string_view low = lower_;
    std::string out;
    std::size_t plain = at_; // where the text not yet unescaped begins
    while (at_ < text.size()) {
        const auto lt = text.find('<', at_);
        const std::size_t stop = lt == std::string_view::npos ? text.size() : lt;
        out += xmlUnescape(text.substr(plain, stop - plain));
        at_ = stop;
        if (lt == std::string_view::npos)
            break;
        if (low.substr(at_, 9) == "<![cdata[") {
            const auto end = text.find("]]>", at_);
            const auto contentEnd = end == std::string_view::npos ? text.size() : end;
            out += text.substr(at_ + 9, contentEnd - at_ - 9);
            at_ = end == std::string_view::npos ? text.size() : end + 3;
        } else if (low.substr(at_, 4) == "<!--") {
            const auto end = text.find("-->", at_);
            at_ = end == std::string_view::npos ? text.size() : end + 3;
        } else {
            break; // the end tag, or a child element
        }
        plain = at_;
    }
    return std::string(trim(out));
}

} // namespace kalvena::audio
