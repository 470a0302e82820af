#include "backoffice/articles/CvnBuscaConteo.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/articles/CvnEditaConteo.h"
#include "backoffice/articles/CvnListadosConteo.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
data::DataSet& Conteos() { return *DMComun->DataConteosMaestros; }
QDateTime FechaActual() { return Conteos().FieldByName("fecha").AsDateTime(); }
bool ListaVacia() { return !Conteos().Active() || Conteos().IsEmpty(); }
QString FechaLarga(const QDateTime& f) { return FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), f); }
} // namespace

TfrmBuscaConteo::TfrmBuscaConteo(QWidget* owner) : QWidget(owner)
{
    setObjectName("FrmBuscaConteo");
    setWindowTitle(QString::fromUtf8("Selección de conteo de inventario"));
    auto* l = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    dtpFechaIni = new QDateEdit;
    dtpFechaIni->setObjectName("dtpFechaIni");
    dtpFechaFin = new QDateEdit;
    dtpFechaFin->setObjectName("dtpFechaFin");
    for (QDateEdit* d : {dtpFechaIni, dtpFechaFin}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }
    filtro->addWidget(new QLabel(QStringLiteral("Desde")));
    filtro->addWidget(dtpFechaIni);
    filtro->addWidget(new QLabel(QStringLiteral("Hasta")));
    filtro->addWidget(dtpFechaFin);
    filtro->addStretch(1);
    l->addLayout(filtro);
    auto* barra = new QHBoxLayout;
    const auto boton = [&](QPushButton*& b, const char* nombre, const char* texto, auto accion) {
        b = BotonComando(barra, nombre, QString::fromUtf8(texto), this, accion);
    };
    mnuReportes = new QMenu(this);
    mnuReportes->setObjectName("mnuReportes");
    const auto listado = [this](const char* texto, const char* nombre, int tipo) {
        QAction* a = mnuReportes->addAction(QString::fromUtf8(texto));
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, [this, tipo] {
            if (!ListaVacia() || tipo == 3)
                AbreListadoConteo(tipo, ListaVacia() ? QString() : Conteos().FieldByName("sucursal").AsString(),
                                  ListaVacia() ? QDateTime() : FechaActual(), this);
        });
    };
    listado("Reporte general de conteos", "mnuReporteGeneral", 1);
    listado("Reporte comparativo de conteos", "mnuReporteComparativo", 2);
    listado("Listado para toma de inventario", "mnuListadoToma", 3);
    boton(btnNuevo, "btnNuevo", "F3 Nuevo", [this] { Nuevo(); });
    boton(btnElimina, "btnElimina", "F4 Eliminar", [this] { Elimina(); });
    boton(btnEditar, "btnEditar", "F6 Editar", [this] { Edita(); });
    boton(btnReportes, "btnReportes", "F7 Reportes", [this] { mnuReportes->popup(QPoint(500, 270)); });
    boton(btnSalir, "btnSalir", "Esc Salir", [this] { close(); });
    barra->addStretch(1);
    l->addLayout(barra);
    GridConteosMaestro = new QTableView;
    GridConteosMaestro->setObjectName("GridConteosMaestro");
    GridConteosMaestro->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridConteosMaestro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(GridConteosMaestro, 1);

    GridConteosMaestro->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto accion = [this](const char* texto, const char* nombre, QKeySequence tecla, auto f) {
        auto* a = new QAction(QString::fromUtf8(texto), this);
        a->setObjectName(nombre);
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, f);
        GridConteosMaestro->addAction(a);
        addAction(a);
    };
    accion("Nuevo Conteo", "mnuNuevo", {}, [this] { Nuevo(); });
    accion("Eliminar Conteo", "mnuEliminar", {}, [this] { Elimina(); });
    accion("Editar Conteo", "mnuEditar", {}, [this] { Edita(); });
    accion("Reportes", "mnuReportesGrid", {}, [this] { mnuReportes->popup(QPoint(500, 270)); });
    accion("Exporta Conteo", "mnuExporta", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Exporta(); });
    accion("Importa Conteo", "mnuImporta", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Importa(); });

    gModoEdicion = QLatin1Char(' ');
    dtpFechaFin->setDate(HoyReloj());
    dtpFechaIni->setDate(HoyReloj().addDays(-5));
    DSConteosMaestro = new data::DataSetModel(DMComun->DataConteosMaestros.get(), this);
    CargaLista();
    DSConteosMaestro->SetColumns({{"sucursal", "Sucursal", 8},
                                  {"fecha", "Fecha", 18, "dd MMM yyyy HH:mm"},
                                  {"conteo", "Conteo", 7},
                                  {"NombreEstatus", "Estatus", 16}});
    DSConteosMaestro->AttachView(GridConteosMaestro);
    connect(GridConteosMaestro, &QAbstractItemView::doubleClicked, this, [this] { Edita(); });
    connect(GridConteosMaestro->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        direccion_ = direccion_ == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        Conteos().SetSort((columna == 1 ? QStringLiteral("fecha") : QStringLiteral("sucursal")) + direccion_);
    });
    for (QWidget* w : {static_cast<QWidget*>(dtpFechaIni), static_cast<QWidget*>(dtpFechaFin),
                       static_cast<QWidget*>(GridConteosMaestro)})
        w->installEventFilter(this);
    resize(640, 460);
    dtpFechaIni->setFocus();
}

