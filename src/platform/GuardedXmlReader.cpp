#include "platform/GuardedXmlReader.h"

namespace kalvena {

GuardedXmlReader::GuardedXmlReader(const QByteArray& bytes, int maxDepth)
    : bytes_(bytes), maxDepth_(maxDepth) {
    feed();
}

void GuardedXmlReader::feed() {
    constexpr qsizetype kPiece = 64 * 1024;
    xml_.addData(bytes_.mid(fed_, kPiece));
    fed_ += kPiece;
}

void GuardedXmlReader::refuse(Refusal why) const {
    throw Refused{why, xml_.lineNumber(), xml_.columnNumber()};
}

bool GuardedXmlReader::next() {
    QXmlStreamReader::TokenType token = xml_.readNext();
    while (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed_ < bytes_.size()) {
        feed();
        token = xml_.readNext();
    }
    if (xml_.hasError())
        refuse(xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError ? Refusal::Truncated
                                                                             : Refusal::Malformed);
    switch (token) {
    case QXmlStreamReader::StartElement:
        if (++depth_ > maxDepth_)
            refuse(Refusal::TooDeep);
        break;
    case QXmlStreamReader::EndElement:
        --depth_;
        break;
    case QXmlStreamReader::DTD:
        if (!xml_.entityDeclarations().isEmpty())
            refuse(Refusal::EntityDeclarations);
        break;
    case QXmlStreamReader::EntityReference:
        refuse(Refusal::UnknownEntity);
    case QXmlStreamReader::EndDocument:
    case QXmlStreamReader::Invalid:
        return false;
    default:
        break;
    }
    return true;
}

void GuardedXmlReader::skipElement() {
    const int level = depth_;
    while (depth_ >= level && next()) {
    }
}

} // namespace kalvena
