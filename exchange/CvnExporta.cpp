#include "exchange/CvnExporta.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnUtilsNumeros.h"
#include "exchange/CvnAnchosAnteriores.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Dialect.h"
#include "platform/files/Encoding.h"
#include "platform/files/Workbook.h"

int gRegistrosExportados = 0;   // estado: proceso: one export run's figures; each run sets them as it starts
QString gErrorExportacion;   // estado: proceso: one export run's figures; each run sets them as it starts
// estado: proceso: one export run's figures; each run sets them as it starts
bool gAgregarExportacion = false;
bool gExcelExportacion = true;   // estado: proceso: one export run's figures; each run sets them as it starts

namespace {

// The status window: its memo, its status bar, and its close box as the
// stop request (the window sets gCancelaProceso, which a run clears when it
// starts).
class TSalidaVentana : public TSalidaExporta {
public:
    void Inicia() override
    {
        if (!frmEstatusExportacion)
            return;
        frmEstatusExportacion->Memo1->clear();
        frmEstatusExportacion->show();
        frmEstatusExportacion->raise();
    }
    void Linea(const QString& texto) override
    {
        if (frmEstatusExportacion)
            frmEstatusExportacion->Memo1->appendPlainText(texto);
    }
    void Registro(const QString& texto) override
    {
        if (frmEstatusExportacion)
            frmEstatusExportacion->FijaEstatus(texto);
    }
    void Procesa() override { QCoreApplication::processEvents(); }
    bool PideDetener() override { return gCancelaProceso; }
    // the last count ("Importando ... 1 de 10") does not outlive the run
    void Termina() override
    {
        if (frmEstatusExportacion)
            frmEstatusExportacion->FijaEstatus(QString());
    }
};

// estado: proceso: a seam set at start (or by tests), the same for every operation
TSalidaExporta* gSalidaFijada = nullptr;

class TSalidaNula : public TSalidaExporta {
public:
    void Linea(const QString&) override {}
};

} // namespace

void FijaSalidaExporta(TSalidaExporta* salida) { gSalidaFijada = salida; }

TSalidaExporta* SalidaExporta()
{
    static TSalidaVentana ventana;   // estado: proceso: stateless outputs
    static TSalidaNula nula;   // estado: proceso: stateless outputs
    if (gSalidaFijada)
        return gSalidaFijada;
    return frmEstatusExportacion ? static_cast<TSalidaExporta*>(&ventana) : &nula;
}

// ---------------------------------------------------------------------------

namespace {

enum class Forma { Texto, Libro };

// One file of a run: written under a temporary name until the run ends.
struct Destino {
    QString ruta;          // the file's own name
    QString temporal;      // where the run writes it
    Forma forma = Forma::Texto;
    files::Workbook libro; // the workbook form, whole in memory
    qint64 bloques = 0;    // the text form: blocks and rows so far, for the end line
    qint64 renglones = 0;
    // the text form: each widened column (TABLA.COLUMNA) whose values go
    // beyond what earlier versions hold, with its version and longest value
    QMap<QString, QPair<QString, int>> requiere;
};

QString Temporal(const QString& ruta)
{
    const QFileInfo fi(ruta);
    return fi.dir().filePath(QStringLiteral(".") + fi.fileName() + QStringLiteral(".parcial"));
}

// An empty file that only its owner may read: exchange files carry
// customers, costs and settings. An existing one is emptied.
bool CreaPrivado(const QString& ruta, QString& error)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0)
            ::close(fd);
        error = QStringLiteral("No se pudo crear el archivo ") + ruta;
        return false;
    }
    ::close(fd);
    return true;
}

