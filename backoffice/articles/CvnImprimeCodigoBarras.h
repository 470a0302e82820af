#pragma once
// "Impresión de etiquetas": a list of articles, each with its number of
// labels, filled from one source (an article's stock rows, an order's
// lines or the lines of the price-change documents of one minute), edited
// by hand, search or an imported text file, and printed through a text
// label format sent raw to the till's label printer or as the graphic
// label report "GRAFICO".
#include <QDateTime>
#include <QDialog>
#include <memory>

#include "platform/report/Report.h"

class QComboBox;
class QPushButton;
class QTableView;
class QTabWidget;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

class TfrmImprimeCodigoBarras : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImprimeCodigoBarras(QWidget* owner = nullptr);
    ~TfrmImprimeCodigoBarras() override;

    QTabWidget* pagEtiquetas = nullptr;
    QComboBox* cmbFormatoImpresion = nullptr;   // the *.cfg formats, then "GRAFICO"
    QTableView* dbgArticulos = nullptr;
    QPushButton *btnSalir = nullptr, *btnLocaliza = nullptr, *btnBuscar = nullptr, *btnBorraEtiquetas = nullptr,
                *btnImportar = nullptr, *btnImprimir = nullptr;
    std::unique_ptr<data::DataSet> DataEtiquetas;     // the label list
    std::unique_ptr<data::DataSet> DatosQuickReport;  // one row per graphic label
    data::DataSetModel* DSEtiquetas = nullptr;

    // The list from one source, in this order of precedence: the article's
    // stock rows at this branch, the order's lines (ordered quantities while
    // it is open 'A', else received or supplied), the change documents'
    // lines of that minute. False (with "No hay artículos para imprimir
    // etiquetas" shown) when the source is empty.
    bool CargaArticulosEtiquetas(int idPedido, const QString& estatusPedido, const QDateTime& fechaCambio,
                                 const QString& articulo);

    // The current row checked again after its code changed.
    bool ValidaRenglon();
    // F1, F2, F4, F7 (with the file chosen), F8. The search (key or button)
    // goes on as Enter in the grid.
    void Localiza();
    void Busca();
    void BorraEtiquetas();
    void Importa();
    void ImportaArchivo(const QString& archivo);
    void Imprime();
    // The graphic labels of DatosQuickReport as pages (110 x 230 mm).
    report::Document DocumentoGrafico();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    // Dots per inch of the printer the graphic labels go to (a preview's
    // print goes there too).
    virtual double ResolucionImpresora(const QString& impresora) const;

private:
    void LlenaFormatos();
    // The net price of the row from its stock row e (price, promotions).
    void PrecioNeto(const data::DataSet& e);
    void AgregaRenglon(const QString& codigo, int copias);
    bool ValidaActual(bool validaAtributos);
    bool TeclaRejilla(QKeyEvent* k);
    bool ImprimeTexto(const QString& formato);
    void ImprimeGrafico();
    bool validando_ = false;
};
