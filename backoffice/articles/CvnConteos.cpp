#include "backoffice/articles/CvnConteos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnUtilsFechas.h"
#include "exchange/CvnTextosIntercambio.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/Lines.h"
#include "platform/files/Utf8Mark.h"

namespace {


bool Ejecuta(data::Connection& c, const QString& sql, QString& error)
{
    if (c.Execute(sql))
        return true;
    error = c.LastError();
    if (error.isEmpty())
        error = QStringLiteral("No se pudo completar esta operación.");
    return false;
}

QString CondicionLinea(const TLlaveConteo& llave, const TLineaConteo& l)
{
    return llave.Condicion() + " AND cod_articulo = " + data::QuoteTrimmed(l.articulo) +
           " AND cod_atributo1 = " + data::QuoteTrimmed(l.atributo1) + " AND cod_atributo2 = " +
           data::QuoteTrimmed(l.atributo2);
}

// The count's line of that article as stored: whether there is one, and
// its quantity and stock (0 without a line).
struct TLineaGuardada {
    bool hay = false;
    double cantidad = 0;
    double existencia = 0;
};

bool LeeLineaGuardada(data::Connection& c, const TLlaveConteo& llave, const TLineaConteo& l, TLineaGuardada& g,
                      QString& error)
{
    data::Query q(&c);
    q.SetSQL(data::dialect::DatePrefix(c.DatabaseKind()) + " SELECT cantidad, existencia FROM conteos_detalle" +
             CondicionLinea(llave, l));
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    g = {};
    g.hay = !q.IsEmpty();
    if (g.hay) {
        g.cantidad = q.FieldByName("cantidad").AsFloat();
        g.existencia = q.FieldByName("existencia").AsFloat();
    }
    return true;
}

QString InsertaLinea(const TLlaveConteo& llave, const TLineaConteo& l)
{
    return "insert INTO conteos_detalle (sucursal,fecha,conteo,cod_articulo,cod_atributo1,cod_atributo2,cantidad,"
           "loc_fisica1,loc_fisica2,usuario,existencia) Values (" +
           data::QuoteTrimmed(llave.sucursal) + "," + data::QuoteMinute(llave.fecha) + "," +
           data::Quote(QString::number(llave.conteo)) + "," + data::QuoteTrimmed(l.articulo) + "," +
           data::QuoteTrimmed(l.atributo1) + "," + data::QuoteTrimmed(l.atributo2) + "," +
           data::QuoteAsText(l.cantidad) + ",'','',''," + data::QuoteAsText(l.existencia) + ")";
}

} // namespace

QString TLlaveConteo::Condicion(const QString& tb) const
{
    return " WHERE " + tb + "sucursal = " + data::QuoteTrimmed(sucursal) + " AND " + tb + "fecha = " + data::QuoteMinute(fecha) +
           " AND " + tb + "conteo = " + data::Quote(QString::number(conteo));
}

bool InsertaEncabezadoConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                             QString& error)
{
    const QString prefijo = data::dialect::DatePrefix(c.DatabaseKind());
    // a header stored by another till meanwhile is this count's header
    return Ejecuta(c,
                   prefijo + " insert INTO conteos_maestro (sucursal,fecha,conteo,estatus,cod_movimiento) select " +
                       data::QuoteTrimmed(llave.sucursal) + "," + data::QuoteMinute(llave.fecha) + "," +
                       data::Quote(QString::number(llave.conteo)) + "," + data::Quote("A") + "," +
                       data::QuoteTrimmed(operacion) + data::dialect::Pick(c.DatabaseKind(), QString(), " from dual") +
                       " where not exists (select * from conteos_maestro" + llave.Condicion() + ")",
                   error);
}

