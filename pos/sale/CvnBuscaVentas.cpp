#include "pos/sale/CvnBuscaVentas.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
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
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnConsultaVentas.h"

namespace {

using consultaventas::Abre;
using consultaventas::CalculaDetalle;
using consultaventas::CalculaPagos;
using consultaventas::Lectura;
using consultaventas::TipoMov;

const QString kOrdenInicial = QStringLiteral(" order by sucursal,fecha_hora_movim ");

// Fields of the header grid, in the order that numbers the search columns.
struct Columna {
    const char* campo;
    const char* titulo;
};
const Columna kColumnas[] = {
    {"id_movimiento", "Id.Movimiento"},    {"num_documento", "Folio Opera"},
    {"num_factura", "Folio Factura"},      {"cod_movimiento", "Tipo Mov."},
    {"fecha_hora_movim", "Fecha Hora Movim"}, {"num_cliente", "Num.Cliente"},
    {"NombreCliente", "Nombre Cliente"},   {"cod_vendedor", "Vendedor"},
    {"total_movimiento", "Total Movimiento"}, {"total_iva", "Total IVA"},
    {"total_ieps", "Total IEPS"},          {"descuento_fin_venta", "Descuento"},
    {"bonifica_fin_venta", "Bonificacion"}, {"fecha_hora_factura", "Fecha Factura"},
    {"tipo_cambio", "Tipo Cambio"}};
constexpr int kNumColumnas = int(std::size(kColumnas));

void CalculaMaestro(data::DataSet& c)
{
    if (!gCalculaCamposMovMaestro)
        return;
    const int cliente = c.FieldByName("num_cliente").AsInteger();
    c.FieldByName("NombreCliente")
        .SetAsString(cliente > 0 ? Lectura(" select nombre from clientes where" +
                                           QStringLiteral(" numero_cliente=") +
                                           data::QuoteAsText(cliente) + " and sucursal=" +
                                           data::Quote(c.FieldByName("sucursal_cliente").AsString()))
                                 : QString());
}

void Calculado(data::Query& q, const char* campo, data::FieldType tipo, int tamano,
               data::DataSet::Event evento)
{
    q.AddField(QLatin1String(campo), tipo, tamano, data::FieldKind::Calculated);
    q.OnCalcFields = std::move(evento);
}

} // namespace