// A text file of the exchange form that a run appends to, copied line by
// line into `temporal`: its end line is left out (the run writes it anew)
// and the bare "*FIN*" of the earlier form gets its block's row count, so
// that the whole file is of the counted form. False when the file is cut
// inside a block.
bool CopiaParaAgregar(const QString& ruta, const QString& temporal, Destino& destino, QString& error)
{
    QFile origen(ruta), copia(temporal);
    if (!origen.open(QIODevice::ReadOnly) || !copia.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("No se pudo copiar el archivo ") + ruta;
        return false;
    }
    const QByteArray sep = files::ToWindows1252(QString(gSeparadorCampos));
    const QByteArray finArchivo = files::ToWindows1252(kFinArchivo);
    enum { Tabla, Encabezado, Renglones } estado = Tabla;
    qint64 renglones = 0;
    while (!origen.atEnd()) {
        QByteArray linea = origen.readLine();
        QByteArray limpia = linea.trimmed();
        if (limpia.isEmpty()) {
        } else if (estado == Tabla) {
            if (limpia.toUpper().startsWith(finArchivo))   // mayúsculas: marca de fin de archivo
                continue;
            estado = Encabezado;
        } else if (estado == Encabezado) {
            estado = Renglones;
            renglones = 0;
        } else if (limpia.left(5).toUpper() == "*FIN*") {
            linea = "*FIN*" + sep + QByteArray::number(renglones) + "\r\n";
            ++destino.bloques;
            destino.renglones += renglones;
            estado = Tabla;
        } else
            ++renglones;
        if (copia.write(linea) < 0) {
            error = copia.errorString();
            return false;
        }
    }
    if (estado != Tabla) {
        error = QStringLiteral("El archivo ") + ruta + QStringLiteral(" está incompleto; no se le puede agregar");
        return false;
    }
    copia.close();
    if (copia.error() != QFileDevice::NoError) {
        error = copia.errorString();
        return false;
    }
    return true;
}

// Replaces `destino` with `origen` in one step.
bool Reemplaza(const QString& origen, const QString& destino, QString& error)
{
    const QByteArray a = QFile::encodeName(origen), b = QFile::encodeName(destino);
    if (std::rename(a.constData(), b.constData()) == 0)
        return true;
    error = QStringLiteral("No se pudo escribir el archivo ") + destino;
    return false;
}

bool EsTablaPromociones(const QString& tabla)
{
    return tabla.toUpper().contains(QLatin1String("PROMOCIONES_"));
}

bool EsHuella(const QString& columna)
{
    return columna.toUpper().contains(QLatin1String("HUELLA"));
}

// A text value of the text form: a line break would end the line and a
// quote right before the separator would end the field early on reading.
QString TextoSeguro(const QString& valor, QChar separador, bool& cambiado)
{
    QString t = valor;
    if (t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n'))) {
        static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
        t.replace(salto, QStringLiteral(" "));
        cambiado = true;
    }
    const QString comillas = QStringLiteral("\"") + separador;
    if (t.contains(comillas)) {
        t.replace(comillas, QStringLiteral("'") + separador);
        cambiado = true;
    }
    return t;
}

} // namespace

struct TCorridaExporta::Private {
    int modo = 0;
    TSalidaExporta* salida = nullptr;
    bool cancelada = false;
    bool error = false;
    bool terminada = false;
    bool iniciada = false;
    bool conSucursal = false;
    QString sucursalDestino;
    QMap<QString, Destino> destinos;   // by full path
    QMap<QString, QString> archivosPropios;   // files of their own: temporal -> ruta
    QString columnaRecoge;
    QStringList recogidos;
    QElapsedTimer reloj;
    qint64 ultimoEstatus = -1000;

    bool Muestra() const { return modo != 1; }
    bool Cuenta() const { return modo == 0; }
};

TCorridaExporta::TCorridaExporta(int modo, TSalidaExporta* salida) : d(new Private)
{
    d->modo = modo;
    d->salida = salida ? salida : SalidaExporta();
    d->reloj.start();
    gErrorExportacion.clear();
    // the status window tells a run from no run by this flag
    gCancelaProceso = false;
}

TCorridaExporta::~TCorridaExporta()
{
    if (!d->terminada) {
        for (const Destino& destino : d->destinos)
            QFile::remove(destino.temporal);
        for (auto it = d->archivosPropios.cbegin(); it != d->archivosPropios.cend(); ++it)
            QFile::remove(it.key());
        gCancelaProceso = true;
    }
}

void TCorridaExporta::FijaSucursalDestino(const QString& sucursal)
{
    d->conSucursal = !sucursal.isEmpty();
    d->sucursalDestino = sucursal.trimmed().compare(QLatin1String("TODAS"), Qt::CaseInsensitive) == 0
                             ? QString()
                             : sucursal;
}