bool GuardaLineaConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                       const TLineaConteo& linea, const TLineaConteo* anterior, bool& repetida, QString& error)
{
    repetida = false;
    error.clear();
    const bool mismaLlave = anterior && anterior->articulo.trimmed() == linea.articulo.trimmed() &&
                            anterior->atributo1.trimmed() == linea.atributo1.trimmed() &&
                            anterior->atributo2.trimmed() == linea.atributo2.trimmed();
    movimientos::Transaccion t(c);
    if (!t.Inicia(error))
        return false;
    if (!mismaLlave) {
        TLineaGuardada guardada;
        if (!LeeLineaGuardada(c, llave, linea, guardada, error))
            return false;
        if (guardada.hay) {
            repetida = true;
            return true;
        }
    }
    const QString prefijo = data::dialect::DatePrefix(c.DatabaseKind());
    bool ok = InsertaEncabezadoConteo(c, llave, operacion, error);
    if (ok && anterior)
        ok = Ejecuta(c,
                     prefijo + " update conteos_detalle set cod_articulo=" + data::QuoteTrimmed(linea.articulo) +
                         ",cod_atributo1=" + data::QuoteTrimmed(linea.atributo1) + ",cod_atributo2=" +
                         data::QuoteTrimmed(linea.atributo2) + ",cantidad=" + data::QuoteAsText(linea.cantidad) +
                         ",existencia=" + data::QuoteAsText(linea.existencia) + CondicionLinea(llave, *anterior),
                     error);
    else if (ok)
        ok = Ejecuta(c, prefijo + " " + InsertaLinea(llave, linea), error);
    return ok && t.Confirma(error);
}

TLineaAlmacenada AlmacenaLineaConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                                     TLineaConteo& linea, const TLineaConteo* anterior, bool usaBascula,
                                     const QString& llaveArticulo, const std::function<bool(double&)>& agrega,
                                     QString& aviso)
{
    aviso.clear();
    TLineaConteo l = linea;
    l.cantidad = std::abs(l.cantidad);
    if (l.cantidad != std::floor(l.cantidad) && !usaBascula) {
        aviso = "Articulo " + llaveArticulo + " no esta programado para aceptar cantidades fraccionarias";
        return TLineaAlmacenada::Rechazada;
    }
    bool repetida = false;
    if (!GuardaLineaConteo(c, llave, operacion, l, anterior, repetida, aviso))
        return TLineaAlmacenada::Error;
    if (!repetida) {
        linea = l;
        return TLineaAlmacenada::Guardada;
    }
    double monto = 0;
    if (!agrega || !agrega(monto))
        return TLineaAlmacenada::Repetida;
    // the line as the count holds it now
    TLineaGuardada ahora;
    if (!LeeLineaGuardada(c, llave, l, ahora, aviso))
        return TLineaAlmacenada::Error;
    if (!ahora.hay)
        return TLineaAlmacenada::Repetida;
    TLineaConteo guardada = l;
    guardada.cantidad = ahora.cantidad;
    guardada.existencia = ahora.existencia;
    TLineaConteo nueva = guardada;
    nueva.cantidad = guardada.cantidad + std::abs(monto);
    bool otraVez = false;
    if (!GuardaLineaConteo(c, llave, operacion, nueva, &guardada, otraVez, aviso))
        return TLineaAlmacenada::Error;
    linea = nueva;
    return TLineaAlmacenada::Sumada;
}

bool SumaLineaConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                     const TLineaConteo& linea, QString& error)
{
    const data::Kind k = c.DatabaseKind();
    const QString condicion = CondicionLinea(llave, linea).mid(QStringLiteral(" WHERE ").size());
    return InsertaEncabezadoConteo(c, llave, operacion, error) &&
           Ejecuta(c,
                   data::dialect::DatePrefix(k) + " " +
                       data::dialect::Upsert(k, QStringLiteral("conteos_detalle"), InsertaLinea(llave, linea),
                                             "cantidad=cantidad + " + data::QuoteAsText(linea.cantidad) +
                                                 ",existencia=" + data::QuoteAsText(linea.existencia),
                                             condicion),
                   error);
}

// --- collector files ------------------------------------------------------------------

namespace {

// Trimmed of blanks and control characters at both ends.
QString Limpia(const QString& s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i).unicode() <= 32)
        ++i;
    while (j > i && s.at(j - 1).unicode() <= 32)
        --j;
    return s.mid(i, j - i);
}

QString Campo(const QString& linea, int desde, int largo) { return Limpia(linea.mid(desde - 1, largo)); }

// A code written from its field's first column, or a blank field: a blank
// in front is a line that gained a column before it, or lost one in the
// blanks of the field before.
bool ColumnaInicial(const QString& linea, int desde, int largo)
{
    const QString campo = linea.mid(desde - 1, largo);
    return Limpia(campo).isEmpty() || campo.at(0).unicode() > 32;
}

// A figure written up to its field's last column, or a blank field.
bool ColumnaFinal(const QString& linea, int desde, int largo)
{
    const QString campo = linea.mid(desde - 1, largo);
    return Limpia(campo).isEmpty() || (campo.size() == largo && campo.back().unicode() > 32);
}

