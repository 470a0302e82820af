#pragma once
// The one writer of inventory movements: header, lines, prescription rows,
// stock and the head-office change log, inside the caller's transaction on
// the connection it is given. It opens no dialog and reads no data module
// and no global: the caller hands over everything it writes. Numbers and
// texts are stored as given (signs, conversions and cleaned texts are the
// caller's); only the stock and cost snapshot of the lines is read here.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace data {
class Connection;
}

namespace movimientos {

// What a line does to the stock of its article at the movement's branch.
enum class TEfectoExistencia { Ninguno, Entrada, Salida };

// A movimientos_control_recetas row of a line (controlled medicines).
struct TRecetaRenglon {
    QString cedulaDoctor{};
    QDate fechaReceta{};    // invalid: the empty date
    int idReceta = 0;
    QString lote{};         // received lot and its expiry (receipts)
    QString fechaCaducidad{};
};

// What a receipt does to the costs of the rows it moves. The article row
// takes costo / pack factor (porEmpaque) or costo, times factorArticulo;
// the attribute row costo, or costo times the factor when not porEmpaque.
// Each row's average is the weighted one with its own stock before the
// line (promedio) and its last-entry cost this cost (ultimaEntrada).
struct TCostoEntrada {
    double costo = 0;           // of one unit of the line, article's currency
    bool porEmpaque = true;
    double factorArticulo = 1;  // free pieces that lower the article's cost
    bool promedio = false;
    bool ultimaEntrada = false;
};

// A reversal's costs: each row takes those of the last line of its article
// and attributes dated before antesDe (kept when there is none).
struct TCostoRestaura {
    QDateTime antesDe;
    bool promedio = false;
    bool ultimaEntrada = false;
};

struct TRenglonMovimiento {
    QString articulo;       // empty for a department line
    QString atributo1;
    QString atributo2;
    QString departamento;
    // A kit component or the free article of a sale line: its id_componente
    // is the row of the last line before it that is not grouped.
    bool agrupado = false;
    QString articuloBase;
    bool esComponente = false;
    // Department and tax codes come from the article's row; the line is
    // left out when the article is not there (the free article of a line).
    bool datosDelArticulo = false;

    double cantidad = 0;
    double cuantosGratis = 0;
    double precio = 0;
    double totalNeto = 0;
    double ptjeDescuento = 0;
    double ptjeDescuento2 = 0;
    double bonificacion = 0;
    double valorDescuentos = 0;
    double valorIva = 0;
    double valorIeps = 0;
    QString codigoIva;
    QString codigoIeps;
    QString observaciones;
    int numeroRecibo = 0;
    QString vendedor1;
    QString vendedor2;
    int puntos = 0;
    double ptjeDescuentoMonedero = 0;
    double importeDescuentoMonedero = 0;
    int idMovimCancela = 0;
    QString motivoCancela;

    // The stock the line moves (a positive quantity; empty: the absolute
    // quantity plus the free pieces). The article row moves it times the
    // pack factor of the attribute row, and the attribute row moves it
    // when attributes are on, the line has attributes, the article keeps
    // stock and that row is there.
    TEfectoExistencia efecto = TEfectoExistencia::Ninguno;
    std::optional<double> cantidadExistencia;
    // The snapshot's costs in the movement's currency: times this, to the
    // cent (empty: as stored).
    std::optional<double> tipoCambioCosto;
    // Costs written on the rows the line moves (receipts and their reversal).
    std::optional<TCostoEntrada> costoEntrada;
    std::optional<TCostoRestaura> costoRestaura;

    std::optional<TRecetaRenglon> receta;

