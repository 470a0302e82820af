#include "backoffice/catalogs/CvnCatClientesMonedero.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"

namespace {

constexpr int kFuncionModifica = 553;

QString SucursalMatriz()
{
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()
               ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString()
               : QString();
}

} // namespace

TfrmCatClientesMonedero::TfrmCatClientesMonedero(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatClientesMonedero");
    setWindowTitle(QStringLiteral("Catálogo de Monederos de Clientes"));
    Describe({.tabla = QStringLiteral("clientes_monedero"),
              .llave = {QStringLiteral("id_tarjeta")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Id.Monedero"),
              .busqueda = QStringLiteral("Monederos de Clientes"),
              .llaveFijaEnRejilla = true});

    dbeTarjeta = EditMayusculas("dbeTarjeta", "id_tarjeta", 20);
    dbeCliente = EditTexto("dbeCliente", "num_cliente");
    dbeCliente->setMaxLength(9);
    dbeSucursal = EditMayusculas("dbeSucursal", "sucursal", 3);
    dbeNombre = EditMayusculas("dbeNombre", "nombre", 60);
    dbeEmail = EditTexto("dbeEmail", "email");
    dbeEmail->setMaxLength(180);
    AgregaRenglon(QStringLiteral("Numero Tarjeta Monedero:"), dbeTarjeta);
    AgregaRenglon(QStringLiteral("Código Cliente:"), dbeCliente);
    AgregaRenglon(QStringLiteral("Sucursal Cliente:"), dbeSucursal);
    AgregaRenglon(QStringLiteral("Nombre:"), dbeNombre);
    AgregaRenglon(QStringLiteral("Correo electrónico:"), dbeEmail);
    // leaving the customer (or saving without leaving it) takes the
    // customer's data when it is found in the branch shown
    RevisaAlSalir(dbeCliente, [this] {
        TomaDatosCliente();
        return true;
    });

    ConsultaF2(dbeTarjeta, [this] {
        QString codigo = dbeTarjeta->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Monederos de Clientes"),
                      QStringLiteral("clientes_monedero"), codigo, descripcion);
    });
    ConsultaF2(dbeCliente, [this] {
        QString codigo = dbeCliente->text(), descripcion;
        if (!BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(),
                           QStringLiteral("Clientes"), QStringLiteral("clientes"), codigo,
                           descripcion) ||
            !Editando())
            return;
        data::Query& d = *Datos();
        d.FieldByName("num_cliente").SetAsInteger(codigo.trimmed().toInt());
        d.FieldByName("nombre").SetAsString(files::UpperInCodePage(descripcion.trimmed()));
        Ligas()->Refresh();
        TomaDatosCliente();
    });
    ConsultaF2(dbeSucursal, [this] {
        QString codigo = dbeSucursal->text(), descripcion;
        if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"),
                           QStringLiteral("sucursales"), codigo, descripcion) ||
            !Editando())
            return;
        Datos()->FieldByName("sucursal").SetAsString(codigo.trimmed());
        Ligas()->Refresh();
    });

    rango = CreaRango(QStringLiteral("Todas los Monederos"), QStringLiteral("Cliente Inicial:"),
                      QStringLiteral("Cliente Final:"), QStringLiteral("Monedero"));
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaRangoTarjetas();
    });
    connect(rango.todos, &QCheckBox::clicked, this, [this] { LlenaRangoTarjetas(); });
    Revisiones = {
        Regla([this](QString& mensaje, QWidget*& control) { return RevisaCliente(mensaje, control); }),
        Requerido("nombre", dbeNombre, QStringLiteral("Debe registrar el Nombre del cliente.")),
    };
    Inicia(DMCorvanta->qryClientesMonedero.get());
    LlenaRangoTarjetas();
}

bool TfrmCatClientesMonedero::Editando() const
{
    const data::Query& d = *Datos();
    return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}

void TfrmCatClientesMonedero::LlenaRangoTarjetas()
{
    // the card itself is the key: the range is bound and compared as text,
    // in the order of the listing
    QList<QPair<QString, QVariant>> items;
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              QStringLiteral("SELECT id_tarjeta, nombre FROM clientes_monedero ORDER BY id_tarjeta"),
                              error))
        for (q.First(); !q.Eof(); q.Next()) {
            const QString tarjeta = q.FieldByName("id_tarjeta").AsString().trimmed();
            items.append({tarjeta + "  " + q.FieldByName("nombre").AsString().trimmed(), tarjeta});
        }
    q.Close();
    LlenaRango(rango, items);
}

