#pragma once
// The movement-type grid of the report windows ("Tipos de movimientos"):
// the "Todos" box over a read-only multi-select grid of the types of one
// kind key. Ticking "Todos" selects every row (under profile 002 the sale
// exchanges, kind 'J', stay out), unticking it clears them; Ctrl pressed
// with Shift or Ctrl alone unticks "Todos" and keeps the selection; a mouse
// button released over the grid unticks it (unless only keys count).
#include <QGroupBox>
#include <QString>
#include <memory>

class QCheckBox;
class QTableView;

namespace data {
class DataSetModel;
class Query;
} // namespace data

class TRejillaTiposMovimiento : public QGroupBox {
    Q_OBJECT
public:
    explicit TRejillaTiposMovimiento(QWidget* parent = nullptr);
    ~TRejillaTiposMovimiento() override;

    QCheckBox* cbxTipoMovimiento;
    QTableView* dbgTiposMovimiento;
    std::unique_ptr<data::Query> qryTipoMovimiento;
    data::DataSetModel* DSTipoMovimiento;
    // Off until the window has been shown; the "Todos" handler acts only
    // while it is set.
    bool FMarcarTodos = false;
    // Only the key rule unticks "Todos" (the mouse leaves it as it is).
    bool SoloTeclado = false;

    // Loads the types of the kind key, ticks "Todos" and selects them all.
    void Carga(const QString& codigo);
    void cbxTipoMovimientoClick();
    void MarcaTodosTipos();
    // The codes selected, comma-joined (quoted when asked); "" for none.
    QString CodigosElegidos(bool comillas);
    bool HaySeleccion();
    void Cierra();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
