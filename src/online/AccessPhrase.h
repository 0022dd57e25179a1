#pragma once
// The access phrase of the About window's hidden function. The phrase itself is kept
// nowhere: the setting "AccessPhraseVerifier" (under the program's settings key) holds a
// salted PBKDF2-HMAC-SHA256 verifier of it,
//     pbkdf2-sha256$<iterations>$<salt, hex>$<32-byte key, hex>
// and without the setting a built-in verifier of the maker's phrase applies. An entry is
// compared by deriving its key and comparing the keys in constant time. A damaged
// verifier accepts nothing. Main thread only (it reads a setting).

#include <QByteArray>
#include <QString>

namespace kalvena::AccessPhrase {

// A verifier for `phrase`, in the stored form.
QString MakeVerifier(const QString& phrase, const QByteArray& salt, int iterations);
// Whether `entry` is the phrase `verifier` was made from.
bool Matches(const QString& entry, const QString& verifier);
// Whether `entry` is the access phrase in use.
bool IsAccessPhrase(const QString& entry);

} // namespace kalvena::AccessPhrase
