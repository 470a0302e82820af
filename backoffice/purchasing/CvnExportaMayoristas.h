#pragma once
// The order file a pharmacy sends to its wholesaler (DROGUEROS or FANASA),
// fixed-layout Windows-1252 text with CR LF, written from the saved order
// of this branch by the supplier's "EXPORTA PEDIDOS" setting; what it did
// goes to the window's log (errors in red).
#include <QDialog>
#include <QString>

class QTextEdit;

class TfrmExportaMayoristas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportaMayoristas(QWidget* owner = nullptr);

    QTextEdit* Memo1;
    int IdPedido = 0;
    QString Provedor;
    // The order's branch; empty is this branch. Only this branch's orders
    // are written: the detail is read by id with this branch.
    QString Sucursal;
    // Set by the browser for several orders: showing writes nothing.
    bool VariosPedidos = false;
    int Escritos = 0;   // lines of the file written on show

    // The window appears: caption, empty log, and the file unless several
    // orders are exported.
    void FormShow();
    // Writes the file of IdPedido and Provedor; mismoProvedor appends to the
    // file of the previous order when it is there. The lines written.
    int GeneraArchivo(bool mismoProvedor);
    void Registra(const QString& texto, bool error);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

// With right 632: the window for that order, shown and released. The lines
// written, -1 without the right.
int ExportaPedidoMayorista(int idPedido, const QString& provedor, const QString& sucursal = QString());
