#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "platform/files/Capitals.h"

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
#include "core/search/CvnRejillaBusqueda.h"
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

namespace {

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
    : TFrmBusquedaBase(owner ? owner : ui::Parent())
{
    setObjectName(QStringLiteral("FrmBuscaVentasPendientes"));
    setWindowTitle(QStringLiteral("Búsqueda de Ventas Pendientes"));
    // one search column: no F2 help; the grid's help as this picker writes it
    AyudaCaja = nullptr;
    AyudaRejilla = "  Esc Salir ";
    QHBoxLayout* arriba = AgregaFilaBusqueda(QStringLiteral("Buscar"), 6);
    BtnAceptar = new QPushButton(QStringLiteral("&Selecciona"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    arriba->addWidget(BtnAceptar);
    arriba->addWidget(BtnCancelar);
    GridPendientes = AgregaRejilla("GridPendientes", true);
    AgregaBarraEstado();

    auto* modelo = new TModeloRejillaBusqueda(&Pendientes(), this);
    DSVentasPendientes = modelo;
    DSVentasPendientes->AddColumn(QStringLiteral("cajero"), QStringLiteral("Cajero"), 8);
    DSVentasPendientes->AddColumn(QStringLiteral("NombreCajero"), QStringLiteral("Nombre"), 30);
    DSVentasPendientes->AddColumn(QStringLiteral("fecha_hora"), QStringLiteral("Fecha Hora"), 20,
                                  QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    DSVentasPendientes->AddColumn(QStringLiteral("TotalVenta"), QStringLiteral("Total Venta"), 14,
                                  gFormatoMoneda);
    DSVentasPendientes->SetReadOnly(true);
    UsaModelo(modelo);
    // the search column (the cashier) has the yellow title, the others none
    PintaTitulos(0);
    // the cashier's name takes the room the other columns leave: at the
    // till's 1024 wide screen a name of 60 letters is read whole
    GridPendientes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    resize(820, 360);

    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtBuscar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!GridPendientes->hasFocus())
            Busca(files::UpperInCodePage(t));
    });
}

void TFrmBuscaVentasPendientes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Direccion = QStringLiteral(" ASC");
    lblBuscar->setText(QStringLiteral("Buscar por Cajero"));
    QString error;
    AbrePendientes(data::dialect::DatePrefix(TipoBase()) + " select * from ventas_pendientes where" +
                       " id_caja=" + data::QuoteAsText(int(gCaja)) +
                       " order by id_caja,cajero,fecha_hora",
                   error);
    edtBuscar->clear();
    edtBuscar->setFocus(Qt::OtherFocusReason);
}

void TFrmBuscaVentasPendientes::Busca(const QString& texto)
{
    QString error;
    if (!AbrePendientes(data::dialect::DatePrefix(TipoBase()) + " select * from ventas_pendientes where " +
                            " id_caja=" + data::QuoteAsText(int(gCaja)) +
                            " and cajero like " + data::Quote("%" + texto.trimmed() + "%") +
                            " order by cajero",
                        error))
        MuestraAviso(false, false, error);
}

void TFrmBuscaVentasPendientes::TituloClick(int)
{
    InvierteDireccion();
    Pendientes().SetSort(QStringLiteral("cajero") + Direccion);
    lblBuscar->setText(QStringLiteral("Buscar por Cajero"));
}

QString TFrmBuscaVentasPendientes::RevisaSeleccion()
{
    const data::Query& q = Pendientes();
    const QString cajero =
        q.Active() && !q.IsEmpty() ? q.FieldByName("cajero").AsString().trimmed() : QString();
    // a refusal leaves the search as it was typed (setText would not filter
    // again: only an edit does), the chosen row's cashier goes in otherwise
    if (cajero.isEmpty())
        return "Venta Pendiente " + edtBuscar->text().trimmed() + " no existente";
    if (cajero != DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed())
        return "El cajero " + cajero + " no esta asignado a la venta";
    edtBuscar->setText(cajero);
    return QString();
}

void TFrmBuscaVentasPendientes::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        const QString mensaje = RevisaSeleccion();
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, false, mensaje);
            edtBuscar->setFocus(Qt::OtherFocusReason);
            edtBuscar->selectAll();
            return;
        }
    }
    TFrmBusquedaBase::done(resultado);
}

bool TFrmBuscaVentasPendientes::TeclaBuscar(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        GridPendientes->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        // Enter is the default button's
        return false;
    }
}

bool TFrmBuscaVentasPendientes::TeclaRejilla(QKeyEvent* k)
{
    // nothing below the last row
    if (k->key() == Qt::Key_Down && Pendientes().RecNo() >= Pendientes().RecordCount())
        return true;
    return TFrmBusquedaBase::TeclaRejilla(k);
}

bool BuscaVentaPendiente(QString& codigoOperacion, QString& llave)
{
    codigoOperacion.clear();
    llave.clear();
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
    data::Command& comando = *DMComun->ADOCommand;
    comando.SetConnection(DMComun->Conexion0());
    if (comando.Execute(data::dialect::DatePrefix(TipoBase()) + "delete from ventas_pendientes where " +
                        " id_caja=" + data::QuoteAsText(caja) +
                        " and cajero=" + data::Quote(cajero.trimmed()) +
                        " and fecha_hora=" + data::Quote(fechaHora)))
        return true;
    mensaje = comando.LastError();
    if (mensaje.isEmpty())
        mensaje = "Sin conexión a la base de datos";
    return false;
}
