#pragma once
// The customer prompt of the till ("Datos del Cliente"): the customers of a
// branch in a grid, filtered by typed text on a chosen column, customer
// cards from the serial scanner, inactive customers refused, and F8 to
// register or change a customer.
#include <QString>
#include <QStringList>
#include <memory>

#include "core/search/CvnFrmBusqueda.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace data {
class Query;
}

// On OK the chosen customer goes into the sale header
// (DMVenta->AsignaClienteVenta) and, when asked and above 0, his recent
// purchases are shown; kinds 'A', 'B', 'F', 'O' and 'T' refuse customer 0 ("No
// se puede utilizar el cliente cero en esta operación"). DMComun->DataClientes
// stays open on the customer only on OK. True on OK.
bool PideCliente(bool clienteRequerido, bool muestraCompras, bool permiteAlta);

// The columns of table clientes, in table order.
const QStringList& ColumnasTablaClientes();

// The configured column list of the customer searches, checked: "*" as it
// is, or names of columns of clientes separated by commas (blanks around a
// name are dropped). Anything else gives "*" and a line in the log, so the
// configuration never puts SQL of its own into the statement.
QString ColumnasBuscaClientes(const QString& configurada);

class TFrmPideCliente : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmPideCliente(QWidget* owner = nullptr);
    ~TFrmPideCliente() override;

    QComboBox* cmbSucursal = nullptr;
    QTableView* GridClientes = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* BtnNuevo = nullptr;
    std::unique_ptr<data::Query> qryConsulta;   // on connection element 0

    // --- call state -----------------------------------------------------------
    bool ClienteObligatorio = false;
    bool PermiteAlta = false;
    QString Columnas = QStringLiteral("*");   // checked column list
    QString ClaveInicial;                     // sale's customer during the first search

    // Branch list, first search, scanner, focus; before the window shows.
    void FormShow();
    void LlenaSucursales();
    // The search on the typed text (or, first, on the sale's customer).
    void BuscaDatos(bool inicial);
    // The statement of BuscaDatos with its bound values (":valor",
    // ":sucursal"), for tests of both kinds.
    QString SentenciaBusqueda(bool inicial, QString& valor, QString& sucursal) const;
    void MarcaColumnaBusqueda() override;
    void RecibeScanner(const QByteArray& datos);
    // "F8 &Nuevo/Modifica".
    void NuevoCliente();
    // The branch code of the list's item; empty for "Todas".
    QString SucursalElegida() const;
    QString CampoBusqueda() const;

    void accept() override;
    void reject() override;

    // The customer that the dialog ended on: number (0 = none) and branch.
    int NumeroElegido = 0;
    QString SucursalElegidaCliente;

protected:
    bool TeclaForma(QKeyEvent* k) override;
    bool BuscaConEnter() override;
    bool EventoControl(QObject* watched, QEvent* event) override;

private:
    bool AbreClientes(const QString& sql, const QString& valor, const QString& sucursal);
    QString ValorRenglon(const QString& campo) const;
    void AnchoTitulos();
    void CierraAceptado();
    TModeloRejillaBusqueda* modelo_ = nullptr;
    int columnasVisibles_ = 0;
};
