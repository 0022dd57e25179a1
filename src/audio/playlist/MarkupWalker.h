#pragma once
// Walks the elements of an XML-like playlist (XSPF, ASX) leniently: ASX found in the wild is
// often not well-formed XML, so there is no validation, names are compared in lower case without
// a namespace prefix, and an end tag closes the innermost element of its name. Comments, CDATA
// sections, processing instructions and declarations are skipped. Each element knows the base
// address of what it holds: the list's own address, changed by xml:base on it or on an element
// around it (or by ASX's BASE element). Pure.

#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio {

class MarkupWalker {
public:
    MarkupWalker(std::string_view text, std::string_view listUrl);
    MarkupWalker(const MarkupWalker&) = delete; // tag_ points into text_
    MarkupWalker& operator=(const MarkupWalker&) = delete;

    // Moves to the next start tag (or empty-element tag); false at the end of the text.
    bool next();
    // The current element's name, in lower case, without a prefix.
    const std::string& name() const { return name_; }
    // An attribute of the current element (name in lower case), entities replaced; empty when
    // it has none.
    std::string attribute(std::string_view lowerName) const;
    // The base address inside the current element.
    const std::string& base() const;
    // ASX's BASE element: the base of the element that holds the current one, from here on.
    void setEnclosingBase(std::string base);
    // The current element's text, entities replaced, CDATA taken as it stands, trimmed; the
    // walk goes on from where the text ends.
    std::string text();

private:
    struct Open {
        std::string name;
        std::string base;
    };
    void close(std::string_view name);

    std::string text_;
    std::string lower_;
    std::string listUrl_;
    std::size_t at_ = 0;
    std::string name_;
    std::string_view tag_;     // the current start tag, without its angle brackets
    std::string tagBase_;      // the base inside the current element
    bool currentOpen_ = false; // the current element has content: it is on open_
    std::vector<Open> open_;
};

} // namespace kalvena::audio
