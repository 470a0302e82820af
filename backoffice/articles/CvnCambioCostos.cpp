#include "backoffice/articles/CvnCambioCostos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnImporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
QString Campo(const char* c) { return DMComun->DataCostosMaestro->FieldByName(QLatin1String(c)).AsString(); }
QDateTime FechaActual() { return DMComun->DataCostosMaestro->FieldByName("fecha_cambio").AsDateTime(); }
bool ListaVacia()
{
    return !DMComun->DataCostosMaestro->Active() || DMComun->DataCostosMaestro->IsEmpty();
}
} // namespace

TfrmCambioCostos::TfrmCambioCostos(QWidget* owner) : QWidget(owner)
{
    setWindowTitle(QStringLiteral("Cambio de precios y costos actualizados"));
    auto* l = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    dtpFechaIni = new QDateEdit;
    dtpFechaIni->setObjectName("dtpFechaIni");
    dtpFechaFin = new QDateEdit;
    dtpFechaFin->setObjectName("dtpFechaFin");
    cmbSucursal = new QComboBox;
    cmbSucursal->setObjectName("cmbSucursal");
    for (QDateEdit* d : {dtpFechaIni, dtpFechaFin}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }
    filtro->addWidget(new QLabel(QStringLiteral("Desde")));
    filtro->addWidget(dtpFechaIni);
    filtro->addWidget(new QLabel(QStringLiteral("Hasta")));
    filtro->addWidget(dtpFechaFin);
    filtro->addWidget(new QLabel(QStringLiteral("Sucursal")));
    filtro->addWidget(cmbSucursal, 1);
    l->addLayout(filtro);
    auto* barra = new QHBoxLayout;
    const auto boton = [&](QPushButton*& b, const char* nombre, const char* texto, auto accion) {
        b = BotonComando(barra, nombre, QString::fromUtf8(texto), this, accion);
    };
    boton(btnNuevo, "btnNuevo", "F8 Nuevo", [this] { Nuevo(); });
    boton(btnEditar, "btnEditar", "F6 Editar", [this] { Edita(); });
    boton(btnElimina, "btnElimina", "F4 Elimina", [this] { Elimina(); });
    boton(btnAplicar, "btnAplicar", "F3 Aplicar", [] {});
    boton(btnSalir, "btnSalir", "Esc Salir", [this] { close(); });
    btnAplicar->setVisible(false);
    btnAplicar->setEnabled(false);
    barra->addStretch(1);
    l->addLayout(barra);
    GridCostosMaestro = new QTableView;
    GridCostosMaestro->setObjectName("GridCostosMaestro");
    GridCostosMaestro->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCostosMaestro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(GridCostosMaestro, 1);
    StatusBar1 = new QStatusBar;
    l->addWidget(StatusBar1);

    // the pop-up menu of the grid
    GridCostosMaestro->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto accion = [this](const char* texto, const char* nombre, QKeySequence tecla, auto f) {
        auto* a = new QAction(QString::fromUtf8(texto), this);
        a->setObjectName(nombre);
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, f);
        GridCostosMaestro->addAction(a);
        addAction(a);
    };
    accion("Nuevo Movimiento", "mnuNuevo", {}, [this] { Nuevo(); });
    accion("Editar Movimiento", "mnuEditar", {}, [this] { Edita(); });
    accion("Eliminar Movimiento", "mnuEliminar", {}, [this] { Elimina(); });
    accion("Exportar", "mnuExportar", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Exporta(); });
    accion("Importar", "mnuImportar", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { Importa(); });

    gModoEdicion = QLatin1Char(' ');
    dtpFechaFin->setDate(HoyReloj());
    dtpFechaIni->setDate(HoyReloj().addDays(-5));
    cmbSucursal->addItem(QStringLiteral("    Todas"));
    data::Query q(DMComun->Conexion0());
    QString error;
    if (DMComun->AbreConsulta(false, false, q, QStringLiteral("select * from sucursales order by id_sucursal"), error))
        for (q.First(); !q.Eof(); q.Next())
            cmbSucursal->addItem(q.FieldByName("id_sucursal").AsString().trimmed().leftJustified(4, QLatin1Char(' ')) +
                                 q.FieldByName("nombre").AsString().trimmed());
    DMComun->CargaGenerales();
    const QString matriz = DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed();
    if (gSucursal.trimmed() == matriz) {
        cmbSucursal->setCurrentIndex(0);
        cmbSucursal->setEnabled(true);
    } else {
        for (int i = 1; i < cmbSucursal->count(); ++i)
            if (cmbSucursal->itemText(i).section(QLatin1Char(' '), 0, 0) == gSucursal.trimmed())
                cmbSucursal->setCurrentIndex(i);
        cmbSucursal->setEnabled(false);
    }
    DSCostosMaestro = new data::DataSetModel(DMComun->DataCostosMaestro.get(), this);
    CargaLista();
    DSCostosMaestro->SetColumns({{"sucursal", "Sucursal", 8},
                                 {"fecha_cambio", "Fecha cambio", 18, "dd MMM yyyy hh:mm"},
                                 {"cod_provedor", "Proveedor", 9},
                                 {"NombreProvedor", "Nombre Proveedor", 30},
                                 {"EstatusCosto", "Costos", 12},
                                 {"EstatusPrecio", "Precios", 12}});
    DSCostosMaestro->AttachView(GridCostosMaestro);
    connect(GridCostosMaestro, &QAbstractItemView::doubleClicked, this, [this] { Edita(); });
    connect(GridCostosMaestro->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        direccion_ = direccion_ == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        campoOrden_ = columna == 2 ? 1 : 0;
        DMComun->DataCostosMaestro->SetSort((campoOrden_ == 1 ? "cod_provedor" : "fecha_cambio") + direccion_);
    });
    for (QWidget* w : {static_cast<QWidget*>(dtpFechaIni), static_cast<QWidget*>(dtpFechaFin),
                       static_cast<QWidget*>(cmbSucursal), static_cast<QWidget*>(GridCostosMaestro)})
        w->installEventFilter(this);
    resize(800, 500);
    dtpFechaIni->setFocus();
}

