#pragma once
// "Edición de conteo de inventario": one count of a stock-taking, its header
// and its lines in an editable grid, typed, scanned, searched, suggested or
// read from collector files; printed and applied to stock from here.
#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "backoffice/articles/CvnConteos.h"
#include "core/search/CvnTeclasRejilla.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

// The lines of the count: stored rows and, at most, one pending row being
// typed. The description, price and attribute flags of an article are read
// when a row is first shown and kept for the article.
class TModeloConteo : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Articulo, Atributo1, Atributo2, Descripcion, Existencia, Cantidad, Columnas };
    struct TFila {
        TLineaConteo linea;
        bool guardada = false;   // in the database with the key of `original`
        bool modificada = false;
        TLineaConteo original;
    };
    struct TDatosArticulo {
        QString descripcion;
        double precio = 0;
        bool atributo1 = false, atributo2 = false;
        bool existe = false, usaBascula = false;
    };

    explicit TModeloConteo(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(filas_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return Columnas; }
    QVariant data(const QModelIndex& i, int role) const override;
    bool setData(const QModelIndex& i, const QVariant& v, int role) override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    void sort(int columna, Qt::SortOrder orden) override;

    void Carga(std::vector<TFila> filas);
    TFila& Fila(int r) { return filas_[static_cast<size_t>(r)]; }
    const TFila& Fila(int r) const { return filas_[static_cast<size_t>(r)]; }
    int AgregaNueva(const TLlaveConteo& llave);
    void Quita(int r);
    const TDatosArticulo& Datos(const QString& articulo) const;
    void Refresca(int r) { emit dataChanged(index(r, 0), index(r, Columnas - 1)); }

    bool editable = true;
    QPointer<QAbstractItemView> vista;   // the grid, which opens a refused cell again
    bool rechazada = false;     // the last cell written was refused (it opens again)
    QString sucursal;           // the prices' branch
    QString formatoCantidad = QStringLiteral("#,##0");

private:
    std::vector<TFila> filas_;
    mutable QHash<QString, TDatosArticulo> cache_;
};

class TfrmEditaConteo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEditaConteo(QWidget* owner = nullptr);
    ~TfrmEditaConteo() override;

    QComboBox* cmbSucursal;
    QDateTimeEdit* dtpFechaConteo;
    QRadioButton* rdgNumConteo[3];
    QComboBox* cmbOperacion;
    QPushButton *btnLocaliza, *btnBusca, *btnInicializa, *btnImprime, *btnSugiere, *btnAplicaParcial,
        *btnAplicaTotal, *btnLeeConteo, *btnSalir;
    QTableView* GridConteo;
    TModeloConteo* Modelo;
    QLabel *Panel0, *Panel1;
    QMenu* PopupMenu1;

    // The count of the header controls, its lines again.
    void CargaConteo();
    // Stores the current line (insert or edit); false when it was refused.
    bool GuardaLinea();
    void Localiza();
    void Busca();
    void Inicializa();
    void Imprime();
    void Sugiere();
    void Aplica(bool parcial);
    void LeeConteo();

    TLlaveConteo Llave() const { return llave_; }
    QString Operacion() const;
    bool EncabezadoGuardado() const { return encabezado_; }
    // Appends a line with that key and stores it as a typed line (the
    // suggestion's lines skip the attribute check and the repeat question).
    bool AgregaLinea(const QString& llave, bool sugerida);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Habilita();
    int FilaActual() const;
    void NuevaLinea();
    void IrA(int fila, int columna);
    void PreparaTeclas();
    int BuscaLinea(const TLineaConteo& l) const;
    bool GuardaFila(int fila, bool validaAtributos, bool pregunta);
    void Abandona(int fila);
    QString SucursalCombo() const;
    int NumeroConteo() const;
    QString sucursalTrabajo_;
    TLlaveConteo llave_;
    bool encabezado_ = false;
    bool editable_ = true;
    bool puedeCerrar_ = true;
    bool cierrePedido_ = false;
    bool aplicando_ = false;
    bool cargando_ = false;
    TTeclasRejilla teclas_;
};