bool TCorridaExporta::Cancelada() const
{
    if (!d->cancelada && d->salida->PideDetener())
        d->cancelada = true;
    return d->cancelada;
}

void TCorridaExporta::MarcaError() { d->error = true; }
void TCorridaExporta::Recoge(const QString& columna) { d->columnaRecoge = columna; }
QStringList TCorridaExporta::Recogidos() const { return d->recogidos; }

data::Connection* TCorridaExporta::Conexion() const
{
    return DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
}

void TCorridaExporta::Linea(const QString& texto)
{
    if (d->Cuenta())
        d->salida->Linea(texto);
}

void TCorridaExporta::LineaError(const QString& texto)
{
    if (gErrorExportacion.isEmpty())
        gErrorExportacion = texto;
    if (d->Muestra())
        d->salida->Linea(texto);
}

void TCorridaExporta::Estatus(int registros, bool forzar)
{
    // a status line per row would cost more than the row itself
    const qint64 ahora = d->reloj.elapsed();
    if (!forzar && ahora - d->ultimoEstatus < 100)
        return;
    d->ultimoEstatus = ahora;
    if (d->Muestra())
        d->salida->Registro(QStringLiteral("Registro ") + QString::number(registros));
    d->salida->Procesa();
}

bool TCorridaExporta::EjecutaSQL(const QString& sql)
{
    data::Connection* con = Conexion();
    if (con && con->Execute(sql))
        return true;
    d->error = true;
    if (d->Muestra()) {
        d->salida->Inicia();
        d->salida->Linea(con ? con->LastError() : QStringLiteral("No hay una base de datos abierta."));
    }
    return false;
}

QString TCorridaExporta::ArchivoTemporal(const QString& destino, bool agregar, QString& error)
{
    const QString temporal = Temporal(destino);
    QFile::remove(temporal);
    if (!CreaPrivado(temporal, error))
        return {};
    if (agregar && QFileInfo::exists(destino)) {
        QFile origen(destino), copia(temporal);
        bool ok = origen.open(QIODevice::ReadOnly) && copia.open(QIODevice::WriteOnly | QIODevice::Append);
        while (ok && !origen.atEnd()) {
            const QByteArray pedazo = origen.read(1 << 20);
            ok = !pedazo.isEmpty() && copia.write(pedazo) == pedazo.size();
        }
        if (!ok || !copia.flush()) {
            QFile::remove(temporal);
            error = QStringLiteral("No se pudo copiar el archivo ") + destino;
            return {};
        }
    }
    d->archivosPropios.insert(temporal, destino);
    return temporal;
}

namespace {

struct Bloque {
    Bloque(TCorridaExporta& c, data::Cursor& cur, const QString& t, const QString& op)
        : corrida(c), cursor(cur), tabla(t), operacion(op)
    {
    }
    TCorridaExporta& corrida;
    data::Cursor& cursor;
    const QString& tabla;
    const QString& operacion;
    QString sucursalDestino;
    bool sustituyeSucursal = false;
    bool excepciones = false;
    QList<bool> esHuella, esSucursal, esSeparador;
    // what earlier versions hold of each column (0: as now), and the longest
    // value written beyond it
    QList<int> anchoAnterior, masLargo;
    int indiceRecoge = -1;
    QStringList* recogidos = nullptr;
    QStringList llave;          // key columns for the notes
    QList<int> indicesLlave;
    QString error;

    void Prepara(data::Connection* con)
    {
        const QList<data::Column>& cols = cursor.Columns();
        for (const data::Column& c : cols) {
            const QString nombre = c.name.trimmed().toUpper();   // mayúsculas: nombre de columna
            esHuella << EsHuella(c.name);
            esSucursal << (sustituyeSucursal && c.kind == data::ColumnKind::Text
                           && nombre == QLatin1String("SUCURSAL"));
            esSeparador << (c.kind == data::ColumnKind::Text
                            && nombre == QLatin1String("IMPORTA_SEPARADOR"));
            const intercambio::TAnchoAnterior* a =
                intercambio::AnchoAnterior(tabla.trimmed().toUpper(), nombre);   // mayúsculas: nombre de tabla
            anchoAnterior << (a && c.kind == data::ColumnKind::Text ? a->ancho : 0);
            masLargo << 0;
        }
        // mayúsculas: nombre de tabla
        const QStringList claves = con ? con->PrimaryKey(tabla.toLower()) : QStringList();
        for (const QString& k : claves)
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i].name.compare(k, Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de columna
                    indicesLlave << i;
        if (indicesLlave.isEmpty() && !cols.isEmpty())
            indicesLlave << 0;
    }

