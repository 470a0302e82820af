#pragma once
// The movement-type grid of the report windows ("Tipos de movimientos"):
// the "Todos" box over a read-only multi-select grid of the types of one
// kind key. Ticking "Todos" selects every row (under profile 002 the sale
// exchanges, kind 'J', stay out), unticking it clears them; Ctrl pressed
// with Shift or Ctrl alone unticks "Todos" and keeps the selection; a mouse
// button released over the grid unticks it (unless only keys count, or,
// where Shift alone or Ctrl alone add to the selection, one of them is held).
#include <QGroupBox>
#include <QList>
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
    // A release with Shift alone or Ctrl alone leaves "Todos" as it is (the
    // stock reports' rule); otherwise every release unticks it.
    bool ModificadorConservaTodos = false;

    // Loads the types of the kind key, ticks "Todos" and selects them all.
    void Carga(const QString& codigo);
    void cbxTipoMovimientoClick();
    void MarcaTodosTipos();
    // The codes selected, comma-joined (quoted when asked); "" for none.
    QString CodigosElegidos(bool comillas);
    bool HaySeleccion();
    // "Todos" ticked over the very rows it selects: what a heading may call
    // "Todos" (a row taken out by a click or a key leaves a list of codes).
    bool TodosElegidos();
    void Cierra();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<int> FilasDeTodos() const;
};
