#pragma once
// The schema upgrade as data: each statement is a row (threshold, condition,
// what it adds or changes), and one writer per database kind turns a row
// into the statements that kind runs. SQL Server tests for a column or a
// table inside the statement itself; MySQL cannot run "if not exists ...
// begin ... end" as plain SQL, so its writer asks information_schema first
// and returns only the DDL still needed.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>
#include "platform/sys/ParaPruebas.h"

namespace esquema {

// One column as the statements write it. Types in SQL Server spelling
// (varchar(n), int, smallint, tinyint, float, datetime, "int identity");
// defaults as written ('' 'S' '0' 0 '01/01/1900 00:00:00' (((1)/(1))/(1900))).
struct Columna {
    const char* nombre = nullptr;
    const char* tipo = nullptr;
    const char* defecto = "''";
};

struct Indice {
    const char* nombre = nullptr;
    std::vector<const char*> columnas = {};
};

enum class Clase {
    AgregaColumnas,   // `columnas` added to `tabla` when `prueba` is missing; `cambia`
                      // take their new type and `llave` becomes the key, in the same go
    CreaTabla,        // `tabla` with `columnas`, key `llave` and `indices`, when missing
    CambiaColumnas,   // `cambia` columns of `tabla` take their new type
    AmpliaColumnas,   // `cambia` text columns of `tabla` widened to their new size
                      // while narrower (datetime(n): to n fractional digits, on
                      // MySQL only); never shortened, nothing when missing
    CambiaLlave,      // key rebuilt: key and `indices` dropped, `cambia` changed, key
                      // `llave` and `indices` added; with `tipoPrueba`, only while
                      // column `prueba` still has that type
    CreaIndice,       // `indices[0]` on `tabla`
    Sentencia,        // `sqlServer`, a text both kinds run as it is
};

enum class Condicion {
    Ninguna,
    MesaRegalos,         // gUsaMesaRegalos
    FarmaciaPerfil027,   // gEsFarmacia and customer profile 027
    Perfil037,
    Monedero,            // gUsaMonedero
    Farmacia,            // gEsFarmacia
    CuentasPorPagar,     // gUsaCuentasPorPagar
};

struct Instruccion {
    double umbral = 0;                 // runs while the database is below it; 0: always
    const char* progreso = nullptr;    // splash text shown before it (threshold appended)
    Condicion condicion = Condicion::Ninguna;
    Clase clase = Clase::Sentencia;
    const char* tabla = nullptr;
    const char* prueba = nullptr;      // the column whose absence (or type) decides
    std::vector<Columna> columnas = {};
    std::vector<Columna> cambia = {};
    std::vector<const char*> llave = {};
    std::vector<Indice> indices = {};
    const char* tipoPrueba = nullptr;  // CambiaLlave: the old type of `prueba`
    const char* sqlServer = nullptr;   // the SQL Server text where it is fixed
    bool fueraCadena = false;          // its outcome never stops a later step
    bool silenciosa = false;           // errors neither shown nor logged
    bool borraVentasPendientes = false;   // after it succeeds, the suspended-sale files go
};

// The statements of the schema upgrade in their order (the steps follow
// each other by threshold; umbral 0 are the two that run at every start).
const std::vector<Instruccion>& InstruccionesEsquema();
// The tables of customer profile 002.
const std::vector<Instruccion>& InstruccionesPerfil002();
// The tables created by the data upgrades (pharmacy, accounts payable).
const std::vector<Instruccion>& InstruccionesDatos();

// Answers the existence tests of a writer.
class Sonda {
public:
    virtual ~Sonda() = default;
    // Runs a query; false when it failed (the failure is already reported).
    virtual bool HayFilas(const QString& sql, bool& hayFilas) = 0;
};

// The SQL of one database kind.
class Dialecto {
public:
    virtual ~Dialecto() = default;
    // The statements that carry the row out, in order; none when the
    // database already has what it adds. False when an existence test failed.
    virtual bool Sentencias(const Instruccion& ins, Sonda& sonda, QStringList& sql) const = 0;
    virtual bool ExisteColumna(Sonda& sonda, const QString& tabla, const QString& columna,
                               bool& existe) const = 0;
    // Count and sum of the invoice totals (columns cuantos, total_factura).
    virtual QString SumaFacturas() const = 0;
    // movimientos_facturas.destino = movimientos_maestro.origen, joined by movement.
    virtual QString CopiaTotalFactura(const QString& destino, const QString& origen) const = 0;
};

// 0 SQL Server, 1 MySQL (gTipoBaseDatos).
std::unique_ptr<Dialecto> DialectoPara(int tipoBaseDatos);

// True for a file name (no folder) of a suspended sale: date-time
// "yyyymmddhhmmss", cashier, one of the eight dataset names with its point,
// till number.
bool EsArchivoVentaPendiente(const QString& nombre);

// valor is below umbral, compared at the versions' precision.
bool VersionDebajo(double valor, double umbral);

// What the upgrade runs, for whoever watches it (tests): every statement
// before it runs with the step's threshold (0: always), and every progress text.
struct Observador {
    std::function<void(double umbral, const QString& sql)> sentencia;
    std::function<void(const QString& texto)> progreso;
};
CVN_PARA_PRUEBAS void AsignaObservador(Observador observador);
const Observador& ObservadorActual();
// No observer (InicializaVariablesGlobales calls it).
void InicializaGlobalesEsquema();

} // namespace esquema
