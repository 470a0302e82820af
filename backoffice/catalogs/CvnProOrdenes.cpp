#include "backoffice/catalogs/CvnProOrdenes.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnEstatusOrden.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

constexpr int kFuncionModifica = 235;

} // namespace

const QStringList& ItemsEstatusOrden()
{
    static const QStringList items = {
        QStringLiteral("R  RECIBIDA"),          QStringLiteral("T  TERMINADA"),
        QStringLiteral("D  DIRECTA TERMINADA"), QStringLiteral("I    DIRECTA NO TERMINADA"),
        QStringLiteral("C  CANCELADA"),         QStringLiteral("E  ENTREGADA")};
    return items;
}

TfrmProOrdenes::TfrmProOrdenes(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmProOrdenes");
    setWindowTitle(QStringLiteral("Ordenes"));
    Describe({.tabla = QStringLiteral("ordenes_servicio"),
              .llave = {QStringLiteral("numero_orden"), QStringLiteral("id_orden")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Numero orden"),
              // orders are taken at the tills and never deleted here
              .soloCambios = true});

    // A panel of labelled boxes bound to the record.
    auto panel = [this](const char* nombre, const QString& titulo) {
        auto* g = new QGroupBox(titulo, PnlCat);
        g->setObjectName(QLatin1String(nombre));
        new QGridLayout(g);
        return g;
    };
    // Tab and Enter follow the rows as they read, across the three panels
    QWidget* previo = nullptr;
    auto renglon = [this, &previo](QWidget* p, const QString& etiqueta, QWidget* control,
                                   QWidget* extra = nullptr) {
        auto* capa = static_cast<QGridLayout*>(p->layout());
        const int fila = capa->rowCount();
        capa->addWidget(new QLabel(etiqueta), fila, 0);
        capa->addWidget(control, fila, 1);
        if (extra)
            capa->addWidget(extra, fila, 2);
        if (control->focusPolicy() & Qt::TabFocus) {
            if (previo)
                setTabOrder(previo, control);
            previo = control;
        }
    };
    // a date and its time shown whole ("15/12/2026 10:30:00")
    auto fecha = [](QLineEdit* caja) {
        AnchoParaCaracteres(caja, 19);
        return caja;
    };
    auto etiqueta = [](const char* nombre) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(nombre));
        return l;
    };

    pnlNoModifica1 = panel("pnlNoModifica1", QString());
    dbeClave = EditMayusculas("dbeClave", "numero_orden", 10);
    lblCliente = etiqueta("lblCliente");
    lblCajeroRecibe = etiqueta("lblCajeroRecibe");
    lblCajeroEntrega = etiqueta("lblCajeroEntrega");
    lblUsuarioModifica = etiqueta("lblUsuarioModifica");
    renglon(pnlNoModifica1, QStringLiteral("No. Orden:"), dbeClave);
    renglon(pnlNoModifica1, QStringLiteral("Id. Orden:"), EditTexto("dbeIdOrden", "id_orden"));
    renglon(pnlNoModifica1, QStringLiteral("No. Alterno:"), EditMayusculas("dbeAlterno", "numero_alterno", 10));
    renglon(pnlNoModifica1, QStringLiteral("Cliente:"), EditTexto("dbeCliente", "num_cliente"), lblCliente);
    renglon(pnlNoModifica1, QStringLiteral("Recepción"), new QWidget);
    renglon(pnlNoModifica1, QStringLiteral("Fecha:"), fecha(EditTexto("dbeFechaRecibe", "fecha_hora_recibe")));
    renglon(pnlNoModifica1, QStringLiteral("Folio:"), EditTexto("dbeFolioRecibe", "folio_venta_recibe"));
    renglon(pnlNoModifica1, QStringLiteral("Cajero:"), lblCajeroRecibe);
    renglon(pnlNoModifica1, QStringLiteral("Anticipo:"), EditTexto("dbeAnticipo", "anticipo_recibe"));
    renglon(pnlNoModifica1, QStringLiteral("Caja:"), EditTexto("dbeCajaRecibe", "caja_recibe"));
    renglon(pnlNoModifica1, QStringLiteral("Movimiento:"), EditMayusculas("dbeOperaRecibe", "opera_recibe", 4));
    renglon(pnlNoModifica1, QStringLiteral("Entrega"), new QWidget);
    renglon(pnlNoModifica1, QStringLiteral("Fecha:"), fecha(EditTexto("dbeFechaEntrega", "fecha_hora_entrega")));
    renglon(pnlNoModifica1, QStringLiteral("Folio:"), EditTexto("dbeFolioEntrega", "folio_venta_entrega"));
    renglon(pnlNoModifica1, QStringLiteral("Cajero:"), lblCajeroEntrega);
    renglon(pnlNoModifica1, QStringLiteral("Caja:"), EditTexto("dbeCajaEntrega", "caja_entrega"));
    renglon(pnlNoModifica1, QStringLiteral("Movimiento:"), EditMayusculas("dbeOperaEntrega", "opera_entrega", 4));
    renglon(pnlNoModifica1, QStringLiteral("Finalización de la venta"), new QWidget);
    renglon(pnlNoModifica1, QStringLiteral("Descuento:"), EditTexto("dbeDescuentoFin", "descuento_fin_venta"));
    renglon(pnlNoModifica1, QStringLiteral("Bonificación:"), EditTexto("dbeBonificaFin", "bonifica_fin_venta"));
    renglon(pnlNoModifica1, QStringLiteral("Modificó:"), new QWidget);
    renglon(pnlNoModifica1, QStringLiteral("Usuario:"), lblUsuarioModifica);
    renglon(pnlNoModifica1, QStringLiteral("Fecha:"), fecha(EditTexto("dbeFechaModifica", "fecha_hora_modifica")));

    pnlModifica = panel("pnlModifica", QString());
    cmbEstatusOrden = ListaPrefijo("cmbEstatusOrden", ItemsEstatusOrden());
    renglon(pnlModifica, QStringLiteral("Cantidad:"), EditTexto("dbeCantidad", "cantidad_articulos"));
    renglon(pnlModifica, QStringLiteral("Estatus orden:"), cmbEstatusOrden);

    pnlNoModifica2 = panel("pnlNoModifica2", QString());
    renglon(pnlNoModifica2, QStringLiteral("Artículo:"), EditMayusculas("dbeArticulo", "cod_articulo", 20));
    renglon(pnlNoModifica2, QStringLiteral("Observaciones:"), EditTexto("dbeObservaciones", "observaciones"));
    renglon(pnlNoModifica2, QStringLiteral("No. recibo:"), EditTexto("dbeRecibo", "numero_recibo"));
    renglon(pnlNoModifica2, QStringLiteral("Precio:"), EditTexto("dbePrecio", "precio"));
    renglon(pnlNoModifica2, QStringLiteral("Total:"), EditTexto("dbeTotal", "total"));
    renglon(pnlNoModifica2, QStringLiteral("Descuento1:"), EditTexto("dbeDescuento1", "descuento"));
    renglon(pnlNoModifica2, QStringLiteral("Bonificación:"), EditTexto("dbeBonificacion", "bonificacion"));
    renglon(pnlNoModifica2, QStringLiteral("Descuento2:"), EditTexto("dbeDescuento2", "descuento2"));

    AgregaRenglon(QString(), pnlNoModifica1);
    AgregaRenglon(QString(), pnlModifica);
    AgregaRenglon(QString(), pnlNoModifica2);

    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), segundo;
        if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Ordenes Servicio"),
                           QStringLiteral("ordenes_servicio"), codigo, segundo))
            return;
        data::Query& d = *Datos();
        d.FieldByName("numero_orden").SetAsString(codigo);
        d.FieldByName("id_orden").SetAsString(segundo);
        Ligas()->Refresh();
    });
    connect(dbeClave, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            RefrescaRegistro();
    });

    rango = CreaRango(QStringLiteral("Todas las ordenes"), QStringLiteral("Orden Inicial:"),
                      QStringLiteral("Orden Final:"), QStringLiteral("Orden"));
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaRangoOrdenes();
    });
    Inicia(DMCorvanta->qryOrdenes.get());
    LlenaRangoOrdenes();
    HabilitaPaneles();
    RefrescaRegistro();
}