// A collector's barcode (columns 28-47): from its first column, one word.
bool BarrasDeColector(const QString& linea)
{
    if (!ColumnaInicial(linea, 28, 20))
        return false;
    for (const QChar ch : Limpia(linea.mid(27, 20)))
        if (ch.unicode() <= 32)
            return false;
    return true;
}

} // namespace

TRenglonColector CortaRenglonColector(TFormatoColector formato, const QString& linea)
{
    TRenglonColector r;
    if (formato == TFormatoColector::Pidion) {
        r.barras = Campo(linea, 28, 20);
        r.cantidad = QStringLiteral("1");
        return r;
    }
    r.llave = Campo(linea, 1, 15);
    r.barras = Campo(linea, 16, 20);
    r.cantidad = Campo(linea, 36, 6);
    r.conteo = Campo(linea, 42, 2);
    return r;
}

namespace {

struct TFila {
    bool hay = false;
    QString codigo, atributo1, atributo2;
    double existencia = 0;
};

bool LeeFila(data::Connection& c, const QString& sql, TFila& f, QString& error)
{
    data::Query q(&c);
    q.SetSQL(sql);
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    f.hay = !q.IsEmpty();
    if (f.hay) {
        f.codigo = q.FieldByName("cod_articulo").AsString().trimmed();
        f.atributo1 = q.FieldByName("cod_atributo1").AsString().trimmed();
        f.atributo2 = q.FieldByName("cod_atributo2").AsString().trimmed();
        f.existencia = q.FieldByName("existencia").AsFloat();
    }
    return true;
}

QString Une(const QString& separador, const QString& codigo, const QString& a1, const QString& a2)
{
    QString llave = codigo.trimmed();
    if (!a1.trimmed().isEmpty())
        llave += separador.trimmed() + a1;
    if (!a2.trimmed().isEmpty())
        llave += separador.trimmed() + a2;
    return llave;
}

void Separa(const QString& separador, const QString& llave, QString& codigo, QString& a1, QString& a2)
{
    codigo = llave.trimmed();
    a1.clear();
    a2.clear();
    if (separador.isEmpty())
        return;
    const QStringList partes = llave.split(separador);
    if (partes.size() < 2)
        return;
    codigo = partes.at(0).trimmed();
    a1 = partes.at(1).trimmed();
    a2 = partes.mid(2).join(separador).trimmed();
}

// The first free yyyymmddhhmmCO.nnn of the work folder, empty when all 100 are taken.
QString NombreLibre(const QString& directorio, const QDateTime& fecha)
{
    for (int n = 1; n <= 100; ++n) {
        const QString nombre = QDir(directorio).filePath(fecha.toString(QStringLiteral("yyyyMMddhhmm")) + "CO." +
                                                         QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(nombre))
            return nombre;
    }
    return {};
}

} // namespace

