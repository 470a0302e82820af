#include "reports/CvnReportes.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "core/util/TPString.h"
#include "reports/CvnRepAuditoria.h"
#include "reports/CvnRepCortes.h"
#include "reports/CvnRepVentas.h"
#include "core/util/CvnNoDisponible.h"
#include "pos/customers/CvnBuscaMostrador.h"
#include "pos/cut/CvnBuscaCortes.h"

TfrmMenuReportes::TfrmMenuReportes(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("frmMenuReportes");
    resize(1024, 700);
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea);

    QFont fuente("Arial");
    fuente.setPixelSize(13);
    fuente.setBold(true);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setFont(fuente);
    PanelUsuario = new QLabel;
    PanelUsuario->setObjectName("PanelUsuario");
    PanelUsuario->setFixedWidth(450);
    PanelVacio = new QLabel;
    PanelVacio->setFixedWidth(50);
    statusBar()->addWidget(PanelUsuario);
    statusBar()->addWidget(PanelVacio);

    TimerDesasignaUsuario = new QTimer(this);
    TimerDesasignaUsuario->setObjectName("TimerDesasignaUsuario");
    connect(TimerDesasignaUsuario, &QTimer::timeout, this, [this] { TimerDesasignaUsuarioTimer(); });

    menuBar()->setObjectName("MainMenu1");
    QMenu* reportes = menuBar()->addMenu("Reportes");
    Entrada(reportes, "Auditoria", "Auditoria1", 306,
            [this] { AbreReporte<TfrmRepAuditoria>("frmRepAuditoria"); });
    QMenu* ventas = reportes->addMenu("Ventas");
    Pendiente(ventas, QString::fromUtf8("Artículos"), "Artculos1", "TfrmRepVentasArticulo");
    Pendiente(ventas, QString::fromUtf8("Artículos con costos"), "mnuArtculosConCostos",
              "TfrmRepVentasMensuales");
    Pendiente(ventas, QString::fromUtf8("Articulos por  categoría"), "Articulosporcategora1",
              "TfrmRepVentasArtXCat");
    Pendiente(ventas, "Empleados", "Empleados", "TfrmRepVentasEmpxEmp");
    Pendiente(ventas, QString::fromUtf8("Comisiones empleados por categoría"),
              "mnuEmpleadosporcategoria", "TfrmRepVentasArtXEmp");
    Entrada(ventas, "Formas de pago", "FormaPago", 304,
            [this] { AbreReporte<TfrmRepVentasXFormaPago>("frmRepVentasXFormaPago"); });
    Entrada(ventas, "Recolecciones", "Recoleccionex1", 319,
            [this] { AbreReporte<TfrmRepVentasRecolecciones>("frmRepVentasRecolecciones"); });
    QAction* mostrador = ventas->addAction("Mostrador");
    mostrador->setObjectName("mnuMostrador");
    connect(mostrador, &QAction::triggered, this, [this] { mnuMostradorClick(); });
    Pendiente(ventas, "Dia semana / Hora", "mnuDiaSemanaHora", "TfrmRepVentasHoraDiaSemana");

    QMenu* cortes = reportes->addMenu("Cortes");
    QAction* reimpresion = cortes->addAction(QString::fromUtf8("Reimpresión"));
    reimpresion->setObjectName("mnuCortesReimpresion");
    connect(reimpresion, &QAction::triggered, this, [this] { mnuCortesReimpresionClick(); });
    QAction* desglosados = cortes->addAction("Desglosados");
    desglosados->setObjectName("mnuCortesDesglosados");
    connect(desglosados, &QAction::triggered, this, [this] { mnuCortesDesglosadosClick(); });
    Entrada(cortes, QString::fromUtf8("Fin de día"), "mnuCortesFinDeDia", 43,
            [this] { AbreReporte<TfrmRepCorteFinDia>("frmRepCorteFinDia"); });
    Entrada(cortes, "Tipo movimiento", "mnuCortesPorTipoMovimiento", 308,
            [this] { AbreReporte<TfrmRepVentasXCorte>("frmRepVentasXCorte"); });
    Entrada(cortes, "Faltantes", "mnuFaltantes", 321,
            [this] { AbreReporte<TfrmRepFaltantes>("frmRepFaltantes"); });

    QMenu* existencias = reportes->addMenu("Existencias");
    existencias->menuAction()->setObjectName("existencia1");
    Pendiente(existencias, QString::fromUtf8("Artículos"), "mnuExistenciaSucursales",
              "TfrmRepExistenciaSucursales");
    Pendiente(existencias, "Sucursales", "mnuExistenciasTablaSucursales",
              "TfrmRepExistenciasTablaSucursales");

    QMenu* impuestos = reportes->addMenu("Impuestos");
    Pendiente(impuestos, "Concentrado", "ImpuestoConcentrado1", "TfrmRepImpuestosConcentrado");
    Pendiente(impuestos, "Desglosado", "ImpuestoDesglosado1", "TfrmRepImpuestosDesglosado");

    QMenu* especiales = reportes->addMenu("Especiales");
    Pendiente(especiales, "Costo de ventas", "Costodeventas1", "TfrmRepEspecialesCostoVentas");
    Pendiente(especiales, "Orden ventas", "Ordenventas1", "TfrmRepEspecialesOrdenVenta");
    Pendiente(especiales, "Existencias y movimientos", "Existenciasymovimientos1",
              "TfrmRepEspecialesExistenciaYMovtos");
    Pendiente(especiales, "Movimientos y pagos", "Movimientosypagos1",
              "TfrmRepEspecialesMovtosPagos");
    Pendiente(especiales, QString::fromUtf8("Movimientos por tipo operación"),
              "mnuBalanceMovimientos", "TfrmRepEspecialesBalance");
    Pendiente(especiales, "Control Recetas", "mnuControlRecetas", "TfrmRepEspecialesRecetas");
    Pendiente(especiales, QString::fromUtf8("Movimientos artículos categoría"),
              "mnuMovimientosArticulosCategoria", "TfrmRepMovimientosArtXCat");
    Pendiente(especiales, "Observaciones Articulos", "mnuObservacionesArticulos",
              "TfrmRepArticuloObservaciones");
    Pendiente(especiales, QString::fromUtf8("Movimientos Almacén vs Ventas"),
              "mnuMovimientosAlmacenVsVentas", "TfrmRepEspecialesMovtosVsVentas");
    Pendiente(especiales, "Estado del Negocio", "mnuEstadoDelNegocio", "TfrmRepEstadoNegocio");

    QMenu* clientes = reportes->addMenu("Clientes");
    Pendiente(clientes, "Detalle", "ClienteDetalle1", "TfrmRepCteDet");
    Pendiente(clientes, "Saldos", "SaldosAcumulados1", "TfrmRepCteSaldo");
    Pendiente(clientes, "Pagos", "Pagos1", "TfrmRepCtePagos");
    Pendiente(clientes, "Facturas", "Ventas2", "TfrmRepCteFactura");
    Pendiente(clientes, "Monedero", "mnuMonedero", "TfrmRepOperaMonedero");

    Pendiente(reportes, "Asientos contables", "mnuAsientoscontables", "TfrmRepPolizaIngreso");
    Pendiente(reportes, "Consulta Movimientos", "mnuConsultaMovimientos", "TFrmBuscaMovimientos");
    Pendiente(reportes, "Concentrador Estatus", "mnuConcentradorEstatus",
              "TfrmEstatusConcentrador");

    QMenu* utilerias = menuBar()->addMenu("Utilerias");
    QAction* desasigna = utilerias->addAction("Desasignar usuario");
    desasigna->setObjectName("mnuDesasignarUsuario");
    desasigna->setShortcut(QKeySequence("Ctrl+F"));
    connect(desasigna, &QAction::triggered, this, [this] { mnuDesasignarUsuarioClick(); });

    QAction* ayuda = menuBar()->addAction("Ayuda");
    ayuda->setObjectName("mnuAyuda");
    ayuda->setShortcut(QKeySequence("Alt+F1"));
    connect(ayuda, &QAction::triggered, this, [this] { mnuAyudaClick(); });
    QAction* salir = menuBar()->addAction("Salir");
    salir->setObjectName("Salir1");
    connect(salir, &QAction::triggered, this, [this] { close(); });
}