TFrmBuscaVentas::TFrmBuscaVentas(QWidget* owner)
    : TFrmBusquedaBase(owner ? owner : ui::Parent()),
      QryMovMaestro(std::make_unique<data::Query>()),
      QryMovDetalle(std::make_unique<data::Query>()),
      QryCortes(std::make_unique<data::Query>()),
      Clausula(kOrdenInicial)
{
    setObjectName(QStringLiteral("FrmBuscaVentas"));
    setWindowTitle(QStringLiteral("Consulta de Movimientos"));
    ColumnaBusqueda = 0;
    UltimaColumna = 5;
    Direccion = QStringLiteral(" DESC");
    QHBoxLayout* arriba = AgregaFilaBusqueda(QStringLiteral("Buscar por Id.Movimiento"), 20);
    DTPDesde = new QDateEdit(this);
    DTPDesde->setObjectName(QStringLiteral("DTPDesde"));
    DTPDesde->setCalendarPopup(true);
    DTPHasta = new QDateEdit(this);
    DTPHasta->setObjectName(QStringLiteral("DTPHasta"));
    DTPHasta->setCalendarPopup(true);
    BtnAceptar = new QPushButton(QStringLiteral("&Selecciona"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    btnVerDetalles = new QPushButton(QStringLiteral("F6 &Ver detalles"), this);
    btnVerDetalles->setObjectName(QStringLiteral("btnVerDetalles"));
    // F6 is the pop-up entry's key; the button shows it
    mnuVerDetalle = new QAction(QStringLiteral("Ver Detalle"), this);
    mnuVerDetalle->setObjectName(QStringLiteral("mnuVerDetalle"));
    mnuVerDetalle->setShortcut(Qt::Key_F6);
    addAction(mnuVerDetalle);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QWidget* w : std::initializer_list<QWidget*>{DTPDesde, DTPHasta, BtnAceptar, btnVerDetalles})
        arriba->addWidget(w);
    GridMaestro = AgregaRejilla("GridMaestro", true, 3);
    GridArticulos = AgregaRejilla("GridArticulos", true, 2);
    GridPagos = AgregaRejilla("GridPagos", true, 1);
    AgregaBarraEstado();

    Calculado(*QryMovMaestro, "NombreCliente", data::FieldType::String, 60, &CalculaMaestro);
    Calculado(*QryMovDetalle, "NombreArticulo", data::FieldType::String, 60, &CalculaDetalle);
    Calculado(*QryCortes, "ImportePago", data::FieldType::Float, 0, &CalculaPagos);

    auto* modeloMaestro = new TModeloRejillaBusqueda(QryMovMaestro.get(), this);
    for (const Columna& c : kColumnas) {
        const QString campo = QLatin1String(c.campo);
        const bool dinero = campo.startsWith("total_") || campo == "bonifica_fin_venta";
        modeloMaestro->AddColumn(campo, QString::fromUtf8(c.titulo), 12,
                                  dinero ? gFormatoMoneda
                                  : campo.startsWith("fecha") ? QStringLiteral("dd/MM/yyyy hh:mm")
                                                             : QString());
    }
    modeloMaestro->SetReadOnly(true);
    UsaModelo(modeloMaestro);

    auto* detalle = new data::DataSetModel(QryMovDetalle.get(), this);
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"id_movimiento", "Id.Movimiento"}, {"id_movim_cancela", "Id.Mov.Cancela"},
             {"codigo_articulo", "Artículo"}, {"cod_atributo1", "Atributo1"},
             {"cod_atributo2", "Atributo2"}, {"NombreArticulo", "Descripción"},
             {"cantidad", "Cantidad"}, {"precio", "Precio"}, {"total_neto", "Total Neto"},
             {"ptje_descuento", "%Desc1"}, {"ptje_descuento2", "%Desc2"},
             {"bonificacion", "Bonificación"}, {"valor_descuentos", "Importe Descuentos"},
             {"valor_iva", "IVA"}, {"valor_ieps", "IEPS"},
             {"observaciones", "Observaciones"}, {"cod_vendedor1", "Vendedor"},
             {"existencia_articulo", "Existencia Artículo"},
             {"existencia_atributo", "Existencia Atributo"}, {"costo_promedio", "Costo Promedio"},
             {"costo_ultima_entrada", "Ultimo Costo"}, {"motivo_cancela", "Motivo Cancela"},
             {"cuantos_gratis", "Gratis"}, {"cantidad_sin_cargo", "Sin Cargo"},
             {"puntos", "Puntos"}}) {
        const QString c = QLatin1String(campo);
        const bool dinero = c == "precio" || c == "total_neto" || c == "bonificacion" ||
                            c == "valor_descuentos";
        detalle->AddColumn(c, QString::fromUtf8(titulo), 10, dinero ? gFormatoMoneda : QString());
    }
    detalle->SetReadOnly(true);
    detalle->AttachView(GridArticulos);

    auto* pagos = new data::DataSetModel(QryCortes.get(), this);
    pagos->AddColumn("id_movimiento", "Id.Movimiento", 10);
    pagos->AddColumn("folio_movimiento", "Folio Opera", 10);
    pagos->AddColumn("num_apartado", "Num.Apartado", 10);
    pagos->AddColumn("ImportePago", "Importe Pago", 12, gFormatoMoneda);
    pagos->AddColumn("sigla_pago", "Pago", 6);
    pagos->AddColumn("fecha_hora_movim", "Fecha Hora Pago", 16, "dd/MM/yyyy hh:mm");
    pagos->AddColumn("cajero_corte", "Cajero", 8);
    pagos->AddColumn("folio_corte", "Folio Corte", 8);
    pagos->AddColumn("fecha_hora_corte", "Fecha Hora Corte", 16, "dd/MM/yyyy hh:mm");
    pagos->SetReadOnly(true);
    pagos->AttachView(GridPagos);

    resize(1000, 560);

    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnVerDetalles, &QPushButton::clicked, this, &TFrmBuscaVentas::VerDetalles);
    connect(mnuVerDetalle, &QAction::triggered, this, &TFrmBuscaVentas::VerDetalles);
    connect(edtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString mayusculas = files::UpperInCodePage(t);
        if (mayusculas != t) {
            edtBuscar->setText(mayusculas);
            return;
        }
        if (mostrado_ && !GridMaestro->hasFocus())
            FiltraTexto(mayusculas);
    });
    QryMovMaestro->AfterScroll = [this](data::DataSet&) { MuestraDetalles(); };
}

