// The readers of the exchange files: the fields of a text row, the tagged
// text form (.txt) and the workbooks (.xlsx, .xls). Each hands its rows to
// the applier of their table; the run around them is in CvnImporta.cpp.
#include <QFile>
#include <algorithm>
#include <array>
#include <QFileInfo>
#include <cmath>
#include <utility>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/TPString.h"
#include "exchange/CvnAnchosAnteriores.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportaInterno.h"
#include "platform/files/Encoding.h"
#include "platform/files/Utf8Mark.h"
#include "platform/files/Lines.h"
#include "platform/files/Workbook.h"

// --- fields ------------------------------------------------------------------------

namespace importa {

// The field that starts at `desde` of a row that ends with a separator;
// desde moves past it. What SiguienteCampo takes off the front of a row,
// without moving the rest of the row each time.
namespace {

// Every ASCII character as a text of its own, made once: most fields of a
// catalogue are one letter (flags, classes), and a text of each made per
// row would be most of a row's allocations.
const QString& UnCaracter(char16_t ch)
{
    static const std::array<QString, 128> textos = [] {
        std::array<QString, 128> t;
        for (char16_t i = 0; i < 128; ++i)
            t[i] = QString(QChar(i));
        return t;
    }();
    return textos[ch];
}

// QuitaEspacios of renglon[inicio, fin) without the copy in between.
QString Recorta(const QString& renglon, qsizetype inicio, qsizetype fin)
{
    while (inicio < fin && renglon.at(inicio).unicode() < 33)
        ++inicio;
    while (fin > inicio && renglon.at(fin - 1).unicode() < 33)
        --fin;
    // an empty field, most of a catalogue's: what mid() gives, made once
    static const QString vacio = QStringLiteral("");
    if (fin == inicio)
        return vacio;
    if (fin - inicio == 1 && renglon.at(inicio).unicode() < 128)
        return UnCaracter(renglon.at(inicio).unicode());
    return renglon.mid(inicio, fin - inicio);
}

} // namespace

QString Cita(const QString& texto)
{
    // a garbled line may be megabytes long: the memo and the day's log get
    // its start only
    constexpr qsizetype kMaximo = 60;
    return texto.size() <= kMaximo ? texto : texto.left(kMaximo) + QChar(0x2026);
}

void CampoDesde(const QString& renglon, qsizetype& desde, QString& campo)
{
    // scanned by hand: every field of every row comes through here, and a
    // search call per field costs more than the field's few characters
    const char16_t sep = gSeparadorCampos.unicode();
    const QChar* datos = renglon.constData();
    const qsizetype n = renglon.size();
    if (desde < n && datos[desde] == u'"') {
        for (qsizetype cierre = desde + 1; cierre + 1 < n; ++cierre)
            if (datos[cierre] == u'"' && datos[cierre + 1].unicode() == sep) {
                campo = Recorta(renglon, desde + 1, cierre);
                desde = cierre + 2;
                return;
            }
    }
    qsizetype fin = desde;
    while (fin < n && datos[fin].unicode() != sep)
        ++fin;
    campo = Recorta(renglon, desde, fin);
    desde = fin < n ? fin + 1 : n;
}

bool EmpiezaConBlanco(const QString& renglon, qsizetype desde)
{
    if (desde < renglon.size() && renglon.at(desde) == QLatin1Char('"'))
        ++desde;
    return desde < renglon.size() && renglon.at(desde).unicode() < 33 && renglon.at(desde) != gSeparadorCampos;
}

} // namespace importa

void SiguienteCampo(QString& renglon, QString& campo)
{
    qsizetype desde = 0;
    importa::CampoDesde(renglon, desde, campo);
    renglon.remove(0, desde);
}

// --- readers ------------------------------------------------------------------------------