    void Escrito()
    {
        if (indiceRecoge >= 0 && recogidos)
            recogidos->append(cursor.Value(indiceRecoge).toString());
    }

    QString Llave() const
    {
        QStringList partes;
        for (int i : indicesLlave)
            partes << cursor.Value(i).toString().trimmed();
        return partes.join(QLatin1Char(' '));
    }

    // The exceptions filter: false when the row's article is excepted for
    // the destination branch.
    bool PasaExcepciones()
    {
        if (!excepciones || !DMCorvanta)
            return true;
        const QList<data::Column>& cols = cursor.Columns();
        const QString tablaMayus = tabla.toUpper();   // mayúsculas: nombre de tabla
        QString articulo, c1, c2, c3, c4, c5, c6, d1, d2, a1, a2, iva, ieps;
        for (int i = 0; i < cols.size(); ++i)
            DMCorvanta->AsignaCampoClasificacion(tablaMayus, cols[i].name.toUpper(),   // mayúsculas: nombre de columna
                                                 cursor.Value(i).toString(), articulo, c1, c2, c3,
                                                 c4, c5, c6, d1, d2, a1, a2, iva, ieps);
        const QString destino = sucursalDestino.isEmpty() ? QStringLiteral("TODAS") : sucursalDestino;
        if (tablaMayus == QLatin1String("ARTICULOS_MAESTRO"))
            return DMCorvanta->ArticuloSinExcepcion(destino, QString(), c1, c2, c3, c4, c5, c6);
        QString e;
        if (!DMComun || !DMComun->LocalizaArticulo(articulo, QString(), QString(), e))
            // a deleted article has no categories left to except it by: its
            // deletion must still travel
            return operacion == QLatin1String("B");
        const data::DataSet& a = *DMComun->DataArticulos;
        auto cat = [&a](int n) { return a.FieldByName(QStringLiteral("cod_cate%1").arg(n)).AsString(); };
        return DMCorvanta->ArticuloSinExcepcion(destino, QString(), cat(1), cat(2), cat(3), cat(4),
                                                cat(5), cat(6));
    }