bool LeeArchivoConteo(data::Connection& c, const TLecturaConteo& l, TFormatoColector formato,
                      const QString& archivo)
{
    const auto dice = [&l](const QString& t) {
        if (l.mensaje)
            l.mensaje(t);
    };
    const QDateTime inicio = AhoraReloj();
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        dice("No se puede abrir el archivo " + archivo);
        return false;
    }
    // a UTF-8 mark before plain ASCII marks nothing Windows-1252 reads
    // otherwise; a file in another encoding would read other keys
    const qint64 marca = files::AsciiUtf8Mark(f);
    if (!f.seek(marca)) {
        dice("No se puede abrir el archivo " + archivo);
        return false;
    }
    if (const QString rechazo = files::Windows1252Refusal(f); !rechazo.isEmpty()) {
        dice(rechazo + " " + archivo);
        return false;
    }
    if (!f.seek(marca)) {
        dice("No se puede abrir el archivo " + archivo);
        return false;
    }
    const qint64 tamano = f.size();
    QStringDecoder decodifica("windows-1252");
    const QString prefijo = data::dialect::DatePrefix(c.DatabaseKind());
    const QString b = data::QuoteTrimmed(l.sucursalTrabajo);
    movimientos::Transaccion t(c);
    QString error;
    if (!t.Inicia(error)) {
        dice(error);
        return false;
    }
    int n = 0;
    qint64 estimado = 0;
    // lines taken (added to the count, or a 0 with nothing to add): a file
    // of none, every line refused, keeps its name to be mended and read again
    int tomadas = 0;
    bool cancelado = false, fallo = false;
    // a statement the server refused: its words name the database and go
    // to the log; the shop reads the line and why
    bool servidor = false;
    // a line ends with CR LF, LF or a lone CR alike: a file whose line ends
    // a transfer changed is read line by line all the same
    files::LineReader lineas(f);
    QByteArray bytes;
    while (lineas.Next(bytes)) {
        if (l.cancelado && l.cancelado()) {
            cancelado = true;
            break;
        }
        const QString linea = decodifica(bytes);
        ++n;
        if (n == 1)
            estimado = tamano / (linea.size() + 2);
        if ((n == 1 || n % 100 == 0) && l.avance)
            l.avance("Leyendo linea " + QString::number(n) + " de " + QString::number(estimado) + " " + archivo);
        if (Limpia(linea).isEmpty())
            continue;
        // a collector's scan holds its barcode from column 28 on, one word:
        // a blank there is a line of the own count layout, whose quantity
        // and count number stand in those columns and would be read as a
        // barcode, one piece of another article. The file is not read.
        if (formato == TFormatoColector::Pidion && !BarrasDeColector(linea)) {
            error = "Renglón de otro formato en linea " + QString::number(n) + ", " + linea + ": el archivo " + archivo +
                    " no se leyó";
            fallo = true;
            break;
        }
        const TRenglonColector r = CortaRenglonColector(formato, linea);
        bool okConteo = true, okCantidad = false;
        // each field as its kind: the count number digits, the quantity a
        // plain decimal number ("1e3" is no count of pieces)
        static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
        static const QRegularExpression decimal(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
        const int conteo = r.conteo.isEmpty() ? 1 : r.conteo.toInt(&okConteo);
        okConteo = okConteo && (r.conteo.isEmpty() || digitos.match(r.conteo).hasMatch());
        const double cantidad = r.cantidad.toDouble(&okCantidad);
        okCantidad = okCantidad && decimal.match(r.cantidad).hasMatch();
        if (formato == TFormatoColector::Propio) {
            // the quantity and the count number end at their fields' last
            // column (a blank there is a line that lost or gained a column
            // inside them); the key and the barcode start at their first
            okCantidad = okCantidad && ColumnaFinal(linea, 36, 6);
            okConteo = okConteo && ColumnaFinal(linea, 42, 2);
            if (!ColumnaInicial(linea, 1, 15)) {
                dice("Articulo incorrecto en linea " + QString::number(n) + ", " + linea);
                continue;
            }
            if (!ColumnaInicial(linea, 16, 20)) {
                dice("Codigo de barras incorrecto en linea " + QString::number(n) + ", " + linea);
                continue;
            }
        }
        if (!okConteo) {
            dice("No. Conteo incorrecto en linea " + QString::number(n) + ", " + linea);
            continue;
        }
        if (!okCantidad) {
            dice("Cantidad incorrecta en linea " + QString::number(n) + ", " + linea);
            continue;
        }
        if (formato == TFormatoColector::Propio && conteo != l.llave.conteo) {
            dice("No. Conteo en linea " + QString::number(n) + ", no corresponde al conteo seleccionado. " + linea);
            continue;
        }
        QString llave = r.llave;
        TFila fila;
        if (llave.isEmpty() && !r.barras.isEmpty()) {
            if (!LeeFila(c, "SELECT * FROM articulos_existencias WHERE  cod_barras=" + data::Quote(r.barras) +
                                " and sucursal=" + b + " order by cod_barras,sucursal",
                         fila, error)) {
                fallo = servidor = true;
                break;
            }
            if (fila.hay) {
                llave = Une(l.separador, fila.codigo, fila.atributo1, fila.atributo2);
            } else {
                data::Query q(&c);
                q.SetSQL("SELECT cod_articulo FROM articulos_maestro  WHERE cod_articulo = " + data::Quote(r.barras));
                if (!q.Open()) {
                    error = q.LastError();
                    fallo = servidor = true;
                    break;
                }
                if (!q.IsEmpty())
                    llave = r.barras;
            }
        }
        if (llave.isEmpty()) {
            dice("Articulo " + r.barras + " no existente en linea " + QString::number(n) + " " + archivo);
            continue;
        }
        QString codigo, a1, a2;
        Separa(l.separador, llave, codigo, a1, a2);
        if (!fila.hay) {
            if (!LeeFila(c, "SELECT * FROM articulos_existencias WHERE  cod_articulo=" + data::Quote(codigo) +
                                " and cod_atributo1=" + data::Quote(a1) + " and cod_atributo2=" + data::Quote(a2) +
                                " and sucursal=" + b + " order by cod_articulo,cod_atributo1,cod_atributo2,sucursal",
                         fila, error)) {
                fallo = servidor = true;
                break;
            }
            if (!fila.hay) {
                dice("Articulo " + llave + " no existente en tabla articulos_existencias. Linea " + QString::number(n) +
                     " " + archivo);
                continue;
            }
        }
        data::Query art(&c);
        art.SetSQL("SELECT cod_subcate1, usa_bascula FROM articulos_maestro WHERE cod_articulo = " +
                   data::Quote(fila.codigo));
        if (!art.Open()) {
            error = art.LastError();
            fallo = servidor = true;
            break;
        }
        if (!art.IsEmpty() && !art.FieldByName("cod_subcate1").AsString().trimmed().isEmpty() &&
            fila.atributo1.isEmpty()) {
            dice("Articulo " + llave + " en linea " + QString::number(n) + " no tiene atributos " + archivo);
            continue;
        }
        if (cantidad != std::floor(cantidad) && art.FieldByName("usa_bascula").AsString().trimmed() != "S") {
            dice("Articulo " + llave + " en linea " + QString::number(n) + " no acepta cantidades fraccionarias " +
                 archivo);
            continue;
        }
        if (cantidad == 0 && fila.existencia == 0) {
            ++tomadas;
            continue;
        }
        // the quantity is added as read: a negative line takes back pieces
        // scanned before, but no count line goes below 0
        const TLineaConteo contada{fila.codigo, fila.atributo1, fila.atributo2, cantidad, fila.existencia};
        if (cantidad < 0) {
            TLineaGuardada contado;
            if (!LeeLineaGuardada(c, l.llave, contada, contado, error)) {
                fallo = servidor = true;
                break;
            }
            if (contado.cantidad + cantidad < 0) {
                dice("Cantidad incorrecta en linea " + QString::number(n) + ", " + linea);
                continue;
            }
        }
        if (!SumaLineaConteo(c, l.llave, l.operacion, contada, error)) {
            fallo = servidor = true;
            break;
        }
        ++tomadas;
    }
    if (lineas.Failed() && !fallo) {
        error = "No se puede leer el archivo " + archivo;
        fallo = true;
    }
    f.close();
    bool ok = false;
    if (fallo && servidor) {
        EscribeBitacora(archivo + QStringLiteral(" línea ") + QString::number(n) + QStringLiteral(": ") + error);
        dice(QStringLiteral("Línea ") + QString::number(n) + QStringLiteral(": ") + intercambio::RechazoDeLaBase(error) +
             QStringLiteral("; no se aplicó el archivo ") + archivo);
    } else if (fallo) {
        dice(error);
    } else if (cancelado) {
        dice(QStringLiteral("Proceso cancelado"));
    } else if (tomadas == 0) {
        // renamed as processed, it would leave the folder uncounted
        dice("Archivo " + archivo + " no procesado: no se aplicó ninguna de sus lineas; conserva su nombre");
    } else {
        // the name goes with the commit: a file renamed is a file counted once
        const QString nuevo = NombreLibre(l.directorioTrabajo, l.llave.fecha);
        if (nuevo.isEmpty() || !QFile::rename(archivo, nuevo)) {
            dice("No se puede renombrar archivo " + archivo);
        } else if (!t.Confirma(error)) {
            QFile::rename(nuevo, archivo);
            EscribeBitacora(archivo + QStringLiteral(": ") + error);
            dice(QStringLiteral("La base de datos no confirmó el conteo; no se aplicó el archivo ") + archivo);
        } else {
            ok = true;
            dice("Archivo procesado " + archivo + "  renombrado como  " + nuevo);
        }
    }
    if (!ok)
        t.Deshace();
    const QString mascara = QStringLiteral("dd mmm yyyy hh:nn:ss");
    dice("Hora Inicio/Fin: " + FormateaFechaHora(mascara, inicio) + " / " + FormateaFechaHora(mascara, AhoraReloj()) +
         "  " + QString::number(n) +
         " renglones leidos");
    return ok;
}
