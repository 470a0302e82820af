#pragma once
// The import engine: one entry point per importable kind of exchange file,
// the driver ImportaTabla that reads the tagged text form (.txt) or a
// workbook (.xlsx, .xls) and hands every row to its applier.
//
// A file is one unit of work: it is applied in one transaction on the
// published connection and committed only when it was read to its end with
// no stopping error, no stop request and no statement refused by the
// database; then it takes the extension .BAK. Otherwise everything is rolled
// back, the file keeps its name, the refused rows are listed and the result
// is false. Rule refusals (stock still held, excepted articles, customers of
// other branches, closed orders) are skips, not failures.
//
// An entry point accepts only the tables that its own export writes: a
// block of any other table stops the file.
#include <QDateTime>
#include <QString>
#include <QStringList>

// Run state, reset by every run.
extern bool gHayExcepcionesArticulos;
extern int gRegistrosImportados;
extern QDateTime gFechaCambioPreciosImportacion;   // invalid: none
extern QDateTime gFechaCambioCostosImportacion;

// The driver. tabla: the entry point's table (its case names the first
// sheet of a workbook); tipoAnterior: the kind of an old-system file. True
// when no error stopped the file (a stopped run is true too, and its file
// keeps its name).
bool ImportaTabla(const QString& archivo, const QString& tabla, bool silencioso,
                  QChar tipoAnterior);

// Entry points: (file, silent) -> the driver's result.
bool ImportaGenerales(const QString& archivo, bool silencioso);
bool ImportaCategoriasDefinicion(const QString& archivo, bool silencioso);
bool ImportaCategoriasMaestro(const QString& archivo, bool silencioso);
bool ImportaArticulos(const QString& archivo, bool silencioso);
bool ImportaClientes(const QString& archivo, bool silencioso);
bool ImportaClientesGrupos(const QString& archivo, bool silencioso);
bool ImportaUsuarios(const QString& archivo, bool silencioso);
bool ImportaGrupos(const QString& archivo, bool silencioso);
bool ImportaDerechos(const QString& archivo, bool silencioso);
bool ImportaFunciones(const QString& archivo, bool silencioso);
bool ImportaPromociones(const QString& archivo, bool silencioso);
bool ImportaPagos(const QString& archivo, bool silencioso);
bool ImportaProveedores(const QString& archivo, bool silencioso);
bool ImportaCostosProveedores(const QString& archivo, bool silencioso);
bool ImportaTiposMovimiento(const QString& archivo, bool silencioso);
bool ImportaSucursales(const QString& archivo, bool silencioso);
bool ImportaImpuestos(const QString& archivo, bool silencioso);
bool ImportaImpresoras(const QString& archivo, bool silencioso);
bool ImportaMotivosDevolucion(const QString& archivo, bool silencioso);
bool ImportaCuentasContables(const QString& archivo, bool silencioso);
bool ImportaProcesosConcentrador(const QString& archivo, bool silencioso);
bool ImportaCorridas(const QString& archivo, bool silencioso);
bool ImportaSustanciasActivas(const QString& archivo, bool silencioso);
bool ImportaDoctores(const QString& archivo, bool silencioso);
bool ImportaExcepciones(const QString& archivo, bool silencioso);
bool ImportaImportacionAutomatica(const QString& archivo, bool silencioso);
bool ImportaClientesMonedero(const QString& archivo, bool silencioso);
bool ImportaMovimientos(const QString& archivo, bool silencioso);
bool ImportaConteos(const QString& archivo, bool silencioso);
bool ImportaPedidos(const QString& archivo, bool silencioso);
bool ImportaCambiosPrecios(const QString& archivo, bool silencioso);
bool ImportaCortes(const QString& archivo, bool silencioso);
bool ImportaCuentasPorCobrar(const QString& archivo, bool silencioso);
// After its commit the points of other branches are applied; an error there
// makes the result false (the file is already .BAK).
bool ImportaPuntos(const QString& archivo, bool silencioso);
bool ImportaPlanCompras(const QString& archivo, bool silencioso);

// The tables a block may name in a file of the entry point's table (upper
// case); empty for an unknown table.
QStringList TablasPermitidas(const QString& tablaEntrada);

// Takes the next field off the front of a row that ends with a separator: a
// field that starts with '"' runs to the first '"' followed by the
// separator; the field is trimmed of blanks and control characters.
void SiguienteCampo(QString& renglon, QString& campo);