TfrmCambioCostos::~TfrmCambioCostos()
{
    for (QWidget* w : {static_cast<QWidget*>(dtpFechaIni), static_cast<QWidget*>(dtpFechaFin),
                       static_cast<QWidget*>(cmbSucursal), static_cast<QWidget*>(GridCostosMaestro)})
        w->removeEventFilter(this);
    GridCostosMaestro->setModel(nullptr);
}

void TfrmCambioCostos::CargaLista()
{
    const QString sucursal = cmbSucursal->currentText().trimmed().section(QLatin1Char(' '), 0, 0);
    DMComun->AbreCambiosCostos(QString(), sucursal == QLatin1String("Todas") ? QString() : sucursal,
                               QDateTime(dtpFechaIni->date(), QTime(0, 0)), QDateTime(dtpFechaFin->date(), QTime(0, 0)));
    data::DataSet& d = *DMComun->DataCostosMaestro;
    if (!d.Active())
        return;
    bool ubicado = false;
    if (recordadaFecha_.isValid())
        for (d.First(); !d.Eof() && !ubicado; ubicado || d.Next())
            ubicado = Campo("sucursal").trimmed() == recordadaSucursal_.trimmed() &&
                      Campo("cod_provedor").trimmed() == recordadoProvedor_.trimmed() &&
                      FechaActual().toString("yyyyMMddhhmm") == recordadaFecha_.toString("yyyyMMddhhmm");
    if (!ubicado) {
        d.Last();
        recordadaFecha_ = QDateTime();
    }
}

void TfrmCambioCostos::AbreEditor(QChar modo)
{
    ActualizaPanelUsuario();
    gModoEdicion = modo;
    if (modo == QLatin1Char('N')) {
        recordadaFecha_ = QDateTime();
    } else {
        recordadaFecha_ = FechaActual();
        recordadaSucursal_ = Campo("sucursal");
        recordadoProvedor_ = Campo("cod_provedor");
    }
    AbreFormaCatalogo(QStringLiteral("frmEditaCambioPrecios"));
}

void TfrmCambioCostos::Nuevo()
{
    gDatosAuditoria = QStringLiteral("Altas ");
    if (TieneDerecho(gUsuario, 254))
        AbreEditor(QLatin1Char('N'));
}

void TfrmCambioCostos::Edita()
{
    if (ListaVacia()) {
        Nuevo();
        return;
    }
    gDatosAuditoria = "Edicion " + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), FechaActual());
    if (TieneDerecho(gUsuario, 254))
        AbreEditor(QLatin1Char('E'));
}

