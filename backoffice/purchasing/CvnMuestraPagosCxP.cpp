/*
 * Lists the payments stored for one order at one branch in a read-only grid, oldest first.
 * MuestraPagosCxP creates the form, has CargaPagos fill the query and opens the window only when
 * there are rows. The query's two calculated fields put a readable name beside the payment and
 * user codes, and they are worked out through the shared tables of DMComun.
 */
#include "backoffice/purchasing/CvnMuestraPagosCxP.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

TFrmPagosCxP::TFrmPagosCxP(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPagosCxP"));
    setWindowTitle(QStringLiteral("Pagos de pedido"));
    auto* layout = new QVBoxLayout(this);
    QryPagos = std::make_unique<data::Query>(DMComun ? DMComun->Conexion0() : nullptr);
    QryPagos->SetName(QStringLiteral("QryPagos"));
    QryPagos->AddField(QStringLiteral("NombrePago"), data::FieldType::String, 30,
                       data::FieldKind::Calculated);
    QryPagos->AddField(QStringLiteral("NombreUsuario"), data::FieldType::String, 30,
                       data::FieldKind::Calculated);
    // Each text starts as the bare code and gets the name only when the lookup succeeds, so a code
    // missing from its table still shows. The lookup has to run before DataPagos or DataUsuarios
    // is read, since the name is taken from the current record there.
    QryPagos->OnCalcFields = [](data::DataSet& d) {
        const QString pago = d.FieldByName("cod_pago").AsString().trimmed();
        QString nombrePago = pago;
        if (ExisteFormaPago(pago))
            nombrePago += " " + DMComun->DataPagos->FieldByName("descripcion").AsString().trimmed();
        const QString usuario = d.FieldByName("usuario").AsString().trimmed();
        QString nombreUsuario = usuario;
        if (DMComun->LocalizaUsuario(usuario))
            nombreUsuario +=
                " " + DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed();
        // Both calculated fields are declared with 30 characters, so code, space and name together
        // are cut to that length.
        d.FieldByName("NombrePago").SetAsString(nombrePago.left(30));
        d.FieldByName("NombreUsuario").SetAsString(nombreUsuario.left(30));
    };
    GridPagos = new QTableView(this);
    GridPagos->setObjectName(QStringLiteral("GridPagos"));
    GridPagos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPagos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DSPagos = new data::DataSetModel(QryPagos.get(), this);
    DSPagos->SetReadOnly(true);
    DSPagos->SetColumns({{"NombrePago", "NombrePago", 24},
                         {"num_documento", "Num.Documento", 16},
                         {"fecha_hora_pago", "fecha_hora_pago", 18, "dd MMM yyyy HH:mm"},
                         {"importe_pago", "importe_pago", 12, "#,##0.00"},
                         {"NombreUsuario", "NombreUsuario", 24}});
    DSPagos->AttachView(GridPagos);
    layout->addWidget(GridPagos);
    BtnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    BtnSalir->setDefault(true);
    connect(BtnSalir, &QPushButton::clicked, this, [this] { done(2); });
    layout->addWidget(BtnSalir);
    resize(720, 320);
}

TFrmPagosCxP::~TFrmPagosCxP() = default;

// The branch is part of the condition along with the order number, so payments under the same
// number at another branch stay out.
bool TFrmPagosCxP::CargaPagos(int idPedido, const QString& sucursal)
{
    QString error;
    return DMComun->AbreConsulta(true, true, *QryPagos,
                                 PrefijoFormatoFecha(gTipoBaseDatos) +
                                     "select * from pedidos_pagos" + " where id_pedido=" +
                                     data::Quote(idPedido) + " and sucursal=" +
                                     data::Quote(sucursal) + " order by fecha_hora_pago",
                                 error);
}

void MuestraPagosCxP(int idPedido, const QString& sucursal)
{
    TFrmPagosCxP forma(ui::Parent());
    forma.setWindowTitle("Pagos del pedido " + QString::number(idPedido));
    if (!forma.CargaPagos(idPedido, sucursal))
        return;
    // This test comes after the failed read has already returned, so the notice appears only when
    // the query ran and found nothing.
    if (forma.QryPagos->IsEmpty()) {
        MuestraAviso(false, false,
                     "Pedido " + QString::number(idPedido) + " no tiene pagos registrados");
        return;
    }
    forma.GridPagos->setFocus();
    ui::RunModal(forma);
}
