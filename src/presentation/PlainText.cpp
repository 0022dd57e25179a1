#include "presentation/PlainText.h"

#include <QTextDocument>

namespace kalvena::PlainText {

QString toolTip(const QString& plain) {
    return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal)
                                      : plain;
}

} // namespace kalvena::PlainText