TFrmBuscaVentas::~TFrmBuscaVentas()
{
    QryMovMaestro->AfterScroll = nullptr;
    // ~QDialog still moves the focus; by then this dialog is only a QDialog
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TFrmBuscaVentas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mostrado_)
        return;
    Direccion = QStringLiteral(" DESC");
    lblBuscar->setText(QStringLiteral("Buscar por Id.Movimiento"));
    gTiempoEsperaComando = 1200;
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    DTPDesde->setDate(ahora.date());
    DTPHasta->setDate(ahora.date());
    ColumnaBusqueda = 0;
    UltimaColumna = 5;
    gCalculaCamposMovMaestro = true;
    ConsultaMovimientos();
    UltimaColumna = kNumColumnas - 1;
    MarcaColumnaBusqueda();
    mostrado_ = true;
    edtBuscar->clear();
    edtBuscar->setFocus(Qt::OtherFocusReason);
    // DTPHasta leaving runs the query again
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget*) {
        if (antes == DTPHasta && isVisible())
            ConsultaMovimientos();
    });
}

void TFrmBuscaVentas::ConsultaMovimientos()
{
    const QDateTime desde(DTPDesde->date(), QTime(0, 0));
    const bool canje = TipoMov("tipo_de_operacion") == QLatin1String("J") &&
                       TipoMov("tipo_movim") == QLatin1String("E");
    const QString tipos = canje ? " and (tipo_opera IN (" + data::Quote("J") + "))"
                                : " and (tipo_opera IN (" + data::Quote("V") + "," +
                                      data::Quote("A") + "," + data::Quote("F") + "," +
                                      data::Quote("T") + "))";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Abre(*QryMovMaestro,
         data::dialect::DatePrefix(TipoBase()) + " select * " + " from movimientos_maestro" +
             " where sucursal= " + data::Quote(gSucursal) + " and fecha_hora_movim>=" +
             data::QuoteDateTime(desde) + " and fecha_hora_movim<" +
             data::Quote(DTPHasta->date().addDays(1).toString(QStringLiteral("yyyy/MM/dd"))) +
             tipos + Clausula + Direccion);
    QApplication::restoreOverrideCursor();
    MuestraDetalles();
}

void TFrmBuscaVentas::FiltraTexto(const QString& texto)
{
    const QString p = data::Quote("%" + texto.trimmed() + "%");
    switch (ColumnaBusqueda) {
    case 0: Clausula = " and id_movimiento like " + p + " order by id_movimiento"; break;
    case 1: Clausula = " and num_documento like " + p + " order by num_documento"; break;
    case 2: Clausula = " and num_factura like " + p + " order by num_factura"; break;
    case 3: Clausula = " and cod_movimiento like " + p + " order by cod_movimiento"; break;
    case 4:
        Clausula = " and " + data::dialect::DateOfColumn(TipoBase(), "fecha_hora_movim") +
                   " like " + p + " order by fecha_hora_movim";
        break;
    case 5: Clausula = " and num_cliente like " + p + " order by num_cliente"; break;
    default: break;   // the clause stays as it was
    }
    ConsultaMovimientos();
}

void TFrmBuscaVentas::MuestraDetalles()
{
    if (!gActivaDesplazaMovMaestro)
        return;
    const data::Query& m = *QryMovMaestro;
    if (!m.Active() || m.IsEmpty()) {
        Abre(*QryMovDetalle, "select * from movimientos_detalle where sucursal=" + data::Quote(""));
        Abre(*QryCortes, " select * from cortes_detalle where sucursal=" + data::Quote(""));
        return;
    }
    const QString sucursal = m.FieldByName("sucursal").AsString();
    const QString id = data::QuoteAsText(m.FieldByName("id_movimiento").AsInteger());
    Abre(*QryMovDetalle, data::dialect::DatePrefix(TipoBase()) + " select * " + " from movimientos_detalle" +
                             " where sucursal=" + data::Quote(sucursal) +
                             " and (id_movimiento=" + id + " or id_movim_cancela=" + id + ")");
    Abre(*QryCortes, data::dialect::DatePrefix(TipoBase()) + " select * " + " from cortes_detalle where" + " sucursal=" +
                         data::Quote(sucursal) + " and fecha_hora_corte=" +
                         data::QuoteDateTime(m.FieldByName("fecha_hora_corte").AsDateTime()) +
                         " and cajero_corte=" + data::Quote(m.FieldByName("cajero_corte").AsString()) +
                         " and folio_corte=" + data::QuoteAsText(m.FieldByName("folio_corte").AsInteger()) +
                         " and fecha_hora_movim=" +
                         data::QuoteDateTime(m.FieldByName("fecha_hora_movim").AsDateTime()) +
                         " and id_movimiento=" + id);
}