void TfrmProOrdenes::LlenaRangoOrdenes()
{
    QList<QPair<QString, QVariant>> items;
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              QStringLiteral("SELECT DISTINCT numero_orden FROM ordenes_servicio"
                                             " ORDER BY numero_orden"),
                              error))
        for (q.First(); !q.Eof(); q.Next()) {
            const int n = q.FieldByName("numero_orden").AsInteger();
            items.append({QString::number(n), n});
        }
    q.Close();
    LlenaRango(rango, items);
}

void TfrmProOrdenes::RefrescaRegistro()
{
    data::Query& d = *Datos();
    if (!d.Active() || d.IsEmpty()) {
        cmbEstatusOrden->setCurrentIndex(-1);
        for (QLabel* l : {lblCliente, lblCajeroRecibe, lblCajeroEntrega, lblUsuarioModifica})
            l->clear();
        return;
    }
    const QString estatus = d.FieldByName("estatus_orden").AsString().trimmed();
    int indice = -1;
    for (int i = 0; i < cmbEstatusOrden->count() && !estatus.isEmpty(); ++i)
        if (cmbEstatusOrden->itemText(i).at(0) == estatus.at(0))
            indice = i;
    cmbEstatusOrden->setCurrentIndex(indice);
    QString nombre;
    DMCorvanta->BuscaNombreUsuario(d.FieldByName("quien_modifica").AsString().trimmed(), nombre);
    lblUsuarioModifica->setText(nombre);
    DMCorvanta->NombreCliente(d.FieldByName("num_cliente").AsString().trimmed(),
                              d.FieldByName("suc_cliente").AsString().trimmed(), nombre);
    lblCliente->setText(nombre);
    DMCorvanta->BuscaNombreUsuario(d.FieldByName("cajero_recibe").AsString().trimmed(), nombre);
    lblCajeroRecibe->setText(nombre);
    DMCorvanta->BuscaNombreUsuario(d.FieldByName("cajero_entrega").AsString().trimmed(), nombre);
    lblCajeroEntrega->setText(nombre);
}

