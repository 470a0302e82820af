#pragma once
// The generic look-up of the system: a modal search over one catalogue table
// (a search box above a read-only grid) that returns the chosen key and a
// description. A few tables have their own statement and result columns; the
// rest are listed whole.
#include <QString>
#include <memory>

#include "core/search/CvnFrmBusqueda.h"

class QTableView;
class TModeloRejillaBusqueda;

namespace data {
class Query;
class DataSetModel;
class Fragment;
} // namespace data

// The search box (edtBuscar) takes at most 60 typed characters; the buttons
// are "Aceptar" (BtnAceptar) and "Esc Salir" (BtnCancelar).
class TFrmBuscaCatalogo : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaCatalogo(QWidget* owner = nullptr);
    ~TFrmBuscaCatalogo() override;

    QTableView* GridDatos = nullptr;
    std::unique_ptr<data::Query> qryConsulta;    // on the published connection
    data::DataSetModel* DSConsulta = nullptr;

    // --- call state (one dialog) -------------------------------------------
    QString CodigoInicial;           // the first list begins at it
    QString Tabla;                   // lower case; a plain identifier, else nothing is queried
    QString FiltroDefinicion;
    // A value for most tables; for articulos_maestro and the gift-registry
    // events of mode 2 a condition of the caller's code (CondicionExtra).
    QString FiltroExtra;
    int Modo = 0;                    // initial column (variant for gift-registry events)
    int ColumnaNumeroCliente = 0;    // clientes: grid index of numero_cliente
    int ColumnaNombre = 0;           // clientes: grid index of nombre

    // Layout query, first list, scanner; before the window shows.
    void FormShow();
    void BuscaDatos(bool primeraCarga);
    // The statement BuscaDatos runs (also for tests of both dialects).
    QString SentenciaDatos(bool primeraCarga) const;
    QString SentenciaDiseno() const;
    void MarcaColumnaBusqueda() override;
    // A code read by the scanner: into the search box, then searched.
    void RecibeScanner(const QByteArray& datos);
    // The call's results from the current row (trimmed).
    void LeeResultado(QString& codigo, QString& descripcion) const;

    void accept() override;   // OK: the key of the current row, never empty

protected:
    bool BuscaConEnter() override;

private:
    bool TablaValida() const;
    data::Fragment CondicionExtra() const;
    QString Campo(int columna) const;
    QString ValorColumna(int columna) const;
    QString ValorCampo(const QString& campo) const;
    int ColumnaClave() const;
    TModeloRejillaBusqueda* modelo_ = nullptr;
};

extern TFrmBuscaCatalogo* FrmBuscaCatalogo;   // the dialog while it exists

// The modal search over tabla (caption "Búsqueda de " + titulo). codigo: in,
// the start code; out, the chosen key. True when closed with Aceptar; codigo
// and descripcion are written in every case, so callers test the result.
// filtroExtra is a value, or for articulos_maestro and the gift-registry
// events of mode 2 an SQL condition written by the caller's code (never
// typed text). A tabla that is not a plain name is refused with a notice:
// no dialog, no query, false, codigo and descripcion untouched.
bool BuscaCatalogo(int modo, const QString& filtroDefinicion, const QString& filtroExtra,
                   const QString& titulo, const QString& tabla, QString& codigo,
                   QString& descripcion);