    QString ValorSucursal(int i) const
    {
        if (esSucursal[i])
            return sucursalDestino;
        return cursor.Value(i).toString();
    }
};

QString TextoFecha(const QVariant& v, data::ColumnKind kind, bool nulo)
{
    static const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    QDateTime dt;
    if (!nulo) {
        if (v.metaType().id() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.metaType().id() == QMetaType::QTime)
            dt = QDateTime(cero.date(), v.toTime());
        else
            dt = v.toDateTime();
    }
    if (!dt.isValid())
        dt = cero;
    switch (kind) {
    case data::ColumnKind::Date:
        return dt.toString(QStringLiteral("yyyy/MM/dd"));
    case data::ColumnKind::Time:
        return dt.toString(QStringLiteral("HH:mm:ss"));
    default:
        return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
}

QString TextoNumero(const QVariant& v, data::ColumnKind kind)
{
    if (kind == data::ColumnKind::SmallInt || kind == data::ColumnKind::Integer)
        return QString::number(v.toLongLong());
    // never with an exponent, which the import refuses: 0.00001 is written
    // out in full, as a shop writes it
    QString t = NumeroATextoSQL(v.toDouble());
    if (!t.contains(QLatin1Char('e')))
        return t;
    t = QString::number(v.toDouble(), 'f', 20);
    while (t.contains(QLatin1Char('.')) && t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// Every row of the block that passes the exceptions, until the run is
// stopped: `escribe` writes the row at the cursor (false: the block fails).
template <typename F>
bool Recorre(Bloque& b, int& registros, F&& escribe)
{
    while (b.cursor.Next()) {
        if (b.corrida.Cancelada())
            break;
        if (!b.PasaExcepciones()) {
            b.corrida.Estatus(registros);
            continue;
        }
        if (!escribe())
            return false;
        ++registros;
        b.Escrito();
        b.corrida.Estatus(registros);
    }
    if (!b.cursor.LastError().isEmpty()) {
        b.error = b.cursor.LastError();
        return false;
    }
    return true;
}

// A text the text form carries as it stands, which most are: no control
// character (a line break among them), no quote right before the separator,
// and no lower-case one-letter code. Any other goes through TextoSeguro and
// TextoAdmitido, which copy it.
bool TextoTalCual(const QString& v, QChar sep, int largo)
{
    const QChar* p = v.constData();
    const qsizetype n = v.size();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = p[k].unicode();
        if (c < 32 || (c == u'"' && k + 1 < n && p[k + 1] == sep))
            return false;
    }
    return !intercambio::EsLetraMinuscula(largo, v);
}

bool EscribeTexto(Bloque& b, QFile& archivo, int& registros)
{
    const QList<data::Column>& cols = b.cursor.Columns();
    const QList<bool>& esHuella = b.esHuella;
    const QList<bool>& esSeparador = b.esSeparador;
    const QChar sep = gSeparadorCampos;
    QString linea;
    auto escribe = [&archivo, &b](const QString& texto) {
        if (archivo.write(files::ToWindows1252(texto)) < 0) {
            b.error = archivo.errorString();
            return false;
        }
        return true;
    };
    linea = b.tabla + QStringLiteral("\r\nOperacion");
    for (const data::Column& c : cols)
        linea += sep + c.name;
    linea += QStringLiteral("\r\n");
    if (!escribe(linea))
        return false;
    // one line's text, its room kept from row to row
    linea.reserve(1024);
    const bool ok = Recorre(b, registros, [&] {
        linea.resize(0);
        linea += b.operacion;
        for (int i = 0; i < cols.size(); ++i) {
            linea += sep;
            const data::Column& c = cols[i];
            const bool nulo = esHuella[i] || b.cursor.IsNull(i);
            switch (c.kind) {
            case data::ColumnKind::Text: {
                QString v = nulo ? QString() : b.ValorSucursal(i);
                if (b.anchoAnterior[i] && v.size() > qMax(b.anchoAnterior[i], b.masLargo[i]))
                    b.masLargo[i] = int(v.size());
                if (TextoTalCual(v, sep, c.size)) {
                    linea += QLatin1Char('"');
                    linea += v;
                    linea += QLatin1Char('"');
                    break;
                }
                if (esSeparador[i] && v == QStringLiteral("\t"))
                    v = QStringLiteral("TAB");
                bool cambiado = false, control = false, capital = false;
                v = TextoSeguro(v, sep, cambiado);
                // what the import takes: a branch refuses a whole file for one such value
                v = intercambio::TextoAdmitido(v, c.size, control, &capital);
                if (cambiado || control || capital)
                    b.corrida.LineaError(QStringLiteral("Valor ajustado en ") + b.tabla + QStringLiteral(", llave ")
                                         + b.Llave() + QStringLiteral(", columna ") + c.name
                                         + (cambiado ? QStringLiteral(": saltos de línea o comillas con separador")
                                            : control ? QStringLiteral(": caracteres de control")
                                                      : QStringLiteral(": letra minúscula escrita en mayúscula")));
                linea += QLatin1Char('"') + v + QLatin1Char('"');
                break;
            }
            case data::ColumnKind::Date:
            case data::ColumnKind::Time:
            case data::ColumnKind::DateTime:
                linea += TextoFecha(b.cursor.Value(i), c.kind, nulo);
                break;
            case data::ColumnKind::Binary:
                linea += nulo ? QStringLiteral("0") : QString::fromLatin1(b.cursor.Value(i).toByteArray());
                break;
            case data::ColumnKind::SmallInt:
            case data::ColumnKind::Integer:
            case data::ColumnKind::Float:
            case data::ColumnKind::Decimal:
                if (!nulo)
                    linea += TextoNumero(b.cursor.Value(i), c.kind);
                break;
            case data::ColumnKind::Boolean:
                if (!nulo)
                    linea += b.cursor.Value(i).toBool() ? QStringLiteral("True") : QStringLiteral("False");
                break;
            case data::ColumnKind::Other:
                if (!nulo)
                    linea += b.cursor.Value(i).toString();
                break;
            }
        }
        linea += QStringLiteral("\r\n");
        return escribe(linea);
    });
    return ok && escribe(QStringLiteral("*FIN*") + sep + QString::number(registros) + QStringLiteral("\r\n"));
}

// The widened columns whose values the block wrote beyond what earlier
// versions hold.
void AnotaRequeridos(const Bloque& b, Destino& destino)
{
    const QList<data::Column>& cols = b.cursor.Columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (!b.masLargo[i])
            continue;
        const QString nombre = cols[i].name.trimmed().toUpper();   // mayúsculas: nombre de columna
        const QString tabla = b.tabla.trimmed().toUpper();          // mayúsculas: nombre de tabla
        const intercambio::TAnchoAnterior* a = intercambio::AnchoAnterior(tabla, nombre);
        auto& r = destino.requiere[tabla + QLatin1Char('.') + nombre];
        r.first = QString::fromLatin1(a->version);
        r.second = qMax(r.second, b.masLargo[i]);
    }
}

// Puts before the text file's blocks a line per widened column it carries
// beyond what earlier versions hold (see CvnAnchosAnteriores.h).
bool AnteponeRequeridos(const Destino& destino, QString& error)
{
    const QString sep(gSeparadorCampos);
    QString lineas;
    for (auto it = destino.requiere.cbegin(); it != destino.requiere.cend(); ++it)
        lineas += QLatin1String(intercambio::kRequiereVersion) + it->first + sep + it.key() + sep
                  + QString::number(it->second) + QStringLiteral("\r\n");
    const QString nuevo = destino.temporal + QStringLiteral(".req");
    QFile::remove(nuevo);
    if (!CreaPrivado(nuevo, error))
        return false;
    QFile origen(destino.temporal), f(nuevo);
    bool ok = origen.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
              && f.write(files::ToWindows1252(lineas)) >= 0;
    while (ok && !origen.atEnd()) {
        const QByteArray trozo = origen.read(1 << 20);
        ok = !trozo.isEmpty() && f.write(trozo) == trozo.size();
    }
    ok = ok && f.flush();
    if (!ok)
        error = f.error() != QFileDevice::NoError ? f.errorString() : origen.errorString();
    f.close();
    origen.close();
    ok = ok && QFile::remove(destino.temporal) && QFile::rename(nuevo, destino.temporal);
    if (!ok) {
        if (error.isEmpty())
            error = QStringLiteral("No se pudo escribir el archivo ") + destino.ruta;
        QFile::remove(nuevo);
    }
    return ok;
}

files::Cell CeldaFecha(const QVariant& v, data::ColumnKind kind)
{
    QDateTime dt;
    if (v.metaType().id() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.metaType().id() == QMetaType::QTime)
        dt = QDateTime(QDate(1899, 12, 30), v.toTime());
    else
        dt = v.toDateTime();
    if (!dt.isValid() || dt.date() < QDate(1899, 12, 30))
        dt = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QString formato = kind == data::ColumnKind::Date   ? QStringLiteral("yyyy/mm/dd")
                            : kind == data::ColumnKind::Time ? QStringLiteral("hh:mm:ss")
                                                             : QStringLiteral("yyyy/mm/dd hh:mm:ss");
    return files::Cell::Date(dt, formato);
}

bool EscribeHoja(Bloque& b, files::Workbook& libro, int& registros)
{
    const QList<data::Column>& cols = b.cursor.Columns();
    const QString nombre = b.tabla.left(files::kMaxSheetName);
    files::Sheet* hoja = libro.Find(nombre);
    if (!hoja) {
        libro.sheets.append(files::Sheet());
        hoja = &libro.sheets.last();
        hoja->name = nombre;
        QList<files::Cell> encabezado;
        if (!b.operacion.isEmpty())
            encabezado << files::Cell::Text(QStringLiteral("Operacion"));
        for (const data::Column& c : cols)
            encabezado << files::Cell::Text(c.name);
        hoja->rows.append(encabezado);
    }
    return Recorre(b, registros, [&] {
        QList<files::Cell> renglon;
        if (!b.operacion.isEmpty())
            renglon << files::Cell::Text(b.operacion);
        for (int i = 0; i < cols.size(); ++i) {
            const data::Column& c = cols[i];
            if (b.esHuella[i] || b.cursor.IsNull(i)) {
                renglon << files::Cell::Empty();
                continue;
            }
            const QVariant v = b.cursor.Value(i);
            if (data::IsNumberKind(c.kind))
                renglon << files::Cell::Number(v.toDouble());
            else if (data::IsTemporalKind(c.kind))
                renglon << CeldaFecha(v, c.kind);
            else if (c.kind == data::ColumnKind::Binary)
                renglon << files::Cell::Text(QString::fromLatin1(v.toByteArray()));
            else if (c.kind == data::ColumnKind::Text) {
                QString t = b.ValorSucursal(i);
                if (b.esSeparador[i] && t == QStringLiteral("\t"))
                    t = QStringLiteral("TAB");
                bool control = false, capital = false;
                t = intercambio::TextoAdmitido(t, c.size, control, &capital);
                if (control || capital)
                    b.corrida.LineaError(QStringLiteral("Valor ajustado en ") + b.tabla + QStringLiteral(", llave ")
                                         + b.Llave() + QStringLiteral(", columna ") + c.name
                                         + (control ? QStringLiteral(": caracteres de control")
                                                    : QStringLiteral(": letra minúscula escrita en mayúscula")));
                renglon << files::Cell::Text(t);
            } else
                renglon << files::Cell::Text(v.toString());
        }
        hoja->rows.append(renglon);
        return true;
    });
}

} // namespace

bool TCorridaExporta::Exporta(const QString& archivo, const QString& tabla, const QString& sql,
                              const QString& operacion, bool muestraEstatus, bool lineaCierre,
                              bool agregar, bool excel)
{
    gRegistrosExportados = 0;
    const QString directorio = tabla.contains(QLatin1String("brelto")) ? gDirectorioExportaBrelto
                                                                         : gDirectorioExporta;
    QString nombre = archivo;
    if (excel)
        nombre = QFileInfo(archivo).completeBaseName() + QStringLiteral(".xlsx");
    const QString ruta = directorio + nombre;
    if (muestraEstatus && d->Muestra()) {
        d->salida->Inicia();
        d->iniciada = true;
    }
    if (d->Muestra())
        d->salida->Registro(QString());
    if (muestraEstatus)
        Linea(QStringLiteral("Generando archivo ") + ruta);

    QString error;
    bool ok = !d->terminada;
    if (!ok)
        error = QStringLiteral("La exportación ya terminó");
    Destino* destino = nullptr;
    if (ok) {
        auto it = d->destinos.find(ruta);
        if (it == d->destinos.end()) {
            Destino nuevo;
            nuevo.ruta = ruta;
            nuevo.temporal = Temporal(ruta);
            nuevo.forma = excel ? Forma::Libro : Forma::Texto;
            QFile::remove(nuevo.temporal);
            if (!QDir().mkpath(QFileInfo(ruta).absolutePath())) {
                ok = false;
                error = QStringLiteral("No existe el directorio ") + directorio;
            } else if (!CreaPrivado(nuevo.temporal, error)) {
                ok = false;
            } else if (agregar && QFileInfo::exists(ruta)) {
                if (excel)
                    ok = files::ReadWorkbook(ruta, nuevo.libro, error);
                else
                    ok = CopiaParaAgregar(ruta, nuevo.temporal, nuevo, error);
            }
            if (!ok)
                QFile::remove(nuevo.temporal);
            if (ok)
                it = d->destinos.insert(ruta, nuevo);
        }
        if (ok)
            destino = &it.value();
    }

    data::Connection* con = Conexion();
    data::Cursor cursor(con);
    int registros = 0;
    if (ok && !Cancelada()) {
        if (!con) {
            ok = false;
            error = QStringLiteral("No hay una base de datos abierta.");
        } else if (!cursor.Open(sql)) {
            ok = false;
            error = cursor.LastError();
        }
        if (ok) {
            Bloque b(*this, cursor, tabla, operacion);
            b.sustituyeSucursal = d->conSucursal && !EsTablaPromociones(tabla);
            b.sucursalDestino = d->sucursalDestino;
            b.excepciones = DMCorvanta && DMCorvanta->HayExcepcionesArticulos(tabla);
            b.Prepara(con);
            if (!d->columnaRecoge.isEmpty()) {
                const QList<data::Column>& cols = cursor.Columns();
                for (int i = 0; i < cols.size(); ++i)
                    // mayúsculas: nombre de columna
                    if (cols[i].name.compare(d->columnaRecoge, Qt::CaseInsensitive) == 0)
                        b.indiceRecoge = i;
                b.recogidos = &d->recogidos;
            }
            if (destino->forma == Forma::Libro) {
                ok = EscribeHoja(b, destino->libro, registros);
            } else {
                QFile f(destino->temporal);
                if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                    ok = false;
                    b.error = f.errorString();
                } else {
                    ok = EscribeTexto(b, f, registros);
                    f.close();
                    if (ok && f.error() != QFileDevice::NoError) {
                        ok = false;
                        b.error = f.errorString();
                    }
                    if (ok) {
                        ++destino->bloques;
                        destino->renglones += registros;
                        AnotaRequeridos(b, *destino);
                    }
                }
            }
            error = b.error;
        }
    }
    gRegistrosExportados = registros;
    Estatus(registros, true);
    if (ok)
        Linea(QString::number(registros) + QStringLiteral(" registros exportados en ") + tabla);
    else {
        d->error = true;
        LineaError(error + QStringLiteral(" al exportar ") + ruta);
    }
    if (lineaCierre)
        Termina();
    return ok;
}