void TFrmBuscaVentas::VerDetalles()
{
    gActivaDesplazaMovMaestro = !gActivaDesplazaMovMaestro;
    btnVerDetalles->setText(gActivaDesplazaMovMaestro ? QStringLiteral("F6 &Ocultar detalles")
                                                      : QStringLiteral("F6 &Ver detalles"));
    MuestraDetalles();
}

void TFrmBuscaVentas::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    PintaTitulos(kNumColumnas - 1);
    lblBuscar->setText("Buscar por " + QString::fromUtf8(kColumnas[ColumnaBusqueda].titulo));
    if (QryMovMaestro->Active() && !QryMovMaestro->IsEmpty())
        GridMaestro->setCurrentIndex(
            Modelo()->index(std::max(0, QryMovMaestro->CurrentRow()), ColumnaBusqueda));
}

void TFrmBuscaVentas::TituloClick(int columna)
{
    if (columna == 6 || columna < 0 || columna >= kNumColumnas)
        return;
    InvierteDireccion();
    ColumnaBusqueda = columna;
    QryMovMaestro->SetSort(QLatin1String(kColumnas[columna].campo) + Direccion);
    MarcaColumnaBusqueda();
}

void TFrmBuscaVentas::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        for (QWidget* w : std::initializer_list<QWidget*>{GridArticulos, GridPagos, DTPDesde,
                                                         DTPHasta})
            if (w->hasFocus()) {
                if (w == GridArticulos || w == GridPagos)
                    GridMaestro->setFocus(Qt::OtherFocusReason);
                return;
            }
        const data::Query& m = *QryMovMaestro;
        if (!m.Active() || m.IsEmpty()) {
            const QSignalBlocker b(edtBuscar);
            edtBuscar->clear();
            return;
        }
        const QString id = QString::number(m.FieldByName("id_movimiento").AsInteger());
        {
            const QSignalBlocker b(edtBuscar);
            edtBuscar->setText(id);
        }
        Abre(*QryMovMaestro, data::dialect::DatePrefix(TipoBase()) + " select * " + " from movimientos_maestro" +
                                 " where sucursal= " + data::Quote(gSucursal) +
                                 " and id_movimiento= " + data::Quote(id));
        if (QryMovMaestro->IsEmpty()) {
            MuestraAviso(false, false, "Id.Movimiento " + id + " no existente");
            return;
        }
    } else {
        if (GridMaestro->hasFocus() || DTPDesde->hasFocus() || DTPHasta->hasFocus()) {
            edtBuscar->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (GridArticulos->hasFocus() || GridPagos->hasFocus()) {
            GridMaestro->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    gActivaDesplazaMovMaestro = false;
    gCalculaCamposMovMaestro = false;
    TFrmBusquedaBase::done(resultado);
}

bool TFrmBuscaVentas::TeclaBuscar(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Down:
        GridMaestro->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        // F2 / Shift+F2 and Esc as every search; Enter is left to the buttons
        return TFrmBusquedaBase::TeclaBuscar(k);
    }
}

bool TFrmBuscaVentas::EventoControl(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (objeto == GridArticulos || objeto == GridPagos) {
        if (k->key() == Qt::Key_Escape) {
            (objeto == GridPagos ? static_cast<QWidget*>(GridArticulos) : GridMaestro)
                ->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (enter) {
            accept();
            return true;
        }
    } else if (objeto == DTPDesde || objeto == DTPHasta) {
        if (k->key() == Qt::Key_Escape) {
            edtBuscar->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (enter) {
            focusNextChild();
            return true;
        }
    }
    return false;
}

bool BuscaVentas(int& idMovimiento, int& numeroCliente, QString& sucursalCliente)
{
    if (!DMComun)
        return SinBaseDatos();
    // the dialog raises the time-out for its wide reads; the caller's comes back
    const int tiempoEspera = gTiempoEsperaComando;
    TFrmBuscaVentas forma;
    const bool elegido = ui::RunModal(forma) == QDialog::Accepted;
    const data::Query& m = *forma.QryMovMaestro;
    if (m.Active() && !m.IsEmpty()) {
        idMovimiento = m.FieldByName("id_movimiento").AsInteger();
        numeroCliente = m.FieldByName("num_cliente").AsInteger();
        sucursalCliente = m.FieldByName("sucursal_cliente").AsString();
    }
    forma.QryMovMaestro->Close();
    forma.QryMovDetalle->Close();
    forma.QryCortes->Close();
    gTiempoEsperaComando = tiempoEspera;
    return elegido;
}