void TfrmProOrdenes::HabilitaPaneles()
{
    Accion(QStringLiteral("Nuevo"))->setEnabled(false);
    Accion(QStringLiteral("Borrar"))->setEnabled(false);
    const bool buscando = Estado == QLatin1String("BUSCANDO");
    const bool cambiando = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    pnlNoModifica1->setEnabled(buscando);
    pnlNoModifica2->setEnabled(buscando);
    pnlModifica->setEnabled(buscando || cambiando);
}

void TfrmProOrdenes::showEvent(QShowEvent* event)
{
    TFrmCatalogo::showEvent(event);
    HabilitaPaneles();
    RefrescaRegistro();
}

void TfrmProOrdenes::MuestraRegistro()
{
    HabilitaPaneles();
    RefrescaRegistro();
}

bool TfrmProOrdenes::DespuesDeIniciar(Operacion op)
{
    HabilitaPaneles();
    if (op == Operacion::Editar)
        cmbEstatusOrden->setFocus();
    else if (op == Operacion::Buscar) {
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    }
    return true;
}

void TfrmProOrdenes::EscribeControlesNoLigados()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    data::Query& d = *Datos();
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        d.Edit();
    const QString elegido = cmbEstatusOrden->currentText().section(QLatin1Char(' '), 0, 0);
    if (!elegido.isEmpty() && elegido != d.FieldByName("estatus_orden").AsString().trimmed())
        d.FieldByName("estatus_orden").SetAsString(elegido);
    FuncionAuditoria = kFuncionModifica;
}

bool TfrmProOrdenes::AntesDelRenglon(data::Connection&, QString&)
{
    cambiado_ = Datos()->Modified();
    return true;
}

bool TfrmProOrdenes::DespuesDelRenglon(data::Connection& conexion, QString& error)
{
    if (!cambiado_)
        return true;
    // who changed the line and when, by the server's clock
    const data::Query& d = *Datos();
    data::Command comando(&conexion);
    const QString sql = "update ordenes_servicio set quien_modifica=" + data::Quote(gUsuario) +
                        ", fecha_hora_modifica=" + data::dialect::Now(conexion.DatabaseKind()) +
                        " where numero_orden=" + data::Quote(d.FieldByName("numero_orden").AsInteger()) +
                        " and id_orden=" + data::Quote(d.FieldByName("id_orden").AsInteger());
    if (comando.Execute(sql))
        return true;
    error = comando.LastError();
    return false;
}

bool TfrmProOrdenes::BuscaConsulta(QString& codigo)
{
    QString segundo;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Ordenes Servicio"),
                       QStringLiteral("ordenes_servicio"), codigo, segundo))
        return false;
    // an order number can hold several orders: the one chosen is the pair
    Datos()->FieldByName("id_orden").SetAsString(segundo.trimmed());
    return true;
}

