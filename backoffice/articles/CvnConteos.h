#pragma once
// The lines of a physical count: storing a typed line (header and line
// together), adding to a line, and reading the hand-held collectors' files
// into a count, one transaction per file.
#include <QDateTime>
#include <QString>
#include <functional>

namespace data {
class Connection;
}

// One count of a stock-taking: branch, minute and number.
struct TLlaveConteo {
    QString sucursal;
    QDateTime fecha;
    int conteo = 1;
    // " WHERE sucursal = .. AND fecha = .. AND conteo = .." (prefix tb: a table alias with its dot).
    QString Condicion(const QString& tb = {}) const;
};

struct TLineaConteo {
    QString articulo, atributo1, atributo2;
    double cantidad = 0;
    double existencia = 0;   // the row's stock when the line was stored
};

// The header, unless one with its key is there already: 'A' with the
// operation code. False and the database's text otherwise.
bool InsertaEncabezadoConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                             QString& error);

// Stores a line in one transaction with its header (when the header is not
// stored yet): a new line (anterior empty) is inserted, an existing one is
// rewritten from its old key. True with repetida when the key names
// another line of the count (nothing written).
bool GuardaLineaConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                       const TLineaConteo& linea, const TLineaConteo* anterior, bool& repetida, QString& error);

// What storing a typed line came to.
enum class TLineaAlmacenada {
    Guardada,    // written as typed (quantity as its absolute value)
    Sumada,      // its key was taken: agrega's quantity was added to that line
    Repetida,    // its key was taken and agrega gave nothing: nothing written
    Rechazada,   // a fraction for an article not weighed: aviso, nothing written
    Error        // the database's text in aviso, nothing written
};

// A line typed in the capture window, its stock read: the quantity is
// stored as its absolute value; a fraction is refused unless the article is
// weighed (usaBascula), with "Articulo " + llaveArticulo + " no esta
// programado para aceptar cantidades fraccionarias". When another line of
// the count holds its key, agrega is asked for a quantity ("Agregar
// Cantidad ?"; false: nothing) whose absolute value is added to that line.
// linea: in, as typed; out, what the count holds for its key when Guardada
// or Sumada. anterior: the line's stored key when it is being rewritten.
TLineaAlmacenada AlmacenaLineaConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                                     TLineaConteo& linea, const TLineaConteo* anterior, bool usaBascula,
                                     const QString& llaveArticulo, const std::function<bool(double&)>& agrega,
                                     QString& aviso);

// Adds a quantity to a line (creating it and its header when missing),
// inside the caller's transaction: the dialect's upsert.
bool SumaLineaConteo(data::Connection& c, const TLlaveConteo& llave, const QString& operacion,
                     const TLineaConteo& linea, QString& error);

// --- hand-held collector files ------------------------------------------------------

enum class TFormatoColector { Propio, Pidion };

// The fields of one line of a collector file, trimmed.
struct TRenglonColector {
    QString llave;     // article key (own layout); empty: by bar code
    QString barras;
    QString cantidad;  // as written
    QString conteo;    // empty: 1
};
TRenglonColector CortaRenglonColector(TFormatoColector formato, const QString& linea);

// What a file read needs of its count and of the installation.
struct TLecturaConteo {
    TLlaveConteo llave;          // the count open in the window
    QString operacion;
    QString sucursalTrabajo;     // stock look-ups
    QString separador;           // generales.separador_articulos
    QString directorioTrabajo;   // where the file is renamed
    std::function<bool()> cancelado;            // a close request of the window
    std::function<void(const QString&)> mensaje;  // a line for the status window
    std::function<void(const QString&)> avance;   // the window's first status panel
};

// Reads one collector file into the count in one transaction: every usable
// line adds its quantity; refused lines are told and skipped. A complete
// read commits and renames the file to yyyymmddhhmm + "CO." + 001..100;
// a cancel, a rename that cannot be made or a database failure rolls back
// and keeps the name. True when the file was read whole and committed.
bool LeeArchivoConteo(data::Connection& c, const TLecturaConteo& lectura, TFormatoColector formato,
                      const QString& archivo);