namespace importa {

namespace {

const QString kDatosNoIdentificados = QStringLiteral(
    "Datos no identificados. Verifique el caracter separador que esta programado en la tabla de generales/importación");

void Despacha(TCorrida& c, const TBloque& b, const TRenglon& r, bool combinado)
{
    c.linea = r.linea;
    if (!PuertaRenglon(c, b, r))
        return;
    const QString& t = b.mayus;
    if (combinado)
        AplicaArticuloCombinado(c, b, r);
    else if (t == QLatin1String("ARTICULOS_EXISTENCIAS"))
        AplicaExistencias(c, b, r);
    else if (t == QLatin1String("CLIENTE_FRECUENTE"))
        AplicaRegistroSimple(c, b, r);
    else if (t.contains(QLatin1String("PEDIDOS_")))
        AplicaPedido(c, b, r);
    else
        AplicaRegistro(c, b, r);
}

bool Permitida(TCorrida& c, const QString& tabla)
{
    if (c.permitidas.contains(tabla.trimmed().toUpper()))   // mayúsculas: nombre de tabla
        return true;
    c.error = QStringLiteral("Tabla ") + Cita(tabla) + QStringLiteral(" no permitida en archivo de ") + c.tablaEntrada;
    return false;
}

const QString kIncompleto = QStringLiteral("Archivo incompleto");

// A line that an earlier version takes for a table name (see
// CvnAnchosAnteriores.h): the file carries values of the column up to the
// width it gives. Read on when this database's column holds them; else
// the file is refused naming the version it needs, before any row.
bool AdmiteRequerido(TCorrida& c, const QString& linea, const QString& sep)
{
    const QStringList partes = QuitaEspacios(linea).split(sep);
    const QString version = partes.value(0).mid(qsizetype(sizeof intercambio::kRequiereVersion) - 1).trimmed();
    const QStringList columna = partes.value(1).trimmed().toUpper().split(QLatin1Char('.'));   // mayúsculas: tabla y columna
    // the width as the export writes it: digits alone (no sign, no blank
    // inside)
    const QString ancho = partes.value(2).trimmed();
    bool esNumero = !ancho.isEmpty() && std::all_of(ancho.cbegin(), ancho.cend(), [](QChar ch) {
        return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    });
    const int largo = esNumero ? ancho.toInt(&esNumero) : 0;
    const QString donde = QStringLiteral(" (línea ") + QString::number(c.lineas) + QLatin1Char(')');
    if (partes.size() != 3 || version.isEmpty() || columna.size() != 2 || !esNumero || largo <= 0) {
        c.error = QStringLiteral("Línea de versión requerida no válida \"") + Cita(linea) + QLatin1Char('"') + donde;
        return false;
    }
    TBloque b;
    if (!Permitida(c, columna[0]) || !c.Describe(columna[0], b))
        return false;
    const int i = b.Indice(columna[1]);
    const int admite = i < 0 ? 0 : b.columnas[i].largo;
    if (i >= 0 && (admite <= 0 || admite >= largo))
        return true;
    c.error = QStringLiteral("El archivo requiere la versión ") + version + QStringLiteral(" o posterior: la columna ")
              + columna[1].toLower() + QStringLiteral(" de ") + columna[0].toLower()   // mayúsculas: tabla y columna
              + (i < 0 ? QStringLiteral(" no existe en esta base de datos")
                       : QStringLiteral(" admite ") + QString::number(admite)
                             + QStringLiteral(" caracteres y el archivo trae valores de ") + QString::number(largo))
              + donde;
    return false;
}

// A table line is never longer than a table name can be (64 characters),
// with a few blanks after it; a longer one is not read on.
constexpr qint64 kMaxLineaTabla = 64 + 8;

// "*FIN*" closes a block; the export writes after it the separator and the
// block's row count. -1: a bare end (a block of the old form), -2: anything
// else, which a cut or garbled end line leaves and which stops the file.
qint64 CuentaFin(const QString& linea, const QString& sep)
{
    constexpr qsizetype kFin = 5;
    // the most digits a count may have and still fit
    constexpr qsizetype kMaxCifras = 18;
    if (linea.size() == kFin)
        return -1;
    if (QStringView(linea).mid(kFin, sep.size()) != sep)
        return -2;
    const QStringView cifras = QStringView(linea).mid(kFin + sep.size());
    if (cifras.isEmpty() || cifras.size() > kMaxCifras)
        return -2;
    for (const QChar ch : cifras)
        if (ch.unicode() < '0' || ch.unicode() > '9')
            return -2;
    return cifras.toLongLong();
}

// The end of a file of counted blocks: "*FIN ARCHIVO*", its blocks and its
// rows.
bool LeeFinArchivo(const QString& linea, const QString& sep, qint64& bloques, qint64& renglones)
{
    QString resto = linea.mid(kFinArchivo.size()) + sep, campo;
    qsizetype desde = 0;
    CampoDesde(resto, desde, campo);   // what stood between the mark and the separator
    bool ok1 = false, ok2 = false;
    CampoDesde(resto, desde, campo);
    bloques = campo.toLongLong(&ok1);
    CampoDesde(resto, desde, campo);
    renglones = campo.toLongLong(&ok2);
    return ok1 && ok2 && desde >= resto.size();
}

// The fields of a row that ends with a separator, from `desde`.
int CuentaCampos(const QString& renglon, qsizetype desde)
{
    int n = 0;
    QString campo;
    while (desde < renglon.size()) {
        CampoDesde(renglon, desde, campo);
        ++n;
    }
    return n;
}

} // namespace

void ImportaArchivoTexto(TCorrida& c, const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        c.error = QStringLiteral("No se puede abrir el archivo ") + archivo;
        return;
    }
    // a UTF-8 mark before plain ASCII marks nothing Windows-1252 reads otherwise
    const qint64 inicio = files::AsciiUtf8Mark(f);
    if (!f.seek(inicio)) {
        c.error = QStringLiteral("No se puede leer el archivo ") + archivo;
        return;
    }
    if (c.error = files::Windows1252Refusal(f); !c.error.isEmpty()) {
        return;
    }
    if (!f.seek(inicio)) {
        c.error = QStringLiteral("No se puede leer el archivo ") + archivo;
        return;
    }
    const QString sep(gSeparadorCampos);
    enum class Estado { Tabla, Encabezado, Renglones, Fin } estado = Estado::Tabla;
    TBloque b;
    int campos = 0;             // fields of the block's header line
    qint64 bloques = 0, renglones = 0;
    bool contados = false;      // blocks with their counts: the file's end line is due
    QString ultimaTabla;
    auto donde = [&] {
        return QStringLiteral(" (") + b.mayus + QStringLiteral(", línea ") + QString::number(c.lineas)
               + QLatin1Char(')');
    };
    // line by line: a file is never held whole
    files::LineReader lector(f);
    QByteArray crudo;
    while (c.error.isEmpty() && !c.Detenida()) {
        const bool renglon = estado == Estado::Renglones;
        const bool encabezado = estado == Estado::Encabezado;
        // a header is bounded as a row of its block is: a longer one names
        // no columns of the table and is not read whole
        if (!lector.Next(crudo, renglon || encabezado ? LargoMaximoRenglon(b) : kMaxLineaTabla)) {
            if (lector.Failed() || f.error() != QFileDevice::NoError)
                c.error = QStringLiteral("No se puede leer el archivo ") + archivo;
            break;
        }
        ++c.lineas;
        if (lector.TooLong()) {
            // a row this long holds a field wider than its column: it is not read on
            c.error = renglon || encabezado
                          ? (renglon ? QStringLiteral("Renglón de más de ") : QStringLiteral("Encabezado de más de "))
                                + QString::number(LargoMaximoRenglon(b)) + QStringLiteral(" caracteres") + donde()
                          : QStringLiteral("Línea ") + QString::number(c.lineas)
                                + QStringLiteral(" demasiado larga para un nombre de tabla");
            break;
        }
        // an end line is whole only with its line break: cut before it, it
        // could still have gone on
        const bool conSalto = lector.Ended();
        const QString linea = files::FromWindows1252(crudo);
        crudo.clear();
        // blank (QuitaEspacios would leave nothing), told without its copy
        if (std::all_of(linea.cbegin(), linea.cend(), [](QChar ch) { return ch.unicode() < 33; }))
            continue;
        switch (estado) {
        case Estado::Tabla: {
            if (linea.startsWith(kFinArchivo, Qt::CaseInsensitive)) {   // mayúsculas: marca de fin de archivo
                qint64 nb = 0, nr = 0;
                // without its line break the end line may still be whole: a
                // cut of it cannot name both counts read
                if (!LeeFinArchivo(linea, sep, nb, nr) || nb != bloques || nr != renglones)
                    c.error = !conSalto ? kIncompleto : QStringLiteral("Archivo incompleto: el fin de archivo anuncia ") + QString::number(nb)
                              + QStringLiteral(" bloque(s) y ") + QString::number(nr)
                              + QStringLiteral(" renglón(es), se leyeron ") + QString::number(bloques)
                              + QStringLiteral(" y ") + QString::number(renglones);
                estado = Estado::Fin;
                break;
            }
            // mayúsculas: la marca de versión requerida
            if (linea.startsWith(QLatin1String(intercambio::kRequiereVersion), Qt::CaseInsensitive)) {
                AdmiteRequerido(c, linea, sep);
                break;
            }
            // a block's end where a table's name is due: a block cut off
            // before it, or a file that holds nothing but the end
            if (linea.startsWith(QLatin1Char('*')) && linea.left(5).toUpper() == QLatin1String("*FIN*")) {
                c.error = QStringLiteral("Fin de bloque \"") + Cita(linea) + QStringLiteral("\" sin tabla ni encabezado antes")
                          + QStringLiteral(" (línea ") + QString::number(c.lineas) + QLatin1Char(')');
                break;
            }
            QString resto = QuitaEspacios(linea).toUpper() + sep, tabla;   // mayúsculas: nombre de tabla
            SiguienteCampo(resto, tabla);
            if (!Permitida(c, tabla) || !c.Describe(tabla, b))
                break;
            b.renglones = 0;
            c.IniciaBloque(b.mayus);
            ultimaTabla = tabla;
            estado = Estado::Encabezado;
            break;
        }
        case Estado::Encabezado: {
            const QString resto = linea + sep;
            qsizetype desde = 0;
            QString campo;
            CampoDesde(resto, desde, campo);   // "Operacion"
            bool ok = !b.columnas.isEmpty();
            for (const TColumna& col : std::as_const(b.columnas)) {
                CampoDesde(resto, desde, campo);
                if (campo.toUpper() != col.mayus) {   // mayúsculas: nombre de columna
                    ok = false;
                    break;
                }
            }
            if (!ok) {
                c.error = kDatosNoIdentificados;
                break;
            }
            campos = 1 + b.columnas.size() + CuentaCampos(resto, desde);
            if (!PuertaEncabezado(c, b, b.tabla, false))
                break;
            estado = Estado::Renglones;
            break;
        }
        case Estado::Renglones: {
            // told by its first character before its copy in capitals: most rows are none
            if (linea.startsWith(QLatin1Char('*')) && linea.left(5).toUpper() == QLatin1String("*FIN*")) {
                const qint64 cuenta = CuentaFin(linea, sep);
                if (cuenta == -2) {
                    c.error = QStringLiteral("Fin de bloque no válido \"") + Cita(linea) + QLatin1Char('"') + donde();
                    break;
                }
                if (cuenta == -1 && !conSalto) {
                    c.error = kIncompleto + donde();
                    break;
                }
                if (cuenta >= 0) {
                    contados = true;
                    if (cuenta != b.renglones) {
                        c.error = QStringLiteral("Archivo incompleto: el bloque anuncia ") + QString::number(cuenta)
                                  + QStringLiteral(" renglón(es), se leyeron ") + QString::number(b.renglones)
                                  + donde();
                        break;
                    }
                }
                TerminaBloque(c, b);
                estado = Estado::Tabla;
                ++bloques;
                renglones += b.renglones;
                if (c.error.isEmpty() && !c.Detenida())
                    c.MemoBloque(b.renglones, b.tabla);
                break;
            }
            ++b.renglones;
            if (c.EstatusDebido())
                c.Estatus(QStringLiteral("Importando ") + b.tabla + QLatin1Char(' ') + QString::number(b.renglones));
            TRenglon r;
            r.linea = c.lineas;
            const QString resto = linea + sep;
            qsizetype desde = 0;
            CampoDesde(resto, desde, r.operacion);
            r.campos.resize(b.columnas.size());
            int n = 1;
            for (int i = 0; i < b.columnas.size() && desde < resto.size(); ++i, ++n) {
                const qsizetype inicio = desde;
                CampoDesde(resto, desde, r.campos[i]);
                // read through a const view: a write access would detach the
                // block's columns and make its plan again for every row
                const TColumna& col = std::as_const(b.columnas)[i];
                if (col.llave && r.blancoInicial < 0 && !r.campos[i].isEmpty()
                    && col.tipo == data::ColumnKind::Text && EmpiezaConBlanco(resto, inicio))
                    r.blancoInicial = i;
            }
            n += CuentaCampos(resto, desde);
            // a short row would make its missing columns 0 or empty
            if (n != campos) {
                c.error = QStringLiteral("Renglón con ") + QString::number(n) + QStringLiteral(" campos, se esperaban ")
                          + QString::number(campos) + donde();
                break;
            }
            Despacha(c, b, r, false);
            break;
        }
        case Estado::Fin:
            c.error = QStringLiteral("Texto después del fin de archivo (línea ") + QString::number(c.lineas)
                      + QLatin1Char(')');
            break;
        }
    }
    if (c.error.isEmpty() && !c.Detenida()) {
        if (estado == Estado::Encabezado || estado == Estado::Renglones)
            c.error = QStringLiteral("Falta el fin (*FIN*) del bloque de tabla ") + Cita(ultimaTabla);
        else if (estado == Estado::Tabla && contados)
            // cut after a block: what is missing would pass unnoticed
            c.error = kIncompleto;
        else if (bloques == 0)
            // nothing to take: a file still empty or cut before its first
            // block; the driver names the file after the colon
            c.error = QStringLiteral("Archivo vacío:");
    }
    if (estado == Estado::Renglones && c.error.isEmpty())
        TerminaBloque(c, b);
    // each block's line told what it stored: a count here of the last block
    // alone would tell a second one, of another thing
    c.Memo(QString::number(c.lineas) + QStringLiteral(" lineas leidas"));
}