    // Filled by the writer: the row's id_articulo, 0 when it was left out.
    int idArticulo = 0;
};

struct TMovimiento {
    int idMovimiento = 0;   // taken by the writer
    QString sucursal;
    QString tipoOpera;
    int numDocumento = 0;
    QDateTime fechaHora;    // also the stock rows' update and last-entry/sale date
    int caja = 0;
    QString codigoMovimiento;
    QString serieFactura;
    int numFactura = 0;
    int numFacturaFin = 0;
    QDateTime fechaHoraFactura;
    int numCliente = 0;
    QString sucursalCliente;
    QString vendedor;
    QString proveedor;
    QString sucursalOrigen;
    QString sucursalDestino;
    QString numPedido;
    double tipoCambio = 1;
    QString moneda;
    double descuentoFinVenta = 0;
    double bonificaFinVenta = 0;
    double total = 0;
    double totalIva = 0;
    double totalIeps = 0;
    QDateTime fechaHoraCorte;
    QString cajeroCorte;
    int folioCorte = 0;
    QString conceptoFactura;
    QString observacionesFactura;

    std::vector<TRenglonMovimiento> renglones;
};

struct TOpcionesMovimiento {
    bool usaAtributos = false;
    // Head-office change log: movements when registraMovimientos, articles
    // when sucursalMatriz is given (the exchange link is on).
    bool registraMovimientos = false;
    QString sucursalMatriz;
    int tiempoEspera = 30;  // seconds of the numbering lock's read
    // A change-log row that cannot be written is told here and the
    // movement goes on.
    std::function<void(const QString&)> bitacora;
    // The rows' date of the last entry and of the last exit.
    QString campoFechaEntrada = QStringLiteral("fecha_ultima_entrada");
    QString campoFechaSalida = QStringLiteral("fecha_ultima_venta");
    // Decimals of an average cost (generales.decimales).
    int decimalesCosto = 2;
    // A line whose article has no stock row at the branch fails with "No
    // existe el artículo <key> en la sucursal <branch>" (else it moves none).
    bool exigeExistencia = false;
    // What a recomputation rewrites: the running stock (lines and rows), the
    // costs (average and last entry), or both.
    bool recalculaExistencia = true;
    bool recalculaCostos = true;
    // Told every 10 lines walked and after the last: article, lines walked,
    // lines.
    std::function<void(const QString&, int, int)> avanceRecalculo;
};

// Writes the movement in the caller's open transaction: stock first, then
// the id, the header and its lines, each line with the stock and costs of
// its rows right after it (two lines of one article: the stock after the
// first, then after the second). False and the error text at the first
// statement that fails (the caller rolls back).
bool EscribeMovimiento(data::Connection& conexion, TMovimiento& movimiento, QString& error,
                       const TOpcionesMovimiento& opciones = {});
// Several headers of one operation (a return taken from several sales):
// the stock of every line first and one snapshot, then each header with
// its lines; the rows are numbered on across the headers.
bool EscribeMovimientos(data::Connection& conexion, std::vector<TMovimiento>& movimientos,
                        QString& error, const TOpcionesMovimiento& opciones = {});

// Stock moved between two attribute rows of one article at the branch (a
// size to another, pieces into boxes): the exit movement, then the entry,
// each written as EscribeMovimiento does, but each line moves only its own
// attribute row, by cantidadExistencia (or the absolute quantity) in that
// row's units, dated by campoFechaSalida / campoFechaEntrada. The pieces
// stay in the article: its own row keeps its stock and dates, and every
// line records that stock. A line whose attribute row is not there fails
// with "No existe el artículo <key> en la sucursal <branch>".
bool EscribeTransferenciaAtributos(data::Connection& conexion, TMovimiento& salida,
                                   TMovimiento& entrada, QString& error,
                                   const TOpcionesMovimiento& opciones = {});

// --- set-based movements (thousands of lines) --------------------------------
// A movement whose lines a statement chose into a work table of this
// session: "tmp_" tables made by CreaTablaRenglones (the statement's name
// through data::dialect::TemporaryTable). Columns: id_articulo (numbered as
// rows arrive), sucursal, codigo_articulo, cod_atributo1, cod_atributo2,
// cod_depto, cantidad (signed), codigo_iva, codigo_ieps,
// existencia_articulo, existencia_atributo, costo_promedio,
// costo_ultima_entrada.
bool CreaTablaRenglones(data::Connection& conexion, const QString& nombre, QString& error);
bool BorraTablaRenglones(data::Connection& conexion, const QString& nombre, QString& error);
// The column list that a caller's INSERT ... SELECT fills, in this order.
QString ColumnasTablaRenglones();

// Writes, in the caller's open transaction, the stock of the table's rows
// (each row of the branch moves by its line's quantity, dated by the sign;
// an article's row without attributes then holds the sum of its attribute
// rows), the id (when movimiento.idMovimiento is 0), the header from the
// struct (its renglones are not read) and one line per table row valued at
// its last-entry cost (a line of an attribute row records as
// existencia_articulo its article's stock after that line), then the
// change logs of the options. Every statement is set-based. False and the
// error at the first statement that fails.
bool EscribeMovimientoDeTabla(data::Connection& conexion, TMovimiento& movimiento,
                              const QString& tabla, QString& error,
                              const TOpcionesMovimiento& opciones = {});

// The stock half of EscribeMovimiento alone: the lines applied to the
// branch's rows (a reversal whose movement is then deleted). Nothing else
// is written.
bool AplicaExistencias(data::Connection& conexion, const TMovimiento& movimiento, QString& error,
                       const TOpcionesMovimiento& opciones = {});

// Deletes a movement of the branch: lines, header, its change-log row and,
// with recetas, its prescription rows.
bool BorraMovimiento(data::Connection& conexion, const QString& sucursal, int idMovimiento,
                     bool recetas, QString& error);

// Back-dated recomputation of an article at the branch, in the caller's
// transaction: from the last line before `desde` (or, without one, the
// current rows less what the later lines moved) the running stock of the
// article ((cantidad + cuantos_gratis) x pack factor of each line) and of
// each attribute pair, their averages (types that average costs) and
// last-entry costs (types that take it) are carried through every line of
// types that move stock from `desde` on; each line is rewritten, then the
// article's row and the row of every pair met.
bool RecalculaExistencias(data::Connection& conexion, const QString& sucursal,
                          const QString& articulo, const QDateTime& desde, QString& error,
                          const TOpcionesMovimiento& opciones = {});

// Weighted average of a row with an entry: the entry's cost when the stock
// or the result is negative; rounded to `decimales` (none when below 0).
double CostoPromedio(double costo, double existencia, double cantidad, double costoEntrada,
                     int decimales);

// The branch's highest id_movimiento + 1 (1 for none), read under the
// numbering lock in the caller's open transaction and kept until it
// commits. Without an open transaction it refuses: the lock would end
// before the insert and two tills could take the same id.
bool SiguienteIdMovimiento(data::Connection& conexion, const QString& sucursal, int& id,
                           QString& error, int tiempoEspera = 30);
// Takes the numbering lock (generales' row) in the caller's transaction.
bool BloqueaNumeracion(data::Connection& conexion, int tiempoEspera, QString& error);

// --- other movement tables ---------------------------------------------------

struct TMovimientoMonedero {
    int idMovimiento = 0;
    QString sucursal;
    QDateTime fecha;        // invalid: the empty date
    QString tarjeta;
    QString nombreOpera;
    double importe = 0;
    double saldo = 0;
    QString autorizacion;   // stored up to 6 characters
    QString idOpera;        // stored up to 20
};
bool EscribeMovimientoMonedero(data::Connection& conexion, const TMovimientoMonedero& m,
                               QString& error);

// A movimientos_facturas row: every value stored as given (the serie
// defaults to FAC).
struct TMovimientoFactura {
    int idMovimiento = 0;
    QString sucursal;
    QString tipoMovimiento;   // F invoice, N credit note
    QString serie;
    int numDocumento = 0;
    double total = 0;
    double iva = 0;
    double ieps = 0;
    QString cfdVersion;
    QString cfdUUID;
    QString cfdFecha;
    QString cfdCertificado;
    QString cfdAnoAprobacion;
    QString cfdNumAprobacion;
    QString cfdSelloCadena;
    QString cfdSelloSat;
};
bool EscribeMovimientoFactura(data::Connection& conexion, const TMovimientoFactura& f,
                              QString& error);

} // namespace movimientos
