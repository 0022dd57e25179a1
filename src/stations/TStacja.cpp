#include "stations/TStacja.h"

#include "stations/TextCompare.h"

namespace kalvena {

const QString TStacja::kNoName = QStringLiteral("(bez nazwy)");
const QString TStacja::kOtherGroup = QStringLiteral("Pozostałe");

namespace {

qsizetype indexOfText(const QStringList& list, const QString& text) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (TextCompare::sameText(list[i], text))
            return i;
    }
    return -1;
}

} // namespace

TStacja::TStacja(std::int32_t id, QString name, QString group, QString defUrl, QString program,
                 QStringList links)
    : ID_(id), Name_(std::move(name)), Group_(std::move(group)), DefUrl_(std::move(defUrl)),
      Links_(std::move(links)), Program_(std::move(program)) {
}

QString TStacja::Name() const {
    if (Name_.isEmpty())
        Name_ = kNoName;
    return Name_;
}

QString TStacja::Group() const {
    if (Group_.isEmpty())
        Group_ = kOtherGroup;
    return Group_;
}

void TStacja::setGroup(const QString& group) {
    Group_ = group;
    groupKey_.clear();
    if (ownerRevision_)
        ++*ownerRevision_;
}

const QString& TStacja::groupKey() const {
    if (groupKey_.isEmpty())
        groupKey_ = TextCompare::foldKey(Group());
    return groupKey_;
}

QString TStacja::DefUrl() const {
    if (DefUrl_.isEmpty() && !Links_.isEmpty())
        DefUrl_ = Links_.first();
    return DefUrl_;
}

QStringList TStacja::Links() const {
    const QString def = DefUrl();
    if (!def.isEmpty() && indexOfText(Links_, def) < 0)
        Links_.append(def);
    return Links_;
}

bool TStacja::AddLink(const QString& url) {
    if (url.isEmpty() || indexOfText(Links(), url) >= 0)
        return false;
    Links_.prepend(url);
    return true;
}

void TStacja::DeleteLink(const QString& url) {
    Links();
    const qsizetype i = indexOfText(Links_, url);
    if (i >= 0)
        Links_.removeAt(i);
}

void TStacja::SetLinks(const QStringList& links) {
    QStringList fresh;
    if (!DefUrl_.isEmpty())
        fresh.append(DefUrl_);
    for (const QString& url : links) {
        if (indexOfText(fresh, url) < 0)
            fresh.append(url);
    }
    Links_ = std::move(fresh);
}

} // namespace kalvena