void TfrmCambioCostos::Elimina()
{
    if (ListaVacia())
        return;
    const QString sucursal = Campo("sucursal").trimmed(), provedor = Campo("cod_provedor").trimmed();
    const QDateTime fecha = FechaActual();
    const QString delProvedor = provedor.isEmpty() ? QString() : " del provedor " + provedor + " ?";
    if (!PreguntaSN(0, "Desea eliminar los costos y precios del " +
                           FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha) + "\r\n" + delProvedor))
        return;
    gDatosAuditoria = FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fecha) + delProvedor;
    if (TieneDerecho(gUsuario, 255)) {
        ActualizaPanelUsuario();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        data::Connection& c = *DMComun->Conexion0();
        const QString prefijo = data::dialect::DatePrefix(c.DatabaseKind());
        const QString llave = " WHERE sucursal= " + data::Quote(sucursal) + " AND cod_provedor= " +
                              data::Quote(provedor) + " AND fecha_cambio= " + data::QuoteMinute(fecha);
        QString error;
        movimientos::Transaccion t(c);
        bool ok = t.Inicia(error) && DMComun->EjecutaSQL(false, false, prefijo + " DELETE FROM cambios_costos_detalle" + llave, error) &&
                  DMComun->EjecutaSQL(false, false, prefijo + " DELETE FROM cambios_costos_maestro" + llave, error);
        // a document of every branch leaves no trace of where it was applied,
        // so that a new document with its key is applied again
        if (ok && sucursal.isEmpty())
            ok = DMComun->EjecutaSQL(false, false,
                                     prefijo + " DELETE FROM cambios_costos_aplicados WHERE cod_provedor= " +
                                         data::Quote(provedor) + " AND fecha_cambio= " + data::QuoteMinute(fecha),
                                     error);
        ok = ok && t.Confirma(error);
        if (!ok)
            t.Deshace();
        QApplication::restoreOverrideCursor();
        if (!ok)
            MuestraAviso(false, false, error);
    }
    CargaLista();
    dtpFechaIni->setFocus();
}

void TfrmCambioCostos::Exporta()
{
    if (!TieneDerecho(gUsuario, 642) || ListaVacia())
        return;
    // the document's own minute at both ends, every branch, its supplier;
    // Excel and a new file offered first
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool agregar = false, excel = true;
    const QString momento = FormateaFechaHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), FechaActual());
    ExportaCambiosPrecios(momento, momento, Campo("cod_provedor").trimmed(), true, agregar, excel);
    QApplication::restoreOverrideCursor();
}

void TfrmCambioCostos::Importa()
{
    if (!TieneDerecho(gUsuario, 643))
        return;
    QFileDialog dialogo(this, QStringLiteral("Archivo a importar"));
    dialogo.setObjectName("OpenDialog1");
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setDirectory(gDirectorioExporta);
    dialogo.setNameFilters({QStringLiteral("Excel (*.xls *.xlsx)"), QStringLiteral("Texto (*.txt)")});
    dialogo.selectFile(QStringLiteral("CostosPrecios*.xls"));
    if (ui::RunModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    ImportaCambiosPrecios(dialogo.selectedFiles().first(), false);
    QApplication::restoreOverrideCursor();
}

void TfrmCambioCostos::changeEvent(QEvent* evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        Activada();
}

void TfrmCambioCostos::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // inside the work area the activation is the sub-window's, which the
    // top-level window's activation does not report
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && !sub->property("cambioCostosActivacion").toBool()) {
        sub->setProperty("cambioCostosActivacion", true);
        // every column in sight, inside the work area
        if (QWidget* area = sub->parentWidget())
            sub->resize(QSize(820, 520).boundedTo(area->size()));
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
            if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                Activada();
        });
    }
}

void TfrmCambioCostos::Activada()
{
    if (gModoEdicion != QLatin1Char('N'))
        return;
    if (!ListaVacia()) {
        recordadaFecha_ = FechaActual();
        recordadaSucursal_ = Campo("sucursal");
        recordadoProvedor_ = Campo("cod_provedor");
    }
    CargaLista();
    (recordadaFecha_.isValid() ? static_cast<QWidget*>(GridCostosMaestro) : dtpFechaIni)->setFocus();
}

bool TfrmCambioCostos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut && (objeto == dtpFechaIni || objeto == dtpFechaFin || objeto == cmbSucursal))
        CargaLista();
    if (evento->type() == QEvent::Wheel) {
        // the wheel acts as Down or Up
        const auto* w = static_cast<QWheelEvent*>(evento);
        QKeyEvent k(QEvent::KeyPress, w->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(GridCostosMaestro, &k);
        return true;
    }
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == GridCostosMaestro) {
        switch (k->key()) {
        case Qt::Key_Escape:
            dtpFechaIni->setFocus();
            return true;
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

void TfrmCambioCostos::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_F8:
        Nuevo();
        return;
    case Qt::Key_F6:
        Edita();
        return;
    case Qt::Key_F4:
        Elimina();
        return;
    default:
        QWidget::keyPressEvent(evento);
    }
}
