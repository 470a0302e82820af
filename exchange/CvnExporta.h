#pragma once
// The exchange file's one table writer and the exports built on it. Every
// export builds a SELECT per table and hands it to Exporta, which writes it
// as one block of the text form (table line, header, "A"/"B" rows, "*FIN*")
// or one sheet of the workbook form (.xlsx).
//
// A run (TCorridaExporta) is one or more blocks written together: it owns
// the status output, the stop request and the mode, and writes each file
// into a temporary file beside it (a copy of it when appending), which
// takes the file's name only when every block of the run succeeded. So a
// failed or stopped run leaves the files as they were.
//
// The routines take their dates as the callers have always passed them
// ("dd/mm/yyyy", with or without a time); a period runs from the first
// instant of the "from" day up to, not including, the first instant of the
// day after "to".
#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>
#include <memory>
#include "platform/sys/ParaPruebas.h"

namespace data {
class Connection;
}

// The text form ends each block with "*FIN*", the separator and the block's
// row count, and the file with kFinArchivo, the separator, the number of
// blocks, the separator and the number of rows, so that a file cut anywhere
// is told from a whole one. Blocks that end in a bare "*FIN*" are of the
// earlier form, which had no end line.
inline const QString kFinArchivo = QStringLiteral("*FIN ARCHIVO*");

// Where a run's progress goes: the status window, a test's recorder, or
// nowhere.
class TSalidaExporta {
public:
    virtual ~TSalidaExporta() = default;
    // A run starts showing itself: the memo is cleared and shown.
    virtual void Inicia() {}
    // One memo line.
    virtual void Linea(const QString& texto) = 0;
    // The status bar's row count ("Registro 12").
    virtual void Registro(const QString&) {}
    // Lets the window breathe (pending events).
    virtual void Procesa() {}
    // True once the user asked the run to stop.
    virtual bool PideDetener() { return false; }
    // The run ended.
    virtual void Termina() {}
};

// The output of runs that are given none: the one set here (a test's), else
// the status window (frmEstatusExportacion) when it exists, else nothing.
CVN_PARA_PRUEBAS void FijaSalidaExporta(TSalidaExporta* salida);
TSalidaExporta* SalidaExporta();

// Modes: 0 everything shown; 1 silent (no window, no line); any other value
// shows the window and the error lines but no count or closing line.
class TCorridaExporta {
public:
    explicit TCorridaExporta(int modo = 0, TSalidaExporta* salida = nullptr);
    ~TCorridaExporta();   // an unfinished run is discarded
    TCorridaExporta(const TCorridaExporta&) = delete;
    TCorridaExporta& operator=(const TCorridaExporta&) = delete;

    // One block. muestraEstatus: the status output is shown and the file
    // announced; lineaCierre: the run ends after this block (Termina);
    // agregar: the block goes after what the file already holds. True when
    // the block was written.
    bool Exporta(const QString& archivo, const QString& tabla, const QString& sql,
                 const QString& operacion, bool muestraEstatus, bool lineaCierre, bool agregar,
                 bool excel);
    // Ends the run: the files take their names when every block succeeded
    // and nobody asked to stop; else they stay as they were. Adds the
    // closing line. True when the files were written.
    bool Termina();