TfrmBuscaConteo::~TfrmBuscaConteo()
{
    for (QWidget* w : {static_cast<QWidget*>(dtpFechaIni), static_cast<QWidget*>(dtpFechaFin),
                       static_cast<QWidget*>(GridConteosMaestro)})
        w->removeEventFilter(this);
    GridConteosMaestro->setModel(nullptr);
}

void TfrmBuscaConteo::CargaLista()
{
    // the whole days of the range, the last minute of "Hasta" included
    DMComun->AbreConteos(QString(), QString(), QDateTime(dtpFechaIni->date(), QTime(0, 0)),
                         QDateTime(dtpFechaFin->date(), QTime(23, 59)));
    data::DataSet& d = Conteos();
    if (!d.Active())
        return;
    bool ubicado = false;
    if (recordadaFecha_.isValid())
        for (d.First(); !d.Eof() && !ubicado; ubicado || d.Next())
            ubicado = FechaActual().toString("yyyyMMddhhmm") == recordadaFecha_.toString("yyyyMMddhhmm");
    if (!ubicado) {
        d.First();
        recordadaFecha_ = QDateTime();
    }
}

void TfrmBuscaConteo::AbreCaptura(QChar modo)
{
    ActualizaPanelUsuario();
    gModoEdicion = modo;
    recordadaFecha_ = modo == QLatin1Char('N') ? QDateTime() : FechaActual();
    if (VentanaCatalogos()) {
        AbreFormaCatalogo(QStringLiteral("frmEditaConteo"));
        return;
    }
    auto* w = new TfrmEditaConteo;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void TfrmBuscaConteo::Nuevo()
{
    gDatosAuditoria = QStringLiteral("Altas ");
    if (TieneDerecho(gUsuario, 244))
        AbreCaptura(QLatin1Char('N'));
}

void TfrmBuscaConteo::Edita()
{
    if (ListaVacia()) {
        Nuevo();
        return;
    }
    gDatosAuditoria = "Edicion " + FechaLarga(FechaActual());
    if (TieneDerecho(gUsuario, 244))
        AbreCaptura(QLatin1Char('E'));
}

void TfrmBuscaConteo::Elimina()
{
    if (ListaVacia())
        return;
    const QString sucursal = Conteos().FieldByName("sucursal").AsString().trimmed();
    const QString conteo = Conteos().FieldByName("conteo").AsString().trimmed();
    const QDateTime fecha = FechaActual();
    if (!PreguntaSN(0, "Desea eliminar el conteo " + conteo + " del " + FechaLarga(fecha) + " ?"))
        return;
    gDatosAuditoria = FechaLarga(fecha) + " Conteo=" + conteo;
    if (TieneDerecho(gUsuario, 245)) {
        ActualizaPanelUsuario();
        TCursorEspera espera;
        data::Connection& c = *DMComun->Conexion0();
        const QString prefijo = data::dialect::DatePrefix(c.DatabaseKind());
        const QString llave = " WHERE sucursal = " + data::Quote(sucursal) + " AND fecha = " +
                              data::QuoteMinute(fecha) + " AND conteo = " + data::Quote(conteo);
        QString error;
        movimientos::Transaccion t(c);
        const bool ok = t.Inicia(error) &&
                        DMComun->EjecutaSQL(false, true, prefijo + " DELETE FROM conteos_detalle" + llave, error) &&
                        DMComun->EjecutaSQL(false, true, prefijo + " DELETE FROM conteos_maestro" + llave, error) &&
                        t.Confirma(error);
        if (!ok) {
            t.Deshace();
            MuestraAviso(false, false, error);
        }
    }
    CargaLista();
    dtpFechaIni->setFocus();
}

void TfrmBuscaConteo::Exporta()
{
    if (ListaVacia() || !TieneDerecho(gUsuario, 658))
        return;
    TCursorEspera espera;
    DMComun->RecargaGenerales();
    gCancelaProceso = false;
    gRegistrosExportados = 0;
    // the stock-taking's day at both ends: the exporter takes the whole day
    const QString dia = FechaActual().toString(QStringLiteral("dd/MM/yyyy"));
    ExportaConteos(dia, dia, Conteos().FieldByName("sucursal").AsString().trimmed(), 0, false, false);
}

void TfrmBuscaConteo::Importa()
{
    if (!TieneDerecho(gUsuario, 659))
        return;
    QFileDialog dialogo(this, QStringLiteral("Archivo a importar"));
    dialogo.setObjectName("OpenDialog1");
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDirectory(gDirectorioExporta);
    dialogo.setNameFilters({QStringLiteral("Excel (*.xls *.xlsx)"), QStringLiteral("Texto (*.txt)")});
    dialogo.selectFile(QStringLiteral("Conteos-*.xls"));
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    TCursorEspera espera;
    DMComun->RecargaGenerales();
    ImportaConteos(dialogo.selectedFiles().first(), false);
}

void TfrmBuscaConteo::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && !sub->property("buscaConteoActivacion").toBool()) {
        sub->setProperty("buscaConteoActivacion", true);
        if (QWidget* area = sub->parentWidget())
            sub->resize(QSize(660, 480).boundedTo(area->size()));
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
            if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                Activada();
        });
    }
}

void TfrmBuscaConteo::Activada()
{
    if (gModoEdicion == QLatin1Char('N') && !ListaVacia())
        recordadaFecha_ = FechaActual();
    CargaLista();
    (recordadaFecha_.isValid() ? static_cast<QWidget*>(GridConteosMaestro) : dtpFechaIni)->setFocus();
}

bool TfrmBuscaConteo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && (objeto == dtpFechaIni || objeto == dtpFechaFin))
        CargaLista();
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == GridConteosMaestro) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Edita();
            return true;
        case Qt::Key_Delete:
            Elimina();
            return true;
        default:
            break;
        }
    } else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    } else if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmBuscaConteo::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_F3:
        Nuevo();
        return;
    case Qt::Key_F4:
        Elimina();
        return;
    case Qt::Key_F6:
        Edita();
        return;
    case Qt::Key_F7:
        mnuReportes->popup(QPoint(500, 270));
        return;
    default:
        QWidget::keyPressEvent(evento);
    }
}
