#pragma once
// Fingerprint templates (2048 bytes), scrambled per user.
#include <QByteArray>
#include <QString>

QByteArray CodificaHuella(const QString& claveUsuario, const QByteArray& plantilla);
