#pragma once
// The document-format editor: a format file (core/printing/CvnArchivoFormato.h)
// as a grid of 80 printed lines by 132 character columns, the band of each
// line, concepts placed through the picker, load, save and a preview on
// sample data. The columns beyond this till's invoice printer are shaded
// but kept, so that loading and saving never drop a cell.
#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <functional>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/printing/CvnArchivoFormato.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

// The grid's rows: "Fila", "Banda", then "Columna 1" ... "Columna 132".
class TModeloFormato : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloFormato(QObject* parent = nullptr);

    TFormatoDocumento Formato;
    int Columnas = kColumnasFormato;   // the printer's width: later columns are shaded
    bool Modificado = false;

    int rowCount(const QModelIndex& = {}) const override { return kRenglonesFormato; }
    int columnCount(const QModelIndex& = {}) const override { return kColumnasFormato + 2; }
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // A band other than the seven letters is refused with its notice.
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;

    void Reinicia(const TFormatoDocumento& formato);
    // Row r (1-based) and its following rows move down; row 80 is lost; an
    // empty row r of band b takes its place.
    void InsertaFila(int fila);
    // Row r goes, the following rows move up, an empty row 80 is appended.
    void BorraFila(int fila);
    QString Texto(int fila, int columna) const;   // column 0 band, 1..132 cells
};

class TfrmConfiguraFactura : public QWidget, public IFormaMenuCatalogos {
    Q_OBJECT
public:
    explicit TfrmConfiguraFactura(QWidget* parent = nullptr);

    bool EnEdicion() const override { return false; }

    QLabel* lblCampo;
    QTableView* dbgFactura;
    QLabel* pnlArchivo;
    QPushButton *btnCargar, *btnGuardar, *btnVistaPrevia, *btnSalir;
    TModeloFormato* DatFactura;
    QString ArchivoActual;
    QString Portapapeles;

    // The grid rebuilt with 80 empty rows; N from this till's invoice printer.
    void ArmaRejillaFormato();
    // The caption of the document kind in force (the menu calls it when it
    // brings an open editor forward for the other kind).
    Q_INVOKABLE void FijaTitulo();
    bool GuardaFormato(const QString& archivo);
    bool CargaFormato(const QString& archivo);
    void InsertaFila();
    void BorraFila();
    void EligeConcepto();
    void FijaBanda(const QString& letra);
    void Copiar();
    void Cortar();
    void Pegar();
    void Limpiar();
    void VistaPreviaFactura();
    void VistaPreviaPedido();

    void BtnCargarClick();
    void BtnGuardarClick();
    void BtnVistaPreviaClick();
    void BtnSalirClick();

    // The file dialogs; a test may put its own answer here (empty: cancelled).
    std::function<QString(bool guardar)> PideArchivo;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void ActualizaEtiqueta();
    QString ArchivoDeDialogo(bool guardar);
    QMenu* menuBanda_;
    QMenu* menuCelda_;
    bool centrada_ = false;
};
