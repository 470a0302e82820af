#pragma once
// Standard Base64 (A-Z a-z 0-9 + /, "=" padding) on one line, with a strict
// decoder: a text that is not whole four-character groups of the alphabet,
// with padding only at its end and no stray bits, is refused.
#include <QByteArray>
#include <QString>

namespace crypto {

QString EncodeBase64(const QByteArray& bytes);

// False (and `bytes` cleared) for anything but canonical Base64.
bool DecodeBase64(const QString& text, QByteArray& bytes);

} // namespace crypto
