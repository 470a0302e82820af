/*
 * Tidies paths, finds files, writes print files and reads promissory-note text into fixed lines.
 * The writers all end in EscribeLinea, which encodes the text and reports through the caller's ok,
 * error and contador. ok must start true; after a failed write it is false and later calls with it
 * write nothing, so a caller can chain writes and check once at the end.
 */
#include "core/util/CvnUtilsArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDevice>
#include <QIODevice>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"

// ---------------------------------------------------------------------------
// Paths and files

void NormalizaRuta(QString& ruta)
{
    ruta = QuitaEspacios(ruta);
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Starting at index 2 spares the colon of a drive: "C:\dir:a.txt" ends as "C:/dir/a.txt", and
    // so does "C:\dir:\a.txt".
    for (qsizetype i = 2; i < ruta.size(); ++i) {
        if (ruta.at(i) != QLatin1Char(':'))
            continue;
        if (i + 1 < ruta.size() && ruta.at(i + 1) == QLatin1Char('/')) {
            ruta.remove(i, 1);
            --i;
        } else {
            ruta[i] = QLatin1Char('/');
        }
    }
}

QString ArchivoSinMayusculas(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (ruta.isEmpty() || info.exists())
        return ruta;
    const QDir carpeta = info.dir();
    const QString nombre = info.fileName();
    if (nombre.isEmpty() || !carpeta.exists())
        return ruta;
    // Lists files only, hidden ones included, so a folder whose name differs only in case is not
    // taken for the file.
    const QStringList entradas =
        carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de archivo
            return carpeta.filePath(e);
    return ruta;
}

// The parts are joined as they come, so carpeta must end in its separator and extension must bring
// its dot. The reason for a refused code is dropped, and nothing checks that the picture exists.
QString ArchivoImagenArticulo(const QString& carpeta, const QString& codigo,
                              const QString& extension)
{
    QString mensaje;
    if (codigo.isEmpty() || !ValidaCodigoArticulo(codigo, mensaje))
        return {};
    return carpeta + codigo + extension;
}

void EscribeLinea(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                  bool& ok, int& contador)
{
    if (!ok)
        return;
    QByteArray bytes = files::ToWindows1252(texto);
    if (finLinea)
        bytes += "\r\n";
    if (archivo.write(bytes) != bytes.size()) {
        error = archivo.errorString();
        ok = false;
        return;
    }
    // Only a closed line counts. An unfinished one is flushed to the file at once, and a failed
    // flush stops the chain like a failed write.
    if (finLinea) {
        ++contador;
    } else if (auto* f = qobject_cast<QFileDevice*>(&archivo)) {
        if (!f->flush()) {
            error = f->errorString();
            ok = false;
        }
    }
}

void EscribeLineaNoVacia(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                         bool& ok, int& contador)
{
    if (!QuitaEspacios(texto).isEmpty())
        EscribeLinea(archivo, texto, finLinea, error, ok, contador);
}

void EscribeTextoAjustado(QIODevice& archivo, const QString& texto, int sangria, int ancho,
                          bool centra, bool finLinea, QString& error, bool& ok, int& contador)
{
    const QString t = QuitaEspacios(texto);
    const QString margen = CadenaCaracter(QLatin1Char(' '), sangria);
    // Cuts by position, not by word: 25 characters at ancho 10 give pieces starting at 0, 10 and
    // 20. Without a width the whole text is one piece, and the minimum of 1 keeps the step above
    // zero.
    const qsizetype paso = ancho > 0 ? ancho : qMax<qsizetype>(t.size(), 1);
    qsizetype i = 0;
    do {
        QString pieza = QuitaEspacios(t.mid(i, paso));
        if (centra)
            pieza = Centra(pieza, ancho);
        EscribeLineaNoVacia(archivo, margen + pieza, finLinea, error, ok, contador);
        i += paso;
    } while (ok && i < t.size());
}

void EscribeLineasVacias(QIODevice& archivo, int cuantas, int& contador, const QString& error,
                         bool& ok)
{
    QString mensaje = error;   // the message stays here
    for (int i = 0; i < cuantas && ok; ++i)
        EscribeLinea(archivo, QString(), true, mensaje, ok, contador);
}

bool LeeTextoPagare(const QString& codigo, TTextoPagare& pagare)
{
    // Drops the lines of an earlier call, so a failed read leaves no old text behind.
    pagare = TTextoPagare();
    // the whole path, as the back office saves it: a cut one names no file
    const QString nombre = gDirectorioScripts + QStringLiteral("PAGARE") + QLatin1Char('_')
                           + QuitaEspacios(codigo) + QStringLiteral(".txt");
    QFile archivo(nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    int leidas = 0;
    while (leidas < 17 && !archivo.atEnd()) {
        QByteArray linea = archivo.readLine();
        if (linea.isEmpty() && archivo.error() != QFileDevice::NoError)
            break;
        while (linea.endsWith('\n') || linea.endsWith('\r'))
            linea.chop(1);
        pagare.Lineas[leidas++] = files::FromWindows1252(linea).left(40);
    }
    int pie = 0;
    for (int i = 14; i < 17; ++i)
        if (!pagare.Lineas[i].isEmpty())
            ++pie;
    // A file of 16 filled lines gives 2; one of 3 lines gives 1, as entries 14 to 16 stay empty.
    pagare.LineasPie = qMax(pie, 1);
    return leidas > 0;
}
