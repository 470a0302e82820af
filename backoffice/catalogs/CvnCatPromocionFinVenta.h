#pragma once
// End-of-sale promotions by tender (table promociones_fin_venta): rules the
// payment step evaluates on a whole sale, for a branch, customer group or
// customer, a tender, a category or an article, and a range of sale amount
// or quantity. Edited in the grid below, on a page of the promotions
// catalogue; each row is written when it is posted, independent of the
// promotion's Aceptar.
//
// TRejillaFinVenta is a TRejillaDetalle (CvnRejillaDetalle.h) over its own
// query that adds, on top of the shared grid's keys:
//   - defaults of a new row, upper-cased codes, the 'S'/'N'/'M' rule of
//     "Aplicar con otras" and the look-ups of each code column (F2);
//   - the range check ValidaDescuentoFinVenta before every post;
//   - Enter with the skips of SiguienteColumnaFinVenta; on the last code
//     column Enter goes to the first column of the next row;
//   - F4 deletes (customer profile 002 only, whose page frees the key) and
//     every deletion writes an audit row of function 215;
//   - the empty list, editable, opens its first row as it is entered, by
//     the keyboard or by a click.
// The grid is editable only while the owner allows it (FijaEditable).
//
// A grid over another range table (amount or quantity bounds per branch,
// customer and category) reuses the same pieces: a TRejillaDetalle with the
// columns given to Asigna, a Valida hook returning (message, column) and a
// skip function (row values, column) -> next column called from Enter.
#include <QString>
#include <memory>

#include "core/search/CvnRejillaDetalle.h"

namespace data {
class DataSet;
class Query;
} // namespace data

// Column numbers of the grid (as given to Asigna).
namespace finventa {
enum Columna {
    Sucursal = 0, GrupoClientes, Cliente, SucCliente, FormaPago, IdCategoria, CodCategoria, NombreCategoria,
    Articulo, Atributo1, Atributo2, NombreArticulo, ImporteMinimo, ImporteMaximo, CantidadMinima,
    CantidadMaxima, FechaInicio, FechaFin, AplicarConOtras, PorcentajeDescuento, Bonificacion, PagoAbono,
    CuantosGratis, ArticuloGratis, NombreArticuloGratis, Columnas
};
} // namespace finventa

// What the Enter skips read of a row.
struct RenglonFinVenta {
    int cliente = 0;
    QString articulo;
    QString idCategoria;
    QString conAtributo1;   // the article's attribute definitions; empty: none
    QString conAtributo2;
};

// The column Enter lands on after `columna` (finventa::Columnas past the last).
int SiguienteColumnaFinVenta(const RenglonFinVenta& r, int columna, bool perfil002);

// 'S', 'N' or 'M' from what was typed ("Si", "No", "Mejor, solo la"); any
// other text gives 'S'.
QString ValorAplicarConOtras(const QString& texto);

// The checks before a row is posted, first fault only: false with the
// message and the column. Normalises the row as it goes (attributes of an
// article without them, the free article's full key). nuevo: a row being
// added (the duplicate and bounds checks).
bool ValidaDescuentoFinVenta(data::DataSet& d, bool nuevo, QString& mensaje, int& columna);

class TRejillaFinVenta : public TRejillaDetalle {
    Q_OBJECT
public:
    explicit TRejillaFinVenta(QWidget* parent = nullptr);
    ~TRejillaFinVenta() override;

    // Every row of the table, by branch (whatever promotion is shown).
    void Abre();
    data::Query* Consulta() const { return qry_.get(); }
    // Enter: the next column with the skips (see above).
    void Entra();
    // F4 of customer profile 002.
    bool BorraRenglon();
    bool Perfil002() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The empty list, editable, opens its first row as it is entered.
    void PrimerRenglon();
    std::unique_ptr<data::Query> qry_;
};
