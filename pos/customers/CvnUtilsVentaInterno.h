#pragma once
// Shared pieces of the customer-document writers (CvnUtilsVenta*.cpp):
// statements on connection element 0, quoted values, the sale's sets and the
// current operation type.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnDMVentas.h"

namespace utilsventa {

using Columnas = std::vector<std::pair<QString, QString>>;   // column, quoted value

data::Connection& Conexion();
// Runs sql on DMComun's command bound to element 0; false with the
// database's text in mensaje.
bool Ejecuta(const QString& sql, QString& mensaje);
// " insert into tabla (c1,...) values (v1,...)" after the prefix.
QString Insert(const QString& tabla, const Columnas& columnas);
// " c1='v1', c2='v2'" (the statement form of updates).
QString Asignaciones(const Columnas& columnas);

QDateTime FechaCero();                    // 1899/12/30 00:00:00

// Current operation type's column (trimmed text) / number.
QString Tipo(const char* columna);
double TipoNumero(const char* columna);
QChar TipoLetra(const char* columna);     // first letter, blank when empty
bool EsDevolucion();                      // tipo_movim 'E'

// Header, line and tender fields.
QString CampoVenta(const char* campo);
double NumeroVenta(const char* campo);
int EnteroVenta(const char* campo);

int CajaActual();
int Decimales();
QString Generales(const char* columna);

// Opens a transaction on element 0 when none is open and ends it (commit
// on success, rollback otherwise) only when it opened it.
class TransaccionPropia {
public:
    TransaccionPropia();
    ~TransaccionPropia();
    bool Inicio(QString& mensaje);    // false when it could not begin
    void Termina(bool exito);
    bool Propia() const { return propia_; }

private:
    bool propia_ = false;
    bool terminada_ = false;
};

// Walks DMVenta->DataGridVenta from the first line with controls disabled,
// the current line kept; paso returns false to stop.
template <typename Paso>
void RecorreRenglones(Paso paso)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    const auto marca = g.GetBookmark();
    g.DisableControls();
    const bool activo = gGridVentaActivo;
    gGridVentaActivo = false;
    g.First();
    while (!g.Eof()) {
        if (!paso(g))
            break;
        g.Next();
    }
    if (marca && g.BookmarkValid(marca))
        g.GotoBookmark(marca);
    gGridVentaActivo = activo;
    g.EnableControls();
}

// A line with a code and a price above 0.
bool RenglonConPrecio(const data::DataSet& g);
// The line's article is a kit (Tiene_componentes).
bool TieneComponentesRenglon(const data::DataSet& renglon);

// The kit components of the line (Id_componente of a kit article) as rows
// of an order, layaway or quotation: each calls fila(component set).
template <typename Fila>
bool RecorreComponentes(const data::DataSet& renglon, Fila fila)
{
    data::DataSet& c = *DMComun->DataGridComponentes;
    const int id = renglon.FieldByName("Id_componente").AsInteger();
    if (id <= 0 || !TieneComponentesRenglon(renglon) || !c.Active())
        return true;
    const QString ordenPrevio = c.Sort();
    c.SetSort("IdComponente");
    bool ok = true;
    c.First();
    while (!c.Eof()) {
        if (c.FieldByName("IdComponente").AsInteger() == id) {
            if (!fila(c)) {
                ok = false;
                break;
            }
        } else if (c.FieldByName("IdComponente").AsInteger() > id) {
            break;
        }
        c.Next();
    }
    c.SetSort(ordenPrevio);
    return ok;
}

// Article key of a line split into code and attributes (a department line:
// empty code, its Codigo as department).
struct Llave {
    QString codigo, atributo1, atributo2, depto;
};
Llave LlaveRenglon(const data::DataSet& g);

} // namespace utilsventa