QAction* TfrmMenuReportes::Entrada(QMenu* menu, const QString& texto, const QString& nombre,
                                   int derecho, std::function<void()> abre)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(nombre);
    connect(a, &QAction::triggered, this, [this, derecho, abre] {
        if (TieneDerecho(gUsuario, derecho))
            abre();
        MuestraUsuario();
    });
    return a;
}

QAction* TfrmMenuReportes::Pendiente(QMenu* menu, const QString& texto, const QString& nombre,
                                     const QString& clase)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(nombre);
    connect(a, &QAction::triggered, this, [clase] { NoDisponible(clase.toUtf8().constData()); });
    return a;
}

QAction* TfrmMenuReportes::Accion(const QString& nombre) const
{
    return findChild<QAction*>(nombre);
}

QWidget* TfrmMenuReportes::Reporte(const QString& nombre) const
{
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == nombre)
            return sub->widget();
    return nullptr;
}

void TfrmMenuReportes::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

bool TfrmMenuReportes::eventFilter(QObject* objeto, QEvent* evento)
{
    // One refresh per burst of repaints, after them: the refresh repaints the
    // status bar, and those repaints must not ask for another.
    if (evento->type() == QEvent::Paint && FMostrada && !FRefrescoPendiente) {
        FRefrescoPendiente = true;
        QTimer::singleShot(0, this, [this] {
            MuestraUsuario();
            QTimer::singleShot(0, this, [this] { FRefrescoPendiente = false; });
        });
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void TfrmMenuReportes::FormShow()
{
    gTiempoEsperaComando = 1200;
    setWindowTitle("Reportes Corvanta" + TituloVentana(true));

    bool matriz = false;
    int segundos = 0;
    if (DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()) {
        matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
        segundos = DMComun->DataGenerales->FieldByName("segundos_desasigna_usuarios").AsInteger();
    }
    auto visible = [this](const char* nombre, bool si) {
        if (QAction* a = Accion(nombre))
            a->setVisible(si);
    };
    visible("mnuExistenciasTablaSucursales", matriz);
    visible("mnuControlRecetas", gEsFarmacia && DMComun && DMComun->EsPerfil027());
    visible("mnuConcentradorEstatus", gEnlaceConcentrador > 0);
    visible("mnuMonedero", DMComun && DMComun->EsPerfil002());
    visible("mnuMovimientosAlmacenVsVentas", false);
    visible("mnuEstadoDelNegocio", DMComun && DMComun->EsPerfil059());

    TimerDesasignaUsuario->setInterval(segundos * 1000);
    if (segundos > 0)
        TimerDesasignaUsuario->start();
    else
        TimerDesasignaUsuario->stop();
    MuestraUsuario();
}

void TfrmMenuReportes::MuestraUsuario()
{
    PanelUsuario->setText("Usuario: " + gUsuario + " " + QuitaEspacios(gNombreUsuario));
    statusBar()->repaint();
    if (DMComun)
        DMComun->LocalizaCaja(gCaja, QString());
}

void TfrmMenuReportes::mnuDesasignarUsuarioClick()
{
    gUsuario.clear();
    gNombreUsuario.clear();
    MuestraUsuario();
}

void TfrmMenuReportes::TimerDesasignaUsuarioTimer()
{
    TimerDesasignaUsuario->stop();
    if (!gUsuario.isEmpty())
        mnuDesasignarUsuarioClick();
    TimerDesasignaUsuario->start();
}

void TfrmMenuReportes::mnuAyudaClick()
{
    MuestraPDF(gDirectorioPrograma);
}

void TfrmMenuReportes::mnuCortesReimpresionClick()
{
    ObtieneCorte(false, 42, 4);
}

void TfrmMenuReportes::mnuCortesDesglosadosClick()
{
    ObtieneCorte(false, 41, 5);
}

void TfrmMenuReportes::mnuMostradorClick()
{
    int numero = 0;
    BuscaVentaMostrador(numero);
}