void TfrmCatClientesMonedero::TomaDatosCliente()
{
    if (!Editando())
        return;
    data::Query& d = *Datos();
    const int cliente = d.FieldByName("num_cliente").AsInteger();
    if (!DMComun->LocalizaCliente(cliente, d.FieldByName("sucursal").AsString().trimmed()))
        return;
    data::Query& c = *DMComun->DataClientes;
    d.FieldByName("sucursal").SetAsString(c.FieldByName("sucursal").AsString().trimmed());
    // whole: a name or e-mail longer than its column is named at the save
    d.FieldByName("nombre").SetAsString(files::UpperInCodePage(c.FieldByName("nombre").AsString().trimmed()));
    d.FieldByName("email").SetAsString(c.FieldByName("email").AsString().trimmed());
    Ligas()->Refresh();
}

bool TfrmCatClientesMonedero::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo && Estado == QLatin1String("ALTA")) {
        Datos()->FieldByName("sucursal").SetAsString(gSucursal);
        Ligas()->Refresh();
        dbeTarjeta->setEnabled(true);
        dbeTarjeta->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        dbeTarjeta->setEnabled(false);
        dbeCliente->setFocus();
    }
    return true;
}

bool TfrmCatClientesMonedero::RevisaCliente(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    // An empty branch is this branch's before the customer is looked up in
    // it; otherwise the customer check would refuse every empty branch.
    if (d.FieldByName("sucursal").AsString().trimmed().isEmpty()) {
        d.FieldByName("sucursal").SetAsString(gSucursal);
        Ligas()->Refresh();
    }
    const QString sucursal = d.FieldByName("sucursal").AsString().trimmed();
    const int cliente = d.FieldByName("num_cliente").AsInteger();
    if (cliente <= 0 || !DMCorvanta->ExisteCliente(cliente, sucursal)) {
        mensaje = "Codigo de cliente: " + QString::number(cliente) + "  Sucursal: " + sucursal +
                  " no existente";
        d.FieldByName("num_cliente").SetAsVariant(QVariant());
        d.FieldByName("nombre").SetAsString(QString());
        Ligas()->Refresh();
        control = dbeCliente;
        return false;
    }
    return true;
}

bool TfrmCatClientesMonedero::Valida(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    const QString sucursal = d.FieldByName("sucursal").AsString().trimmed();
    if (!DMCorvanta->ExisteSucursal(sucursal)) {
        mensaje = "Sucursal: " + sucursal + " no existente.";
        d.FieldByName("sucursal").SetAsString(gSucursal);
        Ligas()->Refresh();
        control = dbeSucursal;
        return false;
    }
    return true;
}

// A deletion moves the data set off the card: keep it for the change log.
void TfrmCatClientesMonedero::EscribeControlesNoLigados()
{
    tarjeta_ = Datos()->FieldByName("id_tarjeta").AsString().trimmed();
}

// After the row, inside the save's transaction: a save that fails leaves no
// change-log row behind, and browsing (no state) writes none.
bool TfrmCatClientesMonedero::DespuesDelRenglon(data::Connection&, QString&)
{
    QString accion;
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"))
        accion = QStringLiteral("A");
    else if (Estado == QLatin1String("BAJA"))
        accion = QStringLiteral("B");
    if (!accion.isEmpty())
        DMComun->RegistraModificacion(QStringLiteral("mone"), tarjeta_, QString(), accion,
                                      SucursalMatriz());
    return true;
}

void TfrmCatClientesMonedero::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    const bool abierta = AbreDatosDelRango(q, rango, QStringLiteral("c"));
    if (!abierta) {
        q.Close();
        return;
    }
    report::Report r;
    r.title = QStringLiteral("Catálogo de Monederos Clientes");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Cliente inicial: " + rango.TextoInicial().trimmed(),
                       "Cliente final  : " + rango.TextoFinal().trimmed()});
    AgregaColumnasReporte(r,
                          {{"Numero Tarjeta", "id_tarjeta", 0, 130},
                           {"Cliente", "num_cliente", 136, 60, true},
                           {"Suc.", "sucursal", 204, 30},
                           {"Nombre", "nombre", 240, 300},
                           {"Correo Electronico", "email", 546, 220}},
                          18);
    ImprimeReporte(r, q);
    q.Close();
}