void TfrmProOrdenes::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    // a customer is a number and a branch: by number alone an order would
    // be listed once for every branch that has that number
    if (!AbreDatosReporte(q,
                          QStringLiteral("SELECT o.*, c.nombre FROM ordenes_servicio o, clientes c"
                                         " WHERE o.num_cliente = c.numero_cliente"
                                         " AND o.suc_cliente = c.sucursal"),
                          QStringLiteral(" AND numero_orden >= :inicial AND   numero_orden <= :final"),
                          rango, QStringLiteral("o"), QStringLiteral(" ORDER BY numero_orden"))) {
        q.Close();
        return;
    }
    report::Report r;
    r.title = QStringLiteral("Reporte de ordenes");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Orden inicial: " + rango.TextoInicial().trimmed(),
                       "Orden final  : " + rango.TextoFinal().trimmed()});
    auto texto = [](const QString& t, double left, double width, bool derecha = false,
                    bool negrita = true) {
        report::Item i;
        i.text = t;
        i.left = left;
        i.width = width;
        i.font.bold = negrita;
        i.align = derecha ? report::Align::Right : report::Align::Left;
        return i;
    };
    auto campo = [](const QString& f, double left, double width, const QString& mascara = {},
                    bool derecha = false) {
        report::Item i;
        i.name = f;
        i.kind = report::ItemKind::Field;
        i.field = f;
        i.left = left;
        i.width = width;
        i.mask = mascara;
        i.align = derecha ? report::Align::Right : report::Align::Left;
        return i;
    };
    auto suma = [&](const QString& nombre, const QString& f, double left) {
        report::Item i = campo(f, left, 90, QStringLiteral("$#,###,##0.00"), true);
        i.name = nombre;
        i.kind = report::ItemKind::Sum;
        return i;
    };
    report::Band& cabecera = r.AddBand(report::BandKind::ColumnHeader, 18, "Columnas");
    cabecera.Add(texto(QStringLiteral("Cliente"), 0, 60));
    cabecera.Add(texto(QStringLiteral("Fecha recepción"), 60, 110));
    cabecera.Add(texto(QStringLiteral("Orden"), 170, 60, true));
    cabecera.Add(texto(QStringLiteral("No alterno"), 240, 80));
    cabecera.Add(texto(QStringLiteral("Artículo"), 320, 120));
    cabecera.Add(texto(QStringLiteral("Estatus"), 440, 150));
    cabecera.Add(texto(QStringLiteral("Cantidad"), 590, 90, true));
    cabecera.Add(texto(QStringLiteral("Total"), 680, 90, true));
    cabecera.Add(texto(QStringLiteral("Anticipo"), 770, 90, true));

    r.SetGroup(0, QStringLiteral("num_cliente"));
    report::Band& grupo = r.AddBand(report::BandKind::GroupHeader, 18, "Cliente", 0);
    grupo.Add(campo(QStringLiteral("num_cliente"), 0, 60));
    grupo.Add(campo(QStringLiteral("nombre"), 60, 300));

    report::Band& detalle = r.AddBand(report::BandKind::Detail, 16, "Detalle");
    detalle.Add(campo(QStringLiteral("fecha_hora_recibe"), 60, 110, QStringLiteral("dd/mm/yyyy hh:nn")));
    detalle.Add(campo(QStringLiteral("numero_orden"), 170, 60, {}, true));
    detalle.Add(campo(QStringLiteral("numero_alterno"), 240, 80));
    detalle.Add(campo(QStringLiteral("cod_articulo"), 320, 120));
    report::Item estatus = campo(QStringLiteral("estatus_orden"), 440, 150);
    estatus.expression = [](const report::DataSource& s) -> QVariant {
        const QString e = s.Value(QStringLiteral("estatus_orden")).toString().trimmed();
        return e.isEmpty() ? QString() : NombreEstatusOrden(e.at(0));
    };
    detalle.Add(estatus);
    detalle.Add(campo(QStringLiteral("cantidad_articulos"), 590, 90, {}, true));
    detalle.Add(campo(QStringLiteral("total"), 680, 90, QStringLiteral("###,##0.00"), true));
    detalle.Add(campo(QStringLiteral("anticipo_recibe"), 770, 90, QStringLiteral("###,##0.00"), true));

    report::Band& pie = r.AddBand(report::BandKind::GroupFooter, 20, "PieCliente", 0);
    pie.Add(texto(QStringLiteral("Total cliente"), 320, 120));
    pie.Add(campo(QStringLiteral("num_cliente"), 440, 60));
    pie.Add(suma(QStringLiteral("CantidadCliente"), QStringLiteral("cantidad_articulos"), 590));
    pie.Add(suma(QStringLiteral("TotalCliente"), QStringLiteral("total"), 680));
    pie.Add(suma(QStringLiteral("AnticipoCliente"), QStringLiteral("anticipo_recibe"), 770));

    report::Band& resumen = r.AddBand(report::BandKind::Summary, 20, "Resumen");
    resumen.Add(texto(QStringLiteral("Total"), 320, 120));
    resumen.Add(suma(QStringLiteral("CantidadTotal"), QStringLiteral("cantidad_articulos"), 590));
    resumen.Add(suma(QStringLiteral("TotalGeneral"), QStringLiteral("total"), 680));
    resumen.Add(suma(QStringLiteral("AnticipoTotal"), QStringLiteral("anticipo_recibe"), 770));
    ImprimeReporte(r, q);
    q.Close();
}
