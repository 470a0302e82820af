#pragma once
// "Sugerencia de artículos para el conteo": a range of articles, suppliers
// or categories whose stock rows are added to the count with quantity 0.
#include <QDialog>
#include <QStringList>

#include "platform/data/Connection.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TGrupoRadio;

// The statement of the stock rows of a range at a branch: kind 0 articles,
// 1 suppliers (main or bought from), 2..7 category definitions 1..6;
// attribute rows, or the single row of an article without attributes.
QString SentenciaSugiereConteo(data::Kind tipo, int clase, const QString& sucursal, const QString& desde,
                               const QString& hasta);

// F2 in a range combo: the search of the kind (0 articles, 1 suppliers,
// n >= 2 category definition n - 1) puts its choice into the combo.
void ConsultaRango(int clase, QComboBox& caja);

class TfrmSugiereConteo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSugiereConteo(QWidget* owner = nullptr);

    TGrupoRadio* rgpClasificacion;
    QCheckBox* cbxTodos;
    QComboBox *cmbClasificacionIni, *cmbClasificacionFin;
    QPushButton *BtnAceptar, *BtnCancelar;
    QLabel* Panel0;
    QLabel *lblInicial, *lblFinal;

    // The keys (code and attributes joined) of the chosen range's rows at
    // the branch, in code order; the query's error in error.
    QStringList Articulos(const QString& sucursal, QString& error) const;
    // What the "no articles" message names: "artículos", "proveedores" or
    // the category definition's description.
    QString NombreRango() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CambiaClasificacion();
    // The range combos and their labels take input only without "Todos".
    void HabilitaRango();
};
