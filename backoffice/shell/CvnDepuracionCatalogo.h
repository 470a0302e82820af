#pragma once
// The catalogue purge without its widgets: the filter as lines, the work set
// of one window (its own id in articulos_depuracion / clientes_depuracion),
// the statements that fill, mark, list and purge it, and the purge run in
// one transaction.
//
// The filter is never free text: a line is a connector, a prefix, a field of
// the master or stock table's columns, one of the seven operators and a
// quoted value. The memo of the page only shows the lines' text.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/data/Connection.h"

class TDMComun;

namespace depuracion {

enum class Catalogo { Articulos, Clientes };

inline const QStringList kOperadores{"=", "<>", ">", "<", ">=", "<=", "like"};
inline const QStringList kConectores{"AND", "OR"};

struct Campo {
    QString nombre;
    bool esFecha = false;
};

struct LineaFiltro {
    QString conector;   // "AND", "OR", or "WHERE" (first customer line)
    QString prefijo;    // "m.", "d." or empty (customers)
    QString campo;
    QString operador;
    QString valor;      // the quoted value
    // connector + " (" + prefix + field + " " + operator + " " + value + ")"
    QString Texto() const;
    // The condition alone: "(" + prefix + field + ... + ")".
    QString Condicion() const;
};

// The quoted value of a line: a date field's "dd/mm/yyyy" becomes
// 'yyyy/mm/dd' (a text that is no date gives ''); "like" wraps it in %.
QString ValorFiltro(const QString& tecleado, bool esFecha, const QString& operador);

class TFiltroDepuracion {
public:
    // Starts empty for one catalogue with the columns a field may name.
    void Inicia(Catalogo catalogo, const QList<Campo>& maestro, const QList<Campo>& detalle);
    void Limpia() { lineas_.clear(); }

    // Adds a master (detalle false) or stock line. False with the message
    // when the field is not a column of that table or the operator or the
    // connector is not one of the list.
    bool Agrega(bool detalle, const QString& conector, const QString& campo,
                const QString& operador, const QString& tecleado, QString& mensaje);

    const QList<LineaFiltro>& Lineas() const { return lineas_; }
    bool Vacio() const { return lineas_.isEmpty(); }
    QStringList Textos() const;
    // The lines as one group for the statement's WHERE: the first line's
    // connector dropped, the rest joined by theirs, all in parentheses, so
    // that an OR never escapes the join conditions.
    QString Condicion() const;
    // A line on the branch: d.sucursal (articles) or sucursal (customers).
    bool TieneLineaSucursal() const;
    Catalogo Tipo() const { return catalogo_; }
    const QList<Campo>& CamposMaestro() const { return maestro_; }
    const QList<Campo>& CamposDetalle() const { return detalle_; }

private:
    Catalogo catalogo_ = Catalogo::Articulos;
    QList<Campo> maestro_, detalle_;
    QList<LineaFiltro> lineas_;
};

// --- the work set of one window ------------------------------------------
// "<workstation>:<process id>:<counter>", unique among the windows of every
// workstation.
QString NuevoIdSeleccion();
// The workstation part of the ids made here.
QString EstacionSeleccion();
// True when the id names a process of this workstation that no longer runs.
bool SeleccionHuerfana(const QString& id);
// Deletes the work rows of this workstation's processes that are gone
// (a window that never closed). False with the error.
bool BorraSeleccionesHuerfanas(TDMComun& dm, QString& error);

QString TablaTrabajo(Catalogo catalogo);
QString SqlVaciaSeleccion(Catalogo catalogo, const QString& id);
// Fills the work set: one row per article (customer and branch), marked "S".
QString SqlSeleccion(data::Kind kind, Catalogo catalogo, const QString& id,
                     const QString& condicion);
// Articles with stock other than 0 in any row go to "N".
QString SqlMarcaConExistencia(data::Kind kind, const QString& id);
// The grid of the candidates.
QString SqlConsulta(Catalogo catalogo, const QString& id);
// Sets the mark of one article / one customer of a branch.
QString SqlMarcaArticulo(const QString& id, const QString& codigo, const QString& marca);
QString SqlMarcaCliente(const QString& id, int numero, const QString& sucursal,
                        const QString& marca);
// The mark a toggle gives: "N" becomes "S", anything else "N".
inline QString MarcaContraria(const QString& marca)
{
    return marca.trimmed() == QLatin1String("N") ? QStringLiteral("S") : QStringLiteral("N");
}

struct PasoDepuracion {
    QString sql;
    QString mensaje;   // shown when it fails
};
QList<PasoDepuracion> PasosDepuracion(data::Kind kind, Catalogo catalogo, const QString& id);

// Runs the steps in one transaction on the connection of EjecutaSQL (or
// inside the one already open there): the first failure rolls all back and
// gives its message (the database error goes to the log; with conError it
// also follows the message). True when all ran and were committed.
bool EjecutaDepuracion(TDMComun& dm, const QList<PasoDepuracion>& pasos, QString& mensaje,
                       bool conError = false);

// "Terminó la depuración del catálogo de artículos" / "... de clientes".
QString MensajeTerminado(Catalogo catalogo);
// "Desea depurar el catálogo de artículos, con los filtros seleccionados  ?"
QString PreguntaDepurar(Catalogo catalogo);
int FuncionDepuracion(Catalogo catalogo);   // 278 / 279

} // namespace depuracion
