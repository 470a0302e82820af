#include "backoffice/shell/CvnDepuracion.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "backoffice/shell/CvnDepuracionAreas.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/security/CvnPideUsuario.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"

namespace {

QString TextoDia(const QDate& dia) { return FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(dia, QTime())); }

} // namespace

TfrmDepuracion::TfrmDepuracion(QWidget* parent)
    : QWidget(parent)
{
    FormCreate();
}

TfrmDepuracion::~TfrmDepuracion() = default;

void TfrmDepuracion::FormCreate()
{
    setObjectName(QStringLiteral("frmDepuracion"));
    setWindowTitle(QStringLiteral("Depuración de información"));
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Catálogos"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Movimientos"));
    raiz->addWidget(PageControl1, 1);

    StatusBar = new QStatusBar;
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    PanelEstado0 = new QLabel;
    PanelEstado0->setObjectName(QStringLiteral("PanelEstado0"));
    PanelEstado1 = new QLabel(QStringLiteral("F4 Cambia condicion depurar"));
    PanelEstado1->setObjectName(QStringLiteral("PanelEstado1"));
    StatusBar->addWidget(PanelEstado0, 1);
    StatusBar->addWidget(PanelEstado1, 1);
    raiz->addWidget(StatusBar);

    // page "Movimientos"
    auto* pagina = new QVBoxLayout(TabSheet2);
    auto* datos = new QGridLayout;
    datos->addWidget(new QLabel(QStringLiteral("Depurar información anterior al :")), 0, 0);
    dtpFechaDepura = new QDateEdit;
    dtpFechaDepura->setObjectName(QStringLiteral("dtpFechaDepura"));
    dtpFechaDepura->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFechaDepura->setCalendarPopup(true);
    datos->addWidget(dtpFechaDepura, 0, 1);
    datos->addWidget(new QLabel(QStringLiteral("Sucursal")), 1, 0);
    cbxSucursal = new QComboBox;
    cbxSucursal->setObjectName(QStringLiteral("cbxSucursal"));
    cbxSucursal->setMinimumWidth(260);
    datos->addWidget(cbxSucursal, 1, 1);
    datos->setColumnStretch(2, 1);
    pagina->addLayout(datos);

    gbxInformacion = new QGroupBox(QStringLiteral("Información a Depurar"));
    gbxInformacion->setObjectName(QStringLiteral("gbxInformacion"));
    auto* rejilla = new QGridLayout(gbxInformacion);
    for (const TAreaDepuracion& a : AreasDepuracion()) {
        auto* c = new QCheckBox(QString::fromUtf8(a.titulo));
        c->setObjectName(QString::fromLatin1(a.casilla));
        const int i = a.numero - 1;
        rejilla->addWidget(c, i % 6, i / 6);
        casillas_ << c;
    }
    chbMovimientos = casillas_[0];
    chbPedidos = casillas_[1];
    chbCortes = casillas_[2];
    chbClientesCargos = casillas_[3];
    chbClientesFrecuentes = casillas_[4];
    chbCambioCostos = casillas_[5];
    chbAuditoria = casillas_[6];
    chbConteos = casillas_[7];
    chbCotizaciones = casillas_[8];
    chbEntregasOrvalia = casillas_[9];
    chbOrdenes = casillas_[10];
    chbMostrador = casillas_[11];
    chbApartados = casillas_[12];
    chbOfertas = casillas_[13];
    chbCuentasPagar = casillas_[14];
    chbConcentradorEstatus = casillas_[15];
    chbMovimientosMonedero = casillas_[16];
    chbAvisosImportacion = casillas_[17];
    pagina->addWidget(gbxInformacion);
    pagina->addStretch(1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    BtnAceptar = new QPushButton(QStringLiteral("&Depurar"));
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnAceptar->setAutoDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("Esc &Salir"));
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    pagina->addLayout(botones);

    connect(BtnAceptar, &QPushButton::clicked, this, [this] { BtnAceptarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    connect(dtpFechaDepura, &QDateEdit::editingFinished, this, [this] { dtpFechaDepuraChange(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    CreaPaginaCatalogos(this, TabSheet1);
    resize(760, 560);
}

QCheckBox* TfrmDepuracion::CasillaArea(int area) const
{
    return area >= 1 && area <= casillas_.size() ? casillas_[area - 1] : nullptr;
}

QString TfrmDepuracion::TamanoBaseDatos() const
{
    data::Connection* con = DMComun ? DMComun->Conexion0() : nullptr;
    if (!con || !con->IsOpen())
        return {};
    data::Query q(con);
    QString error;
    if (!DMComun->AbreConsulta(false, false, q, data::dialect::DatabaseSizeSelect(con->DatabaseKind()), error) ||
        q.Eof() || q.FieldByName(QStringLiteral("mb")).IsNull())
        return {};
    return QString::number(q.FieldByName(QStringLiteral("mb")).AsFloat(), 'f', 1) + QStringLiteral(" MB");
}

void TfrmDepuracion::FormShow()
{
    setWindowTitle("Depuración de Base de Datos: " + gSQLBaseDatos + "   Tamaño: " + TamanoBaseDatos());
    dtpFechaDepura->setDate(FechaMaximaDepuracion());
    cbxSucursal->clear();
    if (DMCorvanta)
        LlenaCombo(*DMCorvanta->qryTemp, *cbxSucursal, QStringLiteral("SUC"), QString(), false);
    cbxSucursal->addItem(QStringLiteral("TODAS"));
    const int i = BuscaEnCombo(cbxSucursal, gSucursal, int(gSucursal.size()));
    cbxSucursal->setCurrentIndex(i >= 0 ? i : 0);
    PreparaFiltrosArticulos();
    for (const TAreaDepuracion& a : AreasDepuracion())
        CasillaArea(a.numero)->setVisible(AreaDepuracionVisible(a));
    PanelEstado(0, {});
    PanelEstado(1, {});
}

void TfrmDepuracion::PageControl1Change() { PanelEstado(0, {}); }

bool TfrmDepuracion::dtpFechaDepuraChange()
{
    const QDate maxima = FechaMaximaDepuracion();
    if (dtpFechaDepura->date() <= maxima)
        return true;
    dtpFechaDepura->setDate(maxima);
    MuestraAviso(false, false, "No se permite depurar información posterior al " + TextoDia(maxima));
    return false;
}

void TfrmDepuracion::BtnAceptarClick()
{
    bool alguna = false;
    for (QCheckBox* c : std::as_const(casillas_))
        alguna = alguna || (c->isChecked() && !c->isHidden());
    if (!alguna) {
        MuestraAviso(false, false, QStringLiteral("Seleccione alguna opción a depurar"));
        return;
    }
    // the day typed is checked again: the run must never reach a later one
    if (!dtpFechaDepuraChange())
        return;
    const QDate dia = dtpFechaDepura->date();
    if (!PreguntaSN(0, "Desea borrar información anterior al " + TextoDia(dia) + " ?", ui::Answer::No) ||
        !PreguntaSN(0, QStringLiteral("Ya efectuó el respaldo correspondiente ?"), ui::Answer::No) ||
        PreguntaSN(0, QStringLiteral("Desea Cancelar la depuración ?"), ui::Answer::Yes))
        return;

    for (int area : OrdenDerechosDepuracion()) {
        QCheckBox* c = CasillaArea(area);
        if (c->isChecked() && !c->isHidden())
            c->setChecked(TieneDerecho(gUsuario, AreaDepuracion(area)->derecho));
    }

    {
        TTiempoEsperaLargo tiempo;
        TCursorEspera reloj;
        QString sucursal;
        ObtienePalabra(cbxSucursal->currentText(), QStringLiteral(" "), 1, sucursal);
        if (sucursal == QLatin1String("TODAS"))
            sucursal.clear();
        for (const TAreaDepuracion& a : AreasDepuracion()) {
            QCheckBox* c = CasillaArea(a.numero);
            if (c->isChecked() && !c->isHidden())
                DepuraAreaNumero(a.numero, sucursal);
        }
    }
    MuestraAviso(false, false, QStringLiteral("Proceso de depuración terminado"));
}

void TfrmDepuracion::BtnCancelarClick()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TfrmDepuracion::MuestraEstatus(const QString& texto) { PanelEstado(0, texto); }

QDate TfrmDepuracion::FechaMaximaDepuracion() const { return ::FechaMaximaDepuracion(); }

bool TfrmDepuracion::CorreArea(int area, const QString& sucursal)
{
    MuestraEstatus(QString::fromUtf8(AreaDepuracion(area)->progreso));
    QString mensaje;
    const bool ok = DepuraArea(area, dtpFechaDepura->date(), sucursal, mensaje);
    if (ok)
        CasillaArea(area)->setChecked(false);
    else
        MuestraAviso(false, false, mensaje);
    MuestraEstatus({});
    return ok;
}

bool TfrmDepuracion::DepuraAreaNumero(int area, const QString& s)
{
    switch (area) {
    case 1: return DepuraMovimientos(s);
    case 2: return DepuraPedidos(s);
    case 3: return DepuraCortes(s);
    case 4: return DepuraClientesCargos(s);
    case 5: return DepuraClientesFrecuentes(s);
    case 6: return DepuraCambiosCostos(s);
    case 7: return DepuraAuditoria(s);
    case 8: return DepuraConteos();
    case 9: return DepuraCotizaciones();
    case 10: return DepuraEntregasRegalos();
    case 11: return DepuraOrdenes();
    case 12: return DepuraMostrador();
    case 13: return DepuraApartados();
    case 14: return DepuraOfertas();
    case 15: return DepuraCuentasPagar();
    case 16: return DepuraConcentradorEstatus(s);
    case 17: return DepuraMovimientosMonedero(s);
    case 18: return DepuraAvisosImportacion();
    default: return false;
    }
}

bool TfrmDepuracion::DepuraMovimientos(const QString& s) { return CorreArea(1, s); }
bool TfrmDepuracion::DepuraPedidos(const QString& s) { return CorreArea(2, s); }
bool TfrmDepuracion::DepuraCortes(const QString& s) { return CorreArea(3, s); }
bool TfrmDepuracion::DepuraClientesCargos(const QString& s) { return CorreArea(4, s); }
bool TfrmDepuracion::DepuraClientesFrecuentes(const QString& s) { return CorreArea(5, s); }
bool TfrmDepuracion::DepuraCambiosCostos(const QString& s) { return CorreArea(6, s); }
bool TfrmDepuracion::DepuraAuditoria(const QString& s) { return CorreArea(7, s); }
bool TfrmDepuracion::DepuraConteos() { return CorreArea(8, {}); }
bool TfrmDepuracion::DepuraCotizaciones() { return CorreArea(9, {}); }
bool TfrmDepuracion::DepuraEntregasRegalos() { return CorreArea(10, {}); }
bool TfrmDepuracion::DepuraOrdenes() { return CorreArea(11, {}); }
bool TfrmDepuracion::DepuraMostrador() { return CorreArea(12, {}); }
bool TfrmDepuracion::DepuraApartados() { return CorreArea(13, {}); }
bool TfrmDepuracion::DepuraOfertas() { return CorreArea(14, {}); }
bool TfrmDepuracion::DepuraCuentasPagar() { return CorreArea(15, {}); }
bool TfrmDepuracion::DepuraConcentradorEstatus(const QString& s) { return CorreArea(16, s); }
bool TfrmDepuracion::DepuraMovimientosMonedero(const QString& s) { return CorreArea(17, s); }
bool TfrmDepuracion::DepuraAvisosImportacion() { return CorreArea(18, {}); }

void TfrmDepuracion::PanelEstado(int panel, const QString& texto)
{
    QLabel* l = panel == 0 ? PanelEstado0 : PanelEstado1;
    l->setText(texto);
    // drawn now: a run holds the event loop
    l->repaint();
}

void TfrmDepuracion::CierraVentana() { BtnCancelarClick(); }

void TfrmDepuracion::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

void TfrmDepuracion::closeEvent(QCloseEvent* event)
{
    if (cerrada_) {
        event->accept();
        return;
    }
    if (!CatalogosPuedeCerrar()) {
        event->ignore();
        return;
    }
    cerrada_ = true;
    CatalogosCierra();
    event->accept();
}

void TfrmDepuracion::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnCancelarClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
