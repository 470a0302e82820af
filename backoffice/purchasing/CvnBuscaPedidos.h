#pragma once
// The order browser: the orders of a date range by status, operation and
// branch, searched by one column at a time, and the way into order work
// (new, edit, receive or supply, delete), the order exchange files and the
// wholesaler files. Its list is DMPedidos->DataPedidoMaestro; the selected
// row is the order every command acts on.
//
// An order is always addressed by its id and its branch: at the head office
// the list may show other branches' orders, which open looked at only and
// are never deleted from here.
#include <QString>
#include <QVariant>

#include "core/search/CvnFrmBusqueda.h"

class QAction;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;
class TModeloRejillaBusqueda;

class TFrmBuscaPedidos : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaPedidos(QWidget* owner = nullptr);
    ~TFrmBuscaPedidos() override;

    QComboBox* cmbEstatus = nullptr;     // "Abiertos", "Cerrados", "Todos"
    QDateEdit* DTPDesde = nullptr;
    QDateEdit* DTPHasta = nullptr;
    QComboBox* cmbTipoMov = nullptr;     // "     Todos", then the operations
    QComboBox* cmbSucursal = nullptr;    // visible at the head office with the concentrator
    QTableView* GridPedidos;
    QMenu* PopupMenu1;
    QAction *mnuNuevo, *mnuEliminar, *mnuEditar, *mnuRecibir, *mnuReportes, *mnuExportarFarmacias,
        *mnuImportarFarmacias, *mnuExportaPedido, *mnuImportaPedido, *mnuAjusta, *mnuSalir;

    // Browser state.
    int PedidoReselecciona = 0;
    QString SucursalReselecciona;
    QString SufijoBusqueda = QStringLiteral(" order by id_pedido,sucursal");
    QString PatronBusqueda;   // bound as :buscar when the suffix names it
    bool AgregaExporta = false, ExcelExporta = true;

    // The statement of the list for the current filters (the search text
    // goes as the parameter :buscar, PatronBusqueda).
    QString SentenciaPedidos() const;
    void CargaPedidos();
    // The search suffix of the current column and the search text.
    void ArmaSufijoBusqueda();
    void MarcaColumnaBusqueda() override;
    void Activacion();

    void NuevoClick();
    void EditarClick();
    void RecibirClick();
    void EliminarClick();
    void ReportesClick();
    void ExportaPedidoClick();
    void ImportaPedidoClick();
    void ExportarFarmaciasClick();
    void ImportarFarmaciasClick();
    void AjustaClick();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool TeclaBuscar(QKeyEvent* k) override;
    bool TeclaRejilla(QKeyEvent* k) override;
    bool TeclaForma(QKeyEvent* k) override;
    void DobleClicRejilla() override;
    bool EventoControl(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void AbreCaptura(QChar modo);
    // F6 and F7: the selected order in that mode, after its operation and the right.
    void AbreSeleccionado(QChar modo, int derecho, const char* auditoria);
    bool HaySeleccion() const;
    int IdSeleccionado() const;
    QString SucursalSeleccionada() const;
    bool ConfirmaReexporta();

    TModeloRejillaBusqueda* modelo_ = nullptr;
    bool mostrada_ = false;
    bool cargando_ = false;
};
