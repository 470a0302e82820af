/*
 * Builds the text of a Desktop Entry and writes it as an executable .desktop file. The two helpers
 * are layers: each argument is first quoted for Exec, then the whole command is escaped again as a
 * string value, because a desktop undoes the two in the opposite order. Every failure stops the
 * work, returns false and leaves its reason in error.
 */
#include "installer/CvnAccesoDirecto.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString ArgumentoExecEscritorio(const QString& argumento)
{
    // The quotes keep a path with blanks in one piece; inside them four characters still need a
    // backslash, so a$b becomes "a\$b".
    QString r = QStringLiteral("\"");
    for (const QChar c : argumento) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            r += QLatin1Char('%');   // a field code otherwise
        r += c;
    }
    return r + QLatin1Char('"');
}

QString ValorEscritorio(const QString& valor)
{
    QString r;
    for (const QChar c : valor) {
        // A raw line feed would end the key and start another line of the file, so it is written
        // as two visible characters.
        switch (c.unicode()) {
        case '\\': r += QLatin1String("\\\\"); break;
        case '\n': r += QLatin1String("\\n"); break;
        case '\r': r += QLatin1String("\\r"); break;
        case '\t': r += QLatin1String("\\t"); break;
        default: r += c; break;
        }
    }
    // a leading blank would be trimmed by readers
    if (r.startsWith(QLatin1Char(' ')))
        r = QLatin1String("\\s") + r.mid(1);
    return r;
}

bool EscribeAccesoDirecto(const QString& carpeta, const QString& programa,
                          const QString& configuracion, const QString& nombre, QString& error)
{
    if (!QDir().mkpath(carpeta)) {
        error = QStringLiteral("No se pudo crear la carpeta ") + carpeta;
        return false;
    }
    const QFileInfo destino(programa);
    // Both paths are made absolute, so the entry does not depend on the folder the installer was
    // started in.
    const QString exec = ArgumentoExecEscritorio(destino.absoluteFilePath()) + QLatin1Char(' ') +
                         ArgumentoExecEscritorio(QFileInfo(configuracion).absoluteFilePath());
    const QString texto = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=") + ValorEscritorio(nombre) +
                          QStringLiteral("\nExec=") + ValorEscritorio(exec) +
                          QStringLiteral("\nPath=") + ValorEscritorio(destino.absolutePath()) +
                          QStringLiteral("\nTerminal=false\n");
    const QString ruta = QDir(carpeta).filePath(nombre + QStringLiteral(".desktop"));
    QSaveFile archivo(ruta);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failed write leaves
    // an earlier shortcut as it was. The permissions can only be set after that, on the final
    // file.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(texto.toUtf8()) < 0 || !archivo.commit()) {
        error = QStringLiteral("No se pudo escribir ") + ruta + QStringLiteral(": ") + archivo.errorString();
        return false;
    }
    // desktops run only entries marked executable
    if (!QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther)) {
        error = QStringLiteral("No se pudieron fijar los permisos de ") + ruta;
        return false;
    }
    return true;
}
