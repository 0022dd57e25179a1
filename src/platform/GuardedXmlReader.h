#pragma once
// Reads XML from outside (the station list, the news feed) token by token with the limits
// every such reader needs: no entity declarations (expansion bombs, small or quadratic, are
// refused before a reference is expanded), no unknown entity, nesting no deeper than asked,
// and well-formed to the end. The input is fed in pieces, so that megabytes of junk are
// refused at their first piece rather than after Qt has decoded them all. Every token goes
// through next(), so no branch of a reader's walk can get round the limits.

#include <QByteArray>
#include <QXmlStreamReader>

namespace kalvena {

class GuardedXmlReader {
public:
    enum class Refusal {
        Truncated,          // empty, or ends inside an element
        Malformed,          // not well-formed
        TooDeep,            // nested deeper than the limit
        EntityDeclarations, // <!ENTITY ...> in the document type
        UnknownEntity,      // a reference to an entity XML does not define
    };
    // Thrown by next(); where: the reader's line and column then.
    struct Refused {
        Refusal why;
        qint64 line;
        qint64 column;
    };

    GuardedXmlReader(const QByteArray& bytes, int maxDepth);

    // The next token; false at the end of the document. Throws Refused.
    bool next();
    // On a start element: reads past its end element.
    void skipElement();
    // On a start element: calls `child` on each start element directly inside it, which
    // must read it whole (skipElement() at least); returns after the end element.
    template <typename Child> void forEachChild(Child&& child) {
        const int level = depth_;
        while (next() && depth_ >= level) {
            if (xml_.isStartElement())
                child();
        }
    }

    const QXmlStreamReader& xml() const { return xml_; }
    // Elements open around the current token (a start element counts itself).
    int depth() const { return depth_; }

private:
    void feed();
    [[noreturn]] void refuse(Refusal why) const;

    QByteArray bytes_;
    qsizetype fed_ = 0;
    QXmlStreamReader xml_;
    int maxDepth_;
    int depth_ = 0;
};

} // namespace kalvena
