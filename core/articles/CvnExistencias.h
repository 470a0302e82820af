#pragma once
// Stock of one article in the other branches, read from the head office's
// database over the second connection of the common data module.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/search/CvnRejillaBusqueda.h"

class QFrame;
class QPushButton;
class QTableView;

namespace data {
class Query;
}

// Grid titles of the information dialogs: the search grid's colours on every
// title, the marked column yellow; a title may be replaced by a text of its own.
class TModeloTitulos final : public TModeloRejillaBusqueda {
public:
    explicit TModeloTitulos(data::DataSet* dataSet, QObject* parent = nullptr);
    int& ColumnaMarcada = columnaBusqueda;   // the marked column is the search column
    QStringList Titulos;   // non-empty entries replace the column's title
    // Columns whose dates are written with the program's masks ("dd mmm yyyy hh:mm").
    QHash<int, QString> FormatosFecha;

    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion,
                        int rol = Qt::DisplayRole) const override;
};

class TfrmExistencias : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExistencias(QWidget* owner = nullptr);
    ~TfrmExistencias() override;

    QTableView* GridExistencias;
    QFrame* PanelOpciones;
    QPushButton* btnDesglosarAtributos;      // F6
    std::unique_ptr<data::Query> qryExistencias;   // on DMComun->ADOConectOtraSucursal
    TModeloTitulos* DSExistencias;

    // --- the article asked about ----------------------------------------------
    QString Articulo;
    QString Atributo1;
    QString Atributo2;
    QString DefAtributo1;    // attribute definitions; their descriptions once shown
    QString DefAtributo2;
    bool PorAtributo = false;
    bool BotonVisible = false;   // F6 offered: variants asked without one
    QString Direccion = QStringLiteral(" DESC");

    // What the dialog does when shown (also callable by tests before showing).
    void FormShow();
    // The statement of the current mode, and running it into the grid.
    QString SentenciaExistencias() const;
    void ConsultaExistencias();
    // F6: row by row (by attribute) or one row per branch.
    void btnDesglosarAtributosClick();
    void TituloClick(int columna);
    // Index of the stock column in the grid.
    int ColumnaExistencia() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool TieneDefinicion() const;
    bool descripcionesPuestas_ = false;
    bool mostrada_ = false;
};

// Stock of the article in every other branch, read from the head office's
// database. The head office's row of sucursales gives its server; this
// branch's row is put back into DMComun->DataSucursales afterwards.
void MuestraExistencias(const QString& codigo, const QString& atributo1, const QString& atributo2,
                        const QString& descripcion, const QString& defAtributo1,
                        const QString& defAtributo2);