namespace {

QString TextoCelda(const files::Cell& celda)
{
    switch (celda.kind) {
    case files::CellKind::Number: {
        if (celda.number == std::floor(celda.number) && std::abs(celda.number) < 1e15)
            return QString::number(static_cast<qint64>(celda.number));
        QString t = QString::number(celda.number, 'f', 10);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    }
    case files::CellKind::Date:
        return celda.date.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case files::CellKind::Boolean:
        // as Excel shows it: a figure or a flag due there refuses it
        return celda.number != 0 ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
    case files::CellKind::Text:
        return QuitaEspacios(celda.text);
    default:
        return {};
    }
}

QString SiguienteHoja(const QString& hoja, bool combinado)
{
    const QString h = hoja.toUpper();   // mayúsculas: nombre de hoja
    if (h == QLatin1String("ARTICULOS_MAESTRO"))
        return combinado ? QString() : QStringLiteral("ARTICULOS_EXISTENCIAS");
    if (h == QLatin1String("ARTICULOS_SERIES"))
        return gEsFarmacia ? QStringLiteral("ARTICULOS_GENERICOS") : QString();
    if (h == QLatin1String("PROVEDORES_MAESTRO"))
        return gEsFarmacia ? QStringLiteral("IMPORTACION_FARMACIAS") : QString();
    if (h == QLatin1String("MOVIMIENTOS_DETALLE"))
        return gUsaMonedero ? QStringLiteral("MOVIMIENTOS_MONEDERO") : QString();
    static const QHash<QString, QString> cadena{
        {QStringLiteral("ARTICULOS_EXISTENCIAS"), QStringLiteral("ARTICULOS_COMPONENTES")},
        {QStringLiteral("ARTICULOS_COMPONENTES"), QStringLiteral("ARTICULOS_PRECIOS_VARIABLES")},
        {QStringLiteral("ARTICULOS_PRECIOS_VARIABLES"), QStringLiteral("ARTICULOS_SERIES")},
        {QStringLiteral("PAGOS"), QStringLiteral("PAGOS_RESTRINGIDOS")},
        {QStringLiteral("PAGOS_RESTRINGIDOS"), QStringLiteral("PAGOS_RESTRINGIDOS_CLIENTES")},
        {QStringLiteral("IMPORTACION_FARMACIAS"), QStringLiteral("IMPORTACION_DESCUENTOS")},
        {QStringLiteral("IMPORTACION_DESCUENTOS"), QStringLiteral("IMPORTACION_RANGOS_PROMOCIONES")},
        {QStringLiteral("IMPORTACION_RANGOS_PROMOCIONES"), QStringLiteral("IMPORTACION_EXCEPCIONES_RANGOS_PROMOCIONES")},
        {QStringLiteral("CORTES_RESUMEN"), QStringLiteral("CORTES_DETALLE")},
        {QStringLiteral("CORTES_DETALLE"), QStringLiteral("CORTES_ENTREGAS")},
        {QStringLiteral("MOVIMIENTOS_MAESTRO"), QStringLiteral("MOVIMIENTOS_DETALLE")},
        {QStringLiteral("PEDIDOS_MAESTRO"), QStringLiteral("PEDIDOS_DETALLE")},
        {QStringLiteral("PEDIDOS_DETALLE"), QStringLiteral("PEDIDOS_ATRIBUTOS")},
        {QStringLiteral("CAMBIOS_COSTOS_MAESTRO"), QStringLiteral("CAMBIOS_COSTOS_DETALLE")},
        {QStringLiteral("CATEGORIAS_CORRIDAS_MAESTRO"), QStringLiteral("CATEGORIAS_CORRIDAS_DETALLE")},
        {QStringLiteral("CONTEOS_MAESTRO"), QStringLiteral("CONTEOS_DETALLE")},
        {QStringLiteral("PROMOCIONES"), QStringLiteral("PROMOCIONES_OTORGADAS")},
        {QStringLiteral("PROMOCIONES_OTORGADAS"), QStringLiteral("PROMOCIONES_FIN_VENTA")},
        {QStringLiteral("PROMOCIONES_FIN_VENTA"), QStringLiteral("PROMOCIONES_EXCEPCIONES")},
        {QStringLiteral("CLIENTES_COBRAR_DETALLE"), QStringLiteral("CLIENTES_COBRAR_MAESTRO")},
    };
    return cadena.value(h);
}

// The widest text a cell of the table's sheet may carry: its widest column
// (a combined article sheet's stock columns too); a figure or a date is
// far narrower than this floor. 0: a column of no known width, any.
qint64 AnchoCeldas(TCorrida& c, const TBloque& tabla)
{
    constexpr qint64 kPiso = 64;
    qint64 ancho = kPiso;
    QList<TColumna> columnas = tabla.columnas;
    TBloque existencias;
    if (tabla.mayus == QLatin1String("ARTICULOS_MAESTRO") && c.Describe(QStringLiteral("ARTICULOS_EXISTENCIAS"), existencias))
        columnas += existencias.columnas;
    for (const TColumna& col : std::as_const(columnas)) {
        if (col.tipo != data::ColumnKind::Text && col.tipo != data::ColumnKind::Other && col.tipo != data::ColumnKind::Binary)
            continue;
        if (col.largo <= 0)
            return 0;
        ancho = std::max<qint64>(ancho, col.largo);
    }
    return ancho;
}

} // namespace