    // The branch that the SUCURSAL columns of article and promotion rows
    // carry ("TODAS": empty); empty: the rows' own.
    void FijaSucursalDestino(const QString& sucursal);
    bool Cancelada() const;
    // Memo lines of this run (by mode: errors always except silent).
    void Linea(const QString& texto);
    void LineaError(const QString& texto);
    void Estatus(int registros, bool forzar = false);
    // A follow-up statement (resets after an export): a failure goes to the
    // memo; false.
    bool EjecutaSQL(const QString& sql);
    // A file of its own (flat, payroll): the path it writes to while the
    // run lasts; it becomes `destino` at Termina.
    QString ArchivoTemporal(const QString& destino, bool agregar, QString& error);
    void MarcaError();
    data::Connection* Conexion() const;
    // The values of `columna` in the rows that the next blocks write (for
    // the follow-up of exactly those rows); empty stops collecting.
    void Recoge(const QString& columna);
    QStringList Recogidos() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Rows written by the last block.
extern int gRegistrosExportados;
// The first error line of the last run started, for a caller that tells
// its user without the status window; empty when it had none.
extern QString gErrorExportacion;
// The append and workbook choices of the last export started on a screen.
extern bool gAgregarExportacion;
extern bool gExcelExportacion;

// --- catalogues ----------------------------------------------------------------
// (operation "A" or "B", from key, to key, append, excel); true when the run
// was written.
bool ExportaGenerales(const QString& operacion, const QString& desde, const QString& hasta,
                      bool agregar, bool excel);
bool ExportaClientes(const QString& operacion, const QString& desde, const QString& hasta,
                     const QString& sucursalDesde, const QString& sucursalHasta, bool agregar,
                     bool excel, bool soloModificados);
bool ExportaPromociones(const QString& operacion, const QString& desde, const QString& hasta,
                        const QString& sucursalOrigen, const QString& sucursalDestino,
                        bool agregar, bool excel);
bool ExportaSucursales(const QString& operacion, const QString& desde, const QString& hasta,
                       bool agregar, bool excel);
// clasificacion 0 article codes, 1 supplier codes, 2..7 category 1..6;
// branches are codes or "TODAS"; numeroPedido 0: none.
bool ExportaArticulos(int clasificacion, const QString& operacion, const QString& desde,
                      const QString& hasta, const QString& sucursalOrigen,
                      const QString& sucursalDestino, bool agregar, bool excel,
                      bool soloModificados, int numeroPedido);
bool ExportaArticulosConcentrados(int clasificacion, const QString& operacion,
                                  const QString& desde, const QString& hasta,
                                  const QString& sucursalOrigen, const QString& sucursalDestino,
                                  bool agregar, bool excel, bool soloModificados,
                                  int numeroPedido);

// --- movements and documents --------------------------------------------------------
bool ExportaConteos(const QString& fechaDesde, const QString& fechaHasta, const QString& sucursal,
                    int numeroConteo, bool agregar, bool excel);
// The file ExportaConteos writes for that branch (empty: this one).
QString ArchivoExportaConteos(const QString& sucursal, bool excel);
// pideOpciones: the options dialog first (Cancel: false, nothing written);
// the choices come back through agregar and excel.
bool ExportaPedidos(const QString& fechaDesde, const QString& fechaHasta, const QString& sucursal,
                    int numeroPedido, bool pideOpciones, bool exportaArticulos, bool& agregar,
                    bool& excel);
// Bounds as given (day-first, with or without a time); an empty supplier:
// all.
bool ExportaCambiosPrecios(const QString& desde, const QString& hasta, const QString& proveedor,
                           bool pideOpciones, bool& agregar, bool& excel);
// cajero "TODOS": every cashier. True when all three blocks were written.
bool ExportaCortes(const QString& fechaDesde, const QString& fechaHasta, const QString& cajero,
                   const QString& sucursal, bool agregar, bool excel);
bool ExportaClienteCobrar(const QString& fechaDesde, const QString& fechaHasta,
                          const QString& sucursal, bool agregar, bool excel);
// tipoMovimiento "TODOS": every kind, else its first word is the code.
bool ExportaMovimientos(const QString& fechaDesde, const QString& fechaHasta,
                        const QString& tipoMovimiento, const QString& sucursal, bool agregar,
                        bool excel);
bool ExportaPlanCompras(const QString& operacion, const QString& anoDesde, const QString& anoHasta,
                        const QString& sucursalDesde, const QString& sucursalHasta, bool agregar,
                        bool excel, bool soloModificados);
// The flat movement table; dates "yyyymmdd" (or day-first).
bool ExportaMovimientosInventario(const QString& fechaDesde, const QString& fechaHasta,
                                  const QString& tipoMovimiento, const QString& sucursal,
                                  int modo, bool excel);

// A date text of the callers ("dd/mm/yyyy[ hh:mm[:ss]]", "yyyymmdd",
// "yyyy/mm/dd") as a date; invalid when none fits.
QDate FechaExporta(const QString& texto);
