// Transfer of stock between two attribute rows of the shown article at this
// branch: "Selecciona origen" remembers a row, "Transfiere" moves a quantity
// of it into the current row (in pieces through the two pack factors).
#include "backoffice/articles/CvnCatArticulo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <cmath>

#include "backoffice/articles/CvnConsultaSatelite.h"
#include "backoffice/articles/CvnTransfiereAtributos.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "backoffice/base/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaMovimientos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPideCantidad.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"

void TfrmCatArticulo::CreaTransferencia()
{
    PopupMenuTransfiere = new QMenu(this);
    PopupMenuTransfiere->setObjectName("PopupMenuTransfiere");
    mnuSeleccionaorigen = PopupMenuTransfiere->addAction(QStringLiteral("Selecciona origen"));
    mnuSeleccionaorigen->setObjectName("mnuSeleccionaorigen");
    mnuTransfiere = PopupMenuTransfiere->addAction(QStringLiteral("Transfiere"));
    mnuTransfiere->setObjectName("mnuTransfiere");
    connect(mnuSeleccionaorigen, &QAction::triggered, this, [this] { mnuSeleccionaorigenClick(); });
    connect(mnuTransfiere, &QAction::triggered, this, [this] { mnuTransfiereClick(); });
    // the origin's "Sucursal" cell in aqua while it is remembered
    dbgAtributo1->ColorCelda = [this](int fila, int columna) {
        const data::DataSet& d = *qryAtr1;
        const OrigenTransferencia& o = OrigenTransfiere;
        const data::Field* a1 = d.FindField(QStringLiteral("cod_atributo1"));
        const data::Field* a2 = d.FindField(QStringLiteral("cod_atributo2"));
        const data::Field* sucursal = d.FindField(QStringLiteral("sucursal"));
        const auto* modelo = qobject_cast<const data::DataSetModel*>(dbgAtributo1->model());
        if ((o.atributo1.isEmpty() && o.atributo2.isEmpty()) || !a1 || !a2 || !sucursal || !modelo ||
            modelo->FieldIndex(columna) != sucursal->Index())
            return QColor();
        return d.RowValue(fila, a1->Index()).toString().trimmed() == o.atributo1 &&
                       d.RowValue(fila, a2->Index()).toString().trimmed() == o.atributo2
                   ? QColor(Qt::cyan)
                   : QColor();
    };
    dbgAtributo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgAtributo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuTransfierePopup(p); });
}

bool TfrmCatArticulo::PopupMenuTransfierePopup(const QPoint& donde)
{
    const bool captura = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    if (!captura || pagAtributo->currentIndex() != 0 ||
        (cmbAtributo1->currentIndex() <= 0 && cmbAtributo2->currentIndex() <= 0))
        return false;
    PopupMenuTransfiere->popup(dbgAtributo1->viewport()->mapToGlobal(donde));
    return true;
}

void TfrmCatArticulo::mnuSeleccionaorigenClick()
{
    if (pagAtributo->currentIndex() != 0 || !qryAtr1->Active() || qryAtr1->IsEmpty())
        return;
    const data::DataSet& d = *qryAtr1;
    OrigenTransfiere.atributo1 = d.FieldByName("cod_atributo1").AsString().trimmed();
    OrigenTransfiere.atributo2 = d.FieldByName("cod_atributo2").AsString().trimmed();
    OrigenTransfiere.existencia = d.FieldByName("existencia").AsFloat();
    OrigenTransfiere.factor = qint16(d.FieldByName("piezas_por_empaque").AsInteger());
    dbgAtributo1->viewport()->update();
}

void TfrmCatArticulo::mnuTransfiereClick()
{
    TDMComun& dm = *DMComun;
    dm.CargaGenerales();
    const QString entrada = dm.DataGenerales->FieldByName("op_entrada_transferencia").AsString().trimmed();
    const QString salida = dm.DataGenerales->FieldByName("op_salida_transferencia").AsString().trimmed();
    if (entrada.isEmpty() || salida.isEmpty()) {
        MuestraAviso(false, false,
                     QString::fromUtf8("Operaciones indefinidas para efectuar transferencias en catálogo de generales"));
        return;
    }
    QString operacion, descripcion, tipo;
    if (!LeeTipoMovimiento(true, entrada, operacion, descripcion, tipo) ||
        !LeeTipoMovimiento(true, salida, operacion, descripcion, tipo))
        return;
    OrigenTransferencia& o = OrigenTransfiere;
    if (o.atributo1.isEmpty() && o.atributo2.isEmpty()) {
        MuestraAviso(false, false, "Seleccione primero el atributo desde el cual desea transferir existencia");
        return;
    }
    if (!qryAtr1->Active() || qryAtr1->IsEmpty())
        return;
    const data::DataSet& d = *qryAtr1;
    const QString d1 = d.FieldByName("cod_atributo1").AsString().trimmed();
    const QString d2 = d.FieldByName("cod_atributo2").AsString().trimmed();
    const qint16 factorDestino = qint16(d.FieldByName("piezas_por_empaque").AsInteger());
    // whatever happens next, a new transfer needs "Selecciona origen" again
    const auto reinicia = [&o] {
        o.existencia = 0;
        o.factor = 1;
    };
    if ((o.atributo1 + o.atributo2).trimmed() == (d1 + d2).trimmed()) {
        MuestraAviso(false, false, "El atributo origen y el atributo destino deben ser diferentes");
        return;
    }
    if (!(o.existencia > 0)) {
        MuestraAviso(false, false, "El atributo origen " + o.atributo1 + " " + o.atributo2 + " no tiene existencia");
        return;
    }
    const bool bascula = Datos()->FieldByName("usa_bascula").AsString().trimmed() == QLatin1String("S");
    double cantidad = 0;
    if (!PideCantidad("Transferencia desde " + o.atributo1 + " " + o.atributo2 + " hacia " + d1 + " " + d2,
                      QStringLiteral("Cantidad ?"), bascula ? gFormatoCantidad : gFormatoEntero, cantidad,
                      o.existencia, 0))
        return;
    const double piezas = o.factor * cantidad;
    // a row without a pack factor (0, or one stored below 0) holds no whole
    // number of packs: it would move nothing, or move the stock backwards
    if (o.factor <= 0 || factorDestino <= 0 || qint64(std::trunc(piezas)) % qint64(factorDestino) != 0) {
        MuestraAviso(false, false, "No se permite transferir esa cantidad");
        return;
    }
    if (TieneDerecho(gUsuario, 409)) {
        ActualizaPanelUsuario();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TTransferenciaAtributos t;
        t.sucursal = gSucursal.trimmed();
        t.articulo = CodigoArticulo().trimmed();
        t.origen1 = o.atributo1;
        t.origen2 = o.atributo2;
        t.destino1 = d1;
        t.destino2 = d2;
        t.cantidadOrigen = piezas / o.factor;
        t.cantidadDestino = piezas / factorDestino;
        t.fechaHora = AhoraReloj();
        t.caja = gCaja;
        t.usuario = gUsuario;
        t.tipoSalida = salida;
        t.tipoEntrada = entrada;
        QString error;
        const bool ok = TransfiereAtributos(*dm.Conexion0(), t, OpcionesMovimiento(), error);
        QApplication::restoreOverrideCursor();
        if (!ok)
            MuestraAviso(false, false, error);
        else
            MuestraAtributos(t.articulo);
    }
    reinicia();
}
