#include "online/AccessPhrase.h"

#include "settings/TOpcje.h"

#include <QPasswordDigestor>
#include <QStringList>

namespace kalvena::AccessPhrase {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kKeyLength = 32;
// A verifier from the settings file asks for this many rounds at most, so that a damaged
// or hostile value cannot keep the window busy for minutes.
constexpr int kMaxIterations = 2'000'000;

QByteArray derive(const QString& phrase, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, phrase.toUtf8(), salt,
                                              iterations, kKeyLength);
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString MakeVerifier(const QString& phrase, const QByteArray& salt, int iterations) {
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()),
             QString::fromLatin1(derive(phrase, salt, iterations).toHex()));
}

bool Matches(const QString& entry, const QString& verifier) {
    const QStringList parts = verifier.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || key.size() != kKeyLength)
        return false;
    return sameBytes(derive(entry, salt, iterations), key);
}

bool IsAccessPhrase(const QString& entry) {
    return Matches(entry, TOpcje::StoredText(TOpcje::Key::AccessPhraseVerifier));
}

} // namespace kalvena::AccessPhrase