bool TCorridaExporta::Termina()
{
    if (d->terminada)
        return !d->error && !d->cancelada;
    d->terminada = true;
    const bool escribe = !d->error && !Cancelada();
    bool ok = escribe;
    QString error;
    for (Destino& destino : d->destinos) {
        if (ok && destino.forma == Forma::Libro) {
            if (!files::WriteWorkbook(destino.temporal, destino.libro, error)
                || !QFile::setPermissions(destino.temporal, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                ok = false;
                LineaError((error.isEmpty() ? QStringLiteral("No se pudo escribir el archivo") : error)
                           + QStringLiteral(" al exportar ") + destino.ruta);
            }
        } else if (ok) {
            if (!destino.requiere.isEmpty() && !AnteponeRequeridos(destino, error)) {
                ok = false;
                LineaError(error + QStringLiteral(" al exportar ") + destino.ruta);
                continue;
            }
            // the file is whole: its end line says so
            QFile f(destino.temporal);
            const QString sep(gSeparadorCampos);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Append)
                || f.write(files::ToWindows1252(kFinArchivo + sep + QString::number(destino.bloques) + sep
                                                + QString::number(destino.renglones) + QStringLiteral("\r\n")))
                       < 0
                || !f.flush()) {
                ok = false;
                LineaError(f.errorString() + QStringLiteral(" al exportar ") + destino.ruta);
            }
        }
    }
    if (ok) {
        for (const Destino& destino : std::as_const(d->destinos))
            if (ok && !Reemplaza(destino.temporal, destino.ruta, error)) {
                ok = false;
                LineaError(error);
            }
        for (auto it = d->archivosPropios.cbegin(); ok && it != d->archivosPropios.cend(); ++it) {
            // whatever wrote it, only its owner reads it
            if (!QFile::setPermissions(it.key(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                error = QStringLiteral("No se pudo escribir el archivo ") + it.value();
            else if (Reemplaza(it.key(), it.value(), error))
                continue;
            ok = false;
            LineaError(error);
        }
    }
    for (const Destino& destino : std::as_const(d->destinos))
        QFile::remove(destino.temporal);
    for (auto it = d->archivosPropios.cbegin(); it != d->archivosPropios.cend(); ++it)
        QFile::remove(it.key());
    if (!ok)
        d->error = true;
    Linea(ok ? QStringLiteral("Proceso de exportación terminado")
             : QStringLiteral("Proceso de exportación abortado"));
    d->salida->Termina();
    gCancelaProceso = true;
    return ok;
}

QDate FechaExporta(const QString& texto)
{
    const QString t = texto.trimmed();
    const QString dia = t.section(QLatin1Char(' '), 0, 0);
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyyMMdd", "yyyy/MM/dd", "yyyy-MM-dd"}) {
        const QDate f = QDate::fromString(dia, QLatin1String(formato));
        if (f.isValid())
            return f;
    }
    return {};
}