void ImportaArchivoExcel(TCorrida& c, const QString& archivo, const QString& tabla)
{
    // row by row: what the read holds is one row, whatever the book's size
    files::WorkbookRows libro;
    QString e;
    bool leido = false;
    files::WorkbookLimits limites = files::WorkbookRows::RowLimits();
    // a silent run is the automatic import's, between two sales of the
    // till: a book of more rows than this is imported by hand
    if (c.silencioso)
        limites.maxRows = kRenglonesImportacionAutomatica;
    try {
        leido = libro.Open(archivo, e, limites);
    } catch (const std::bad_alloc&) {
        // whatever slipped past the reader's limits ends this file, not the program
        e = QStringLiteral("Libro demasiado grande: ") + archivo;
    }
    if (!leido) {
        c.error = e;
        return;
    }
    QString nombre = tabla;
    while (!nombre.isEmpty() && c.error.isEmpty() && !c.Detenida()) {
        const int indice = libro.Find(nombre);
        if (indice < 0) {
            c.error = QStringLiteral("No existe la hoja ") + Cita(nombre) + QStringLiteral(" en el archivo ") + archivo;
            return;
        }
        const QString hoja = libro.Names()[indice];
        if (!Permitida(c, nombre))
            return;
        TBloque tablaBase;
        if (!c.Describe(nombre, tablaBase))
            return;
        TBloque b = tablaBase;
        b.excel = true;
        c.IniciaBloque(b.mayus);
        QStringList encabezado;
        bool combinado = false;
        bool conEncabezado = false;
        // the header (row 1), then each row as the text reader hands its lines
        auto renglon = [&](qint64 numero, const QList<files::Cell>& celdas) {
            if (numero == 0) {
                for (const files::Cell& celda : celdas)
                    encabezado << TextoCelda(celda);
                conEncabezado = true;
                if (encabezado.size() < 2) {
                    c.error = kDatosNoIdentificados;
                    return false;
                }
                combinado = tablaBase.mayus == QLatin1String("ARTICULOS_MAESTRO")
                            && encabezado.contains(QStringLiteral("cod_atributo1"), Qt::CaseInsensitive);
                // a combined sheet's stock columns go to its stock part
                TBloque existencias;
                if (combinado && !c.Describe(QStringLiteral("ARTICULOS_EXISTENCIAS"), existencias))
                    return false;
                // the row's columns in the sheet's order, each as the table has
                // it; a column no table of the sheet knows would be dropped
                // unseen (a mistyped name leaves its value out of the row)
                b.columnas.clear();
                for (int i = 1; i < encabezado.size(); ++i) {
                    const QString mayus = encabezado[i].toUpper();   // mayúsculas: nombre de columna
                    const int k = tablaBase.Indice(mayus);
                    if (k >= 0)
                        b.columnas << tablaBase.columnas[k];
                    else if (combinado && existencias.Indice(mayus) >= 0) {
                        TColumna otra;
                        otra.nombre = encabezado[i];
                        otra.mayus = mayus;
                        otra.tipo = data::ColumnKind::Text;
                        b.columnas << otra;
                    } else {
                        c.error = QStringLiteral("Columna \"") + Cita(encabezado[i])
                                  + QStringLiteral("\" no existe en la tabla ") + tablaBase.tabla
                                  + (combinado ? QStringLiteral(" ni en ") + existencias.tabla : QString())
                                  + QStringLiteral(" (") + b.mayus + QStringLiteral(", línea 1)");
                        return false;
                    }
                }
                return PuertaEncabezado(c, b, hoja, combinado);
            }
            if (!conEncabezado) {
                // a sheet whose first row is not the header
                c.error = kDatosNoIdentificados;
                return false;
            }
            // only the rows the file writes: a row it skips, or whose cells
            // are all empty, creates nothing
            int usadas = int(celdas.size());
            while (usadas > 0 && TextoCelda(celdas[usadas - 1]).isEmpty())
                --usadas;
            if (usadas == 0)
                return true;
            const qint64 total = std::max<qint64>(libro.DeclaredRows(indice) - 1, 0);
            ++b.renglones;
            if (c.EstatusDebido())
                c.Estatus(QStringLiteral("Importando ") + hoja + QLatin1Char(' ') + QString::number(b.renglones)
                          + (total > 0 ? QStringLiteral(" de ") + QString::number(total) : QString()));
            TRenglon r;
            r.linea = int(numero + 1);
            // a sheet leaves out the empty cells at a row's end, but a value
            // under no column of the header belongs nowhere
            if (usadas > encabezado.size()) {
                c.error = QStringLiteral("Renglón con ") + QString::number(usadas)
                          + QStringLiteral(" campos, se esperaban ") + QString::number(encabezado.size())
                          + QStringLiteral(" (") + b.mayus + QStringLiteral(", línea ") + QString::number(r.linea)
                          + QLatin1Char(')');
                return false;
            }
            r.operacion = TextoCelda(celdas[0]);
            for (int i = 1; i <= b.columnas.size(); ++i) {
                r.campos << (i < celdas.size() ? TextoCelda(celdas[i]) : QString());
                const TColumna& col = std::as_const(b.columnas)[i - 1];
                if (col.llave && r.blancoInicial < 0 && !r.campos.back().isEmpty()
                    && col.tipo == data::ColumnKind::Text && celdas[i].kind == files::CellKind::Text
                    && EmpiezaConBlanco(celdas[i].text, 0))
                    r.blancoInicial = i - 1;
            }
            Despacha(c, b, r, combinado);
            return c.error.isEmpty() && !c.Detenida();
        };
        // a cell's text wider than every column the sheet may fill is refused
        // at its row: before it, what it carries past that buys no rows
        libro.SetCellWidth(AnchoCeldas(c, tablaBase));
        bool ok = false;
        try {
            ok = libro.ReadRows(indice, renglon, e);
        } catch (const std::bad_alloc&) {
            ok = false;
            e = QStringLiteral("Libro demasiado grande: ") + archivo;
        }
        if (!ok && c.error.isEmpty())
            c.error = e;
        if (c.error.isEmpty() && !conEncabezado)
            c.error = kDatosNoIdentificados;
        if (c.error.isEmpty())
            TerminaBloque(c, b);
        c.MemoBloque(b.renglones, hoja);
        nombre = c.error.isEmpty() ? SiguienteHoja(nombre, combinado) : QString();
    }
}

} // namespace importa
