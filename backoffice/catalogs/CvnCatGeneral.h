#pragma once
// General parameters: the one row of generales (company, this branch, the
// head office and the parameters every program reads). Opened under
// function 202; changes need 203, which is also the function of its audit
// rows. The row is never added or deleted here.
//
// Changing numero_sucursal moves the branch's data to the new number: the
// row, its audit row and the 37 renumbering statements are one transaction,
// so a failing statement leaves every table at the old number.
#include <QHash>
#include <functional>

#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QWidget;

// The renumbering statements, in their order: (stage message, table, column).
struct TRenumeraSucursal {
    const char* etapa;
    const char* tabla;
    const char* columna;
};
extern const TRenumeraSucursal kRenumeraSucursal[37];

// Runs the 37 statements UPDATE tabla SET columna = nueva WHERE columna =
// anterior on conexion (inside the caller's transaction), with a command
// time-out of 1200 s put back afterwards; etapa is told each stage message.
// Stops at the first failure: false with the database's text.
bool RenumeraSucursal(data::Connection& conexion, const QString& anterior, const QString& nueva,
                      QString& error, const std::function<void(const QString&)>& etapa = {});

class TfrmCatGeneral : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatGeneral(QWidget* parent = nullptr);

    // numero_sucursal when F7 was pressed.
    QString SucursalAnterior;

    // the pages after "Empresa"
    QWidget *tabGenerales = nullptr, *tabDinero = nullptr, *tabMovimientos = nullptr,
            *tabClienteFrecuente = nullptr, *tabImportacion = nullptr;

    QComboBox *cmbSucursales = nullptr, *cmbMatriz = nullptr;
    QComboBox *cmbRecibePedido = nullptr, *cmbSurtePedido = nullptr;
    QComboBox *cmbEntradaTransferencia = nullptr, *cmbSalidaTransferencia = nullptr;
    QComboBox *cmbFormaPuntos = nullptr, *cmbAplicaPrecios = nullptr, *cmbDecimales = nullptr;
    QComboBox *cmbImportaSeparador = nullptr, *cmbSugiereCosto = nullptr,
              *cmbSeparadorArticulos = nullptr;
    QDateTimeEdit* tmHoraInicio = nullptr;

    // The pick lists of branches and operation types, filled again.
    void LlenaListas();

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void DespuesDeConfirmar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void MuestraRegistro() override;

private:
    QList<QWidget*> Paginas() const;
    // Range check i of the table; false with its message, page forward, box.
    bool RevisaLimite(int i, QString& mensaje, QWidget*& control);
    // Range check i as its box is left: false, told, with its box focused.
    bool RevisaLimiteAlSalir(int i);
    bool RevisaSucursal(QString& mensaje, QWidget*& control);
    bool revisando_ = false;
    QHash<QComboBox*, int> mostrados_;
    void HabilitaPaginas(bool habilitadas);
    QLineEdit* Numero(const QString& nombre, const QString& campo, int digitos = 0);
    QStringList soloLectura_;   // object names of the boxes shown, never edited
    QWidget* paginaEditada_ = nullptr;
};
