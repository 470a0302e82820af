#include "pos/sale/CvnBuscaVentasPendientes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnNoDisponible.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Command.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"

TServiciosBuscaVentasPendientes ServiciosBuscaVentasPendientes;
[[maybe_unused]] const bool kServiciosBuscaVentasPendientes =
    RegistraServicios<ServiciosBuscaVentasPendientes>();

namespace {

QString Prefijo()
{
    return data::dialect::DatePrefix(TipoBase());
}

data::Query& Pendientes()
{
    return *DMVenta->DataVentasPendientes;
}

bool AbrePendientes(const QString& sql, QString& error)
{
    data::Query& q = Pendientes();
    q.Close();
    q.SetConnection(DMComun->Conexion0());
    return DMComun->AbreConsulta(false, false, q, sql, error);
}

} // namespace

TFrmBuscaVentasPendientes::TFrmBuscaVentasPendientes(QWidget* owner)
    : QDialog(owner ? owner : ui::Parent())
{
    setObjectName(QStringLiteral("FrmBuscaVentasPendientes"));
    setWindowTitle(QStringLiteral("Búsqueda de Ventas Pendientes"));
    lblBuscar = new QLabel(QStringLiteral("Buscar"), this);
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    edtBuscar = new QLineEdit(this);
    edtBuscar->setObjectName(QStringLiteral("edtBuscar"));
    edtBuscar->setMaxLength(6);
    BtnAceptar = new QPushButton(QStringLiteral("&Selecciona"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    GridPendientes = new QTableView(this);
    GridPendientes->setObjectName(QStringLiteral("GridPendientes"));
    GridPendientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPendientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    DSVentasPendientes = new data::DataSetModel(&Pendientes(), this);
    DSVentasPendientes->AddColumn(QStringLiteral("cajero"), QStringLiteral("Cajero"), 8);
    DSVentasPendientes->AddColumn(QStringLiteral("NombreCajero"), QStringLiteral("Nombre"), 30);
    DSVentasPendientes->AddColumn(QStringLiteral("fecha_hora"), QStringLiteral("Fecha Hora"), 20,
                                  QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    DSVentasPendientes->AddColumn(QStringLiteral("TotalVenta"), QStringLiteral("Total Venta"), 14,
                                  gFormatoMoneda);
    DSVentasPendientes->SetReadOnly(true);
    DSVentasPendientes->AttachView(GridPendientes);
    // the search column (the cashier, the only one) has the yellow title
    GridPendientes->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section:first { background-color: yellow; }"));

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(lblBuscar);
    arriba->addWidget(edtBuscar, 1);
    arriba->addWidget(BtnAceptar);
    arriba->addWidget(BtnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(GridPendientes, 1);
    todo->addWidget(StatusBar1);
    resize(560, 360);

    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtBuscar, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString mayusculas = t.toUpper();
        if (mayusculas != t)
            edtBuscar->setText(mayusculas);
        if (!GridPendientes->hasFocus())
            Busca(mayusculas);
    });
    connect(GridPendientes, &QTableView::doubleClicked, this, [this] { accept(); });
    connect(GridPendientes->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmBuscaVentasPendientes::CambiaOrden);
    edtBuscar->installEventFilter(this);
    GridPendientes->installEventFilter(this);
}

void TFrmBuscaVentasPendientes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    direccion_ = QStringLiteral(" ASC");
    lblBuscar->setText(QStringLiteral("Buscar por cajero"));
    QString error;
    AbrePendientes(Prefijo() + " select * from ventas_pendientes where" +
                       " id_caja=" + data::QuoteAsText(int(gCaja)) +
                       " order by id_caja,cajero,fecha_hora",
                   error);
    edtBuscar->clear();
    edtBuscar->setFocus(Qt::OtherFocusReason);
}

void TFrmBuscaVentasPendientes::Busca(const QString& texto)
{
    QString error;
    if (!AbrePendientes(Prefijo() + " select * from ventas_pendientes where " +
                            " id_caja=" + data::QuoteAsText(int(gCaja)) +
                            " and cajero like " + data::Quote("%" + texto.trimmed() + "%") +
                            " order by cajero",
                        error))
        MuestraAviso(false, false, error);
}

void TFrmBuscaVentasPendientes::CambiaOrden(int)
{
    direccion_ = direccion_ == QLatin1String(" ASC") ? QStringLiteral(" DESC")
                                                      : QStringLiteral(" ASC");
    Pendientes().SetSort(QStringLiteral("cajero") + direccion_);
    lblBuscar->setText(QStringLiteral("Buscar por cajero"));
}

QString TFrmBuscaVentasPendientes::RevisaSeleccion()
{
    const data::Query& q = Pendientes();
    const QString cajero =
        q.Active() && !q.IsEmpty() ? q.FieldByName("cajero").AsString().trimmed() : QString();
    edtBuscar->setText(cajero);
    if (cajero.isEmpty())
        return "Venta Pendiente " + cajero + " no existente";
    if (cajero != DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed())
        return "El cajero " + cajero + " no esta asignado a la venta";
    return QString();
}

void TFrmBuscaVentasPendientes::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        const QString mensaje = RevisaSeleccion();
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, false, mensaje);
            edtBuscar->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QDialog::done(resultado);
}

bool TFrmBuscaVentasPendientes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == GridPendientes)
        StatusBar1->showMessage(QStringLiteral("  Esc Salir "));
    else if (evento->type() == QEvent::FocusOut)
        StatusBar1->clearMessage();
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (objeto == edtBuscar) {
        switch (tecla->key()) {
        case Qt::Key_Down:
        case Qt::Key_Tab:
            GridPendientes->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default: break;
        }
    } else if (objeto == GridPendientes) {
        switch (tecla->key()) {
        case Qt::Key_Escape:
            edtBuscar->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Down:
            // nothing below the last row
            if (Pendientes().RecNo() >= Pendientes().RecordCount())
                return true;
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool BuscaVentaPendiente(QString& codigoOperacion, QString& llave)
{
    codigoOperacion.clear();
    llave.clear();
    if (ServiciosBuscaVentasPendientes.BuscaVentaPendiente)
        return ServiciosBuscaVentasPendientes.BuscaVentaPendiente(codigoOperacion, llave);
    TFrmBuscaVentasPendientes forma;
    forma.setWindowTitle("Busqueda de Ventas Pendientes en caja " + QString::number(gCaja));
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    const data::Query& q = Pendientes();
    codigoOperacion = q.FieldByName("CodigoOperacion").AsString();
    llave = gDirectorioTrabajo + q.FieldByName("fecha_hora").AsDateTime().toString("yyyyMMddhhmmss") +
            q.FieldByName("cajero").AsString().trimmed();
    return true;
}

bool BorraVentaPendiente(int caja, const QString& cajero, const QDateTime& fechaHora,
                         QString& mensaje)
{
    if (ServiciosBuscaVentasPendientes.BorraVentaPendiente)
        return ServiciosBuscaVentasPendientes.BorraVentaPendiente(caja, cajero, fechaHora, mensaje);
    data::Command& comando = *DMComun->ADOCommand;
    comando.SetConnection(DMComun->Conexion0());
    if (comando.Execute(Prefijo() + "delete from ventas_pendientes where " +
                        " id_caja=" + data::QuoteAsText(caja) +
                        " and cajero=" + data::Quote(cajero.trimmed()) +
                        " and fecha_hora=" + data::Quote(fechaHora)))
        return true;
    mensaje = comando.LastError();
    if (mensaje.isEmpty())
        mensaje = "Sin conexión a la base de datos";
    return false;
}
