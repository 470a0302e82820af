/*
 * Shows recorded price changes as two linked grids: the batches between two dates above, the lines
 * of the current batch below. Moving to another batch fires the master query's AfterScroll, which
 * reloads the lines; leaving a date box reloads the batches. Marking, deleting and printing work
 * on the batch under the cursor and are disabled while there is none, whether asked by button,
 * menu or key. Closing goes through done, which can refuse and only move the focus one step back.
 * The unit registers its opener while the program starts.
 */
#include "core/search/CvnBuscaCambiosPrecios.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/startup/CvnCaja.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/articles/CvnExistencias.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/security/CvnPideUsuario.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmBuscaCambiosPrecios* FrmBuscaCambiosPrecios = nullptr;

namespace {

// Used by the two grid models and FormateaFechaHora. Do not hand it to QDateTime::toString, which
// reads a lower-case m as minutes; SentenciaDetalle has its own Qt mask for that.
const QString kFormatoFecha = QStringLiteral("dd mmm yyyy hh:mm");
const QString kTitulo = QStringLiteral("Cambios de precios recibidos por importación");

// "No batch": the lines of date 0 make an empty list.
QDateTime FechaCero()
{
    // 30 December 1899 is day zero of OLE Automation dates, so no real batch is expected to carry
    // it.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Date of the newest batch (only of those whose revisado is the flag when
// one is given); the zero date when there is none.
bool UltimoCambioImportado(const QString& revisado, QDateTime& fecha)
{
    // DMComun must exist here. HayCambiosImportados tests it first because it is reached through a
    // global pointer and may be asked before the data module is made.
    const bool hay = DMComun->UltimoCambioPreciosImportado(revisado, fecha);
    // The date is overwritten on failure, so a caller that ignores the result still gets the zero
    // date and not a leftover.
    if (!hay)
        fecha = FechaCero();
    return hay;
}

// An empty flag asks for reviewed and unreviewed batches alike; only the existence of one matters
// and the date is dropped.
bool HayCambiosImportados()
{
    QDateTime fecha;
    return DMComun && UltimoCambioImportado(QString(), fecha);
}

// Makes an action whose key works wherever the focus is inside the window. Adding it to padre is
// what activates the shortcut there: being listed in a popup menu that is not open would not do.
QAction* Accion(const QString& texto, const char* nombre, Qt::Key tecla, QWidget* padre)
{
    auto* a = new QAction(texto, padre);
    a->setObjectName(QString::fromLatin1(nombre));
    a->setShortcut(QKeySequence(tecla));
    a->setShortcutContext(Qt::WindowShortcut);
    padre->addAction(a);
    return a;
}

} // namespace

// It stays open beside other windows: the wheel moves one row only over
// this window while it is the active one.
TFrmBuscaCambiosPrecios::TFrmBuscaCambiosPrecios(QWidget* owner)
    : TFrmBusquedaBase(owner, TAlcanceRueda::Ventana),
      qryCambiosMaestro(std::make_unique<data::Query>()),
      qryCambiosDetalle(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("FrmBuscaCambiosPrecios"));
    setWindowTitle(QStringLiteral("Consulta de cambios de precios recibidos por importación"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    qryCambiosMaestro->SetName(QStringLiteral("qryCambiosMaestro"));
    qryCambiosDetalle->SetName(QStringLiteral("qryCambiosDetalle"));
    // Without a data module the queries stay unconnected but the window can still be built. The
    // connection is borrowed from DMComun, not owned.
    if (DMComun) {
        qryCambiosMaestro->SetConnection(DMComun->ADOConnectionCorvanta.get());
        qryCambiosDetalle->SetConnection(DMComun->ADOConnectionCorvanta.get());
    }
    // Calculated fields are declared before the query is first opened, because the grid columns
    // and CamposMaestroCalc refer to them by name.
    qryCambiosMaestro->AddField(QStringLiteral("NombreTipoCambio"), data::FieldType::String, 10,
                                data::FieldKind::Calculated);
    qryCambiosMaestro->AddField(QStringLiteral("NombreRevisado"), data::FieldType::String, 2,
                                data::FieldKind::Calculated);
    qryCambiosMaestro->OnCalcFields = [this](data::DataSet& ds) { CamposMaestroCalc(ds); };
    // This is the link between the grids: each move in the batch query reopens the lines query for
    // the new current batch.
    qryCambiosMaestro->AfterScroll = [this](data::DataSet&) { CargaDetalle(); };
    qryCambiosDetalle->AddField(QStringLiteral("CodigoArticulo"), data::FieldType::String, 40,
                                data::FieldKind::Calculated);
    qryCambiosDetalle->AddField(QStringLiteral("NombreArticulo"), data::FieldType::String, 60,
                                data::FieldKind::Calculated);
    qryCambiosDetalle->OnCalcFields = [this](data::DataSet& ds) { CamposDetalleCalc(ds); };

    Direccion = QStringLiteral(" DESC");
    auto* fechas = new QHBoxLayout;
    // Makes one labelled date box and appends it to the row, so the order of the two calls below
    // is the order on screen. The buddy ties the label to its box.
    auto fecha = [&](const QString& etiqueta, const char* nombre) {
        auto* l = new QLabel(etiqueta, this);
        auto* e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        l->setBuddy(e);
        fechas->addWidget(l);
        fechas->addWidget(e);
        return e;
    };
    DTPDesde = fecha(QStringLiteral("Desde"), "DTPDesde");
    DTPHasta = fecha(QStringLiteral("Hasta"), "DTPHasta");
    fechas->addStretch();
    // Added to the layout before the grids are made, which keeps the dates above them.
    Diseno()->addLayout(fechas);

    // The batches are the dialog's grid; the lines of the current one below.
    GridMaestro = AgregaRejilla("GridMaestro", true);
    GridMaestro->setContextMenuPolicy(Qt::CustomContextMenu);
    DSCambiosMaestro = new TModeloTitulos(qryCambiosMaestro.get(), this);
    DSCambiosMaestro->SetReadOnly(true);
    DSCambiosMaestro->AddColumn(QStringLiteral("fecha_cambio"), QStringLiteral("Fecha Cambio"), 20);
    DSCambiosMaestro->AddColumn(QStringLiteral("NombreTipoCambio"), QStringLiteral("Tipo"), 12);
    DSCambiosMaestro->AddColumn(QStringLiteral("NombreRevisado"), QStringLiteral("Revisado"), 8);
    // The key 0 is the column position of fecha_cambio, not its name; moving that column means
    // changing this number too. The same holds for the lines' model.
    DSCambiosMaestro->FormatosFecha.insert(0, kFormatoFecha);
    // Only the batch grid becomes the dialog's own grid, with its keys in TeclaRejilla and its
    // double click in DobleClicRejilla. The lines grid is attached by hand further down and has
    // its keys in EventoControl.
    UsaModelo(DSCambiosMaestro);

    GridArticulos = AgregaRejilla("GridArticulos", false, 2);
    DSCambiosDetalle = new TModeloTitulos(qryCambiosDetalle.get(), this);
    DSCambiosDetalle->SetReadOnly(true);
    DSCambiosDetalle->AddColumn(QStringLiteral("fecha_cambio"), QStringLiteral("Fecha Cambio"), 18);
    DSCambiosDetalle->AddColumn(QStringLiteral("CodigoArticulo"), QStringLiteral("Código Articulo"), 20);
    DSCambiosDetalle->AddColumn(QStringLiteral("NombreArticulo"), QStringLiteral("Nombre Artículo"), 40);
    DSCambiosDetalle->AddColumn(QStringLiteral("precio_anterior"), QStringLiteral("Precio Anterior"),
                                12, QStringLiteral("#,##0.00"));
    DSCambiosDetalle->AddColumn(QStringLiteral("nuevo_precio"), QStringLiteral("Nuevo Precio"), 12,
                                QStringLiteral("#,##0.00"));
    DSCambiosDetalle->FormatosFecha.insert(0, kFormatoFecha);
    DSCambiosDetalle->AttachView(GridArticulos);

    btnRevisado = AgregaBoton("btnRevisado", QStringLiteral("F3 Revisado"), true);
    btnEliminar = AgregaBoton("btnEliminar", QStringLiteral("F4 Eliminar"), true);
    btnImprimir = AgregaBoton("btnImprimir", QStringLiteral("F8 Imprimir"), true);
    btnSalir = AgregaBoton("btnSalir", QStringLiteral("Esc Salir"), true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The button captions only show F3, F4 and F8; these actions carry the keys. Button and action
    // lead to the same handler.
    mnuRevisado = Accion(QStringLiteral("Revisado"), "mnuRevisado", Qt::Key_F3, this);
    mnuEliminar = Accion(QStringLiteral("Eliminar"), "mnuEliminar", Qt::Key_F4, this);
    mnuImprimir = Accion(QStringLiteral("Imprimir"), "mnuImprimir", Qt::Key_F8, this);
    PopupMenu1->addActions({mnuRevisado, mnuEliminar, mnuImprimir});

    connect(btnRevisado, &QPushButton::clicked, this, &TFrmBuscaCambiosPrecios::RevisadoClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TFrmBuscaCambiosPrecios::EliminarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFrmBuscaCambiosPrecios::ImprimirClick);
    connect(btnSalir, &QPushButton::clicked, this, [this] { close(); });
    connect(mnuRevisado, &QAction::triggered, this, &TFrmBuscaCambiosPrecios::RevisadoClick);
    connect(mnuEliminar, &QAction::triggered, this, &TFrmBuscaCambiosPrecios::EliminarClick);
    connect(mnuImprimir, &QAction::triggered, this, &TFrmBuscaCambiosPrecios::ImprimirClick);
    connect(GridMaestro, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1->popup(GridMaestro->viewport()->mapToGlobal(p));
    });

    // Nothing is loaded yet, so this starts the window with the three actions disabled until
    // CargaCambios finds a batch.
    HabilitaAcciones();
    resize(720, 560);
}

TFrmBuscaCambiosPrecios::~TFrmBuscaCambiosPrecios()
{
    // No handler may run on a half-destroyed window.
    qryCambiosMaestro->AfterScroll = nullptr;
    // Members are destroyed in reverse order of declaration, so the lines query goes before the
    // batch query. A scroll raised while the batch query closes would otherwise run CargaDetalle
    // on a query that is gone.
    qryCambiosMaestro->OnCalcFields = nullptr;
    qryCambiosDetalle->OnCalcFields = nullptr;
    // Cleared only when it points here: a window opened by name may be another instance, and its
    // end must not lose the global one.
    if (FrmBuscaCambiosPrecios == this)
        FrmBuscaCambiosPrecios = nullptr;
}

// --- calculated fields ---------------------------------------------------------------

void TFrmBuscaCambiosPrecios::CamposMaestroCalc(data::DataSet& ds)
{
    // Codes are trimmed before comparing, as padded columns would not match. Only "D" reads as
    // Directo and only "S" as Sí; other values, blanks included, fall to Programado and No.
    const QString tipo = ds.FieldByName(QStringLiteral("tipo_cambio")).AsString().trimmed();
    const QString revisado = ds.FieldByName(QStringLiteral("revisado")).AsString().trimmed();
    ds.FieldByName(QStringLiteral("NombreTipoCambio"))
        .SetAsString(tipo == QLatin1String("D") ? QStringLiteral("Directo") : QStringLiteral("Programado"));
    ds.FieldByName(QStringLiteral("NombreRevisado"))
        .SetAsString(revisado == QLatin1String("S") ? QStringLiteral("Sí") : QStringLiteral("No"));
}

// Runs for each line whose calculated fields are needed. It fills the full article key and the
// article's long description, neither of which is a column of the lines' statements.
void TFrmBuscaCambiosPrecios::CamposDetalleCalc(data::DataSet& ds)
{
    const QString codigo = ds.FieldByName(QStringLiteral("cod_articulo")).AsString().trimmed();
    QString llave;
    DMComun->UneLlaveArticulo(codigo,
                              ds.FieldByName(QStringLiteral("cod_atributo1")).AsString().trimmed(),
                              ds.FieldByName(QStringLiteral("cod_atributo2")).AsString().trimmed(),
                              llave);
    ds.FieldByName(QStringLiteral("CodigoArticulo")).SetAsString(llave);
    QString error, nombre;
    // The article is looked up by its code alone, with no attributes. The lookup works on
    // DMComun's shared DataArticulos, so code that relies on that dataset's current row must not
    // expect it to survive a repaint here. When the article is not found the name stays empty.
    if (DMComun->LocalizaArticulo(codigo, QString(), QString(), error))
        nombre = DMComun->DataArticulos->FieldByName(QStringLiteral("descripcion_larga")).AsString();
    ds.FieldByName(QStringLiteral("NombreArticulo")).SetAsString(nombre);
}

// --- showing and loading ---------------------------------------------------------------

void TFrmBuscaCambiosPrecios::showEvent(QShowEvent* event)
{
    TFrmBusquedaBase::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window. It
    // must not reset the dates the user chose or query again.
    if (!event->spontaneous())
        FormShow();
}

// Both boxes get the same day, so the first list covers one day: with the newest batch on 14 March
// at 18:05, both show 14 March. With no batch at all the day is today's by HoyReloj. Setting the
// dates loads nothing by itself, hence the explicit CargaCambios.
void TFrmBuscaCambiosPrecios::FormShow()
{
    ColumnaOrden = 0;
    Orden = QStringLiteral(" order by fecha_cambio");
    Direccion = QStringLiteral(" DESC");
    QDateTime ultimo;
    const QDate desde = UltimoCambioImportado(QString(), ultimo) ? ultimo.date() : HoyReloj();
    DTPDesde->setDate(desde);
    DTPHasta->setDate(desde);
    CargaCambios();
    GridMaestro->setFocus();
}

// The upper limit is exclusive and one day later, so the whole last day counts. From 14 to 14
// March gives >= 14 March and < 15 March, which includes a batch at 23:59. Orden and Direccion
// bring their own leading blank.
QString TFrmBuscaCambiosPrecios::SentenciaCambios() const
{
    return data::dialect::DatePrefix(TipoBase()) +
           " select * from importacion_cambios_precios_maestro" +
           " where fecha_cambio>=" + data::Quote(DTPDesde->date()) +
           " and fecha_cambio<" + data::Quote(DTPHasta->date().addDays(1)) + Orden + Direccion;
}

QString TFrmBuscaCambiosPrecios::SentenciaDetalle(const QDateTime& fecha, const QString& tipoCambio)
{
    // Types other than "P" read the import's own lines. That includes the empty type CargaDetalle
    // passes when there is no batch, which together with the zero date gives an empty list with
    // its columns in place.
    if (tipoCambio != QLatin1String("P"))
        return data::dialect::DatePrefix(TipoBase()) +
               " select * from importacion_cambios_precios_detalle" +
               " where fecha_cambio=" + data::Quote(fecha);
    // The price-change document of this branch at the same minute.
    return data::dialect::DatePrefix(TipoBase()) +
           "SELECT sucursal,fecha_cambio,cod_articulo,cod_atributo1,cod_atributo2,"
           "precio_anterior,nuevo_precio_venta as nuevo_precio" +
           " FROM cambios_costos_detalle" + " WHERE sucursal= " + data::Quote(gSucursal) +
           " and fecha_cambio= " + data::Quote(fecha.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
}

// Reopens the batches for the date boxes. While the query is open its AfterScroll loads the lines;
// only a query left closed needs the direct call below. Marks, painting and enabled actions are
// brought up to date last, when both queries have their final state.
void TFrmBuscaCambiosPrecios::CargaCambios()
{
    // A reload comes in the statement's order, not in a title click's.
    qryCambiosMaestro->SetSort(QString());
    QString error;
    DMComun->AbreConsulta(true, true, *qryCambiosMaestro, SentenciaCambios(), error);
    if (!qryCambiosMaestro->Active())
        CargaDetalle();   // no batch: the lines of date 0
    DSCambiosMaestro->ColumnaMarcada = ColumnaOrden;
    DSCambiosMaestro->Repinta();
    DSCambiosDetalle->Repinta();
    HabilitaAcciones();
}

// Date of the batch under the cursor, which serves as its key: the lines' statement, the delete
// and the printed heading all use it. With no current batch it is the zero date.
QDateTime TFrmBuscaCambiosPrecios::FechaActual() const
{
    if (!qryCambiosMaestro->Active() || qryCambiosMaestro->IsEmpty())
        return FechaCero();
    return qryCambiosMaestro->FieldByName(QStringLiteral("fecha_cambio")).AsDateTime();
}

// Called on each move between batches, so it must cope with an empty or closed batch query; it
// then passes the zero date and an empty type.
void TFrmBuscaCambiosPrecios::CargaDetalle()
{
    const bool hay = qryCambiosMaestro->Active() && !qryCambiosMaestro->IsEmpty();
    const QString tipo =
        hay ? qryCambiosMaestro->FieldByName(QStringLiteral("tipo_cambio")).AsString().trimmed()
            : QString();
    // Override cursors are stacked in Qt, so each set needs its restore below; a return added in
    // between would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    DMComun->AbreConsulta(true, true, *qryCambiosDetalle, SentenciaDetalle(FechaActual(), tipo),
                          error);
    QGuiApplication::restoreOverrideCursor();
}

// Buttons and actions change together: with only the button disabled, its key and menu entry would
// still run the handler.
void TFrmBuscaCambiosPrecios::HabilitaAcciones()
{
    const bool hay = qryCambiosMaestro->Active() && !qryCambiosMaestro->IsEmpty();
    for (QPushButton* b : {btnRevisado, btnEliminar, btnImprimir})
        b->setEnabled(hay);
    for (QAction* a : {mnuRevisado, mnuEliminar, mnuImprimir})
        a->setEnabled(hay);
}

void TFrmBuscaCambiosPrecios::DobleClicRejilla()
{
    RevisadoClick();
}

void TFrmBuscaCambiosPrecios::TituloClick(int columna)
{
    // The direction flips on each title click, also when the column is a different one: from the
    // initial " DESC" the first click gives " ASC". Direccion is also part of SentenciaCambios, so
    // it carries over to the next reload.
    Direccion = Direccion != QLatin1String(" DESC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Clamped to the existing columns: with three of them, 5 becomes 2 and -1 becomes 0.
    ColumnaOrden = qBound(0, columna, DSCambiosMaestro->columnCount() - 1);
    const int campo = DSCambiosMaestro->FieldIndex(ColumnaOrden);
    // The tests run left to right, so SetSort is tried only on an open query and a real field.
    // Calculated columns such as Tipo have no sort of their own: the click just moves the mark. A
    // message appears only when SetSort itself fails.
    if (qryCambiosMaestro->Active() && campo >= 0 &&
        !qryCambiosMaestro->Fields(campo).IsCalculated() &&
        !qryCambiosMaestro->SetSort(qryCambiosMaestro->Fields(campo).FieldName() + Direccion))
        ui::Message(qryCambiosMaestro->LastError());
    DSCambiosMaestro->ColumnaMarcada = ColumnaOrden;
    DSCambiosMaestro->Repinta();
}

// --- actions ---------------------------------------------------------------------------

void TFrmBuscaCambiosPrecios::RevisadoClick()
{
    data::Query& q = *qryCambiosMaestro;
    if (!q.Active() || q.IsEmpty())
        return;
    // Toggles the mark: "S" becomes "N", and whatever else is stored, blank included, becomes "S".
    const QString revisado =
        q.FieldByName(QStringLiteral("revisado")).AsString().trimmed() == QLatin1String("S")
            ? QStringLiteral("N")
            : QStringLiteral("S");
    // The chain stops at the first step that fails. The error is copied before Cancel, so the
    // message does not depend on what Cancel leaves behind, and the row is out of edit mode before
    // the message box opens.
    if (!q.Edit() || !q.FieldByName(QStringLiteral("revisado")).SetAsString(revisado) || !q.Post()) {
        const QString error = q.LastError();
        q.Cancel();
        ui::Message(error);
    }
}

void TFrmBuscaCambiosPrecios::EliminarClick()
{
    if (!qryCambiosMaestro->Active() || qryCambiosMaestro->IsEmpty())
        return;
    // Taken once, before the question, so the date the user confirms is the date both deletes use.
    const QDateTime fecha = FechaActual();
    if (!PreguntaSN(0, "Desea eliminar cambios de precios del " +
                           FormateaFechaHora(kFormatoFecha, fecha) + "?", ui::Answer::No))
        return;
    // The right is asked only after the user has confirmed, so answering No never brings up the
    // rights check.
    if (!TieneDerecho(gUsuario, 262))
        return;
    QString error;
    // The lines go only with their batch: a batch that stays keeps its lines.
    if (DMComun->EjecutaSQL(true, true,
                            data::dialect::DatePrefix(TipoBase()) +
                                " delete from importacion_cambios_precios_maestro" +
                                " where fecha_cambio=" + data::Quote(fecha),
                            error))
        DMComun->EjecutaSQL(true, true,
                            data::dialect::DatePrefix(TipoBase()) +
                                " delete from importacion_cambios_precios_detalle" +
                                " where fecha_cambio=" + data::Quote(fecha),
                            error);
    // Reloaded whether or not the deletes worked, so the grid shows what the tables really hold.
    // For a "P" batch the lines on screen come from cambios_costos_detalle, which is not touched
    // here.
    CargaCambios();
}

// Builds the document from the rows already loaded in the lines query, without querying again. The
// heading date comes from the current batch, so both must belong together when it is called.
report::Document TFrmBuscaCambiosPrecios::Reporte()
{
    report::Report r;
    r.title = kTitulo;
    r.SetClock([] { return AhoraReloj(); });
    const double ancho = r.page.ContentWidth();
    // on every page: logo, company, heading and the batch's date
    report::Band& cabecera = r.AddBand(report::BandKind::PageHeader, 72, QStringLiteral("Encabezado"));
    LogoEmpresa(cabecera, 96, 48);
    cabecera.Add(TextoListado(QStringLiteral("Empresa"), gNombreEmpresa, 0, ancho, 0, report::Align::Center,
                              true, 12));
    cabecera.Add(TextoListado(QStringLiteral("Titulo"), kTitulo, 0, ancho, 20, report::Align::Center, true, 10));
    cabecera.Add(TextoListado(QStringLiteral("Fecha"), "Del: " + FormateaFechaHora(kFormatoFecha, FechaActual()),
                              0, ancho, 40, report::Align::Center));
    // Positions and widths leave a gap of 5 between columns: 0+150 is followed by 155, 155+260 by
    // 420, and 420+100 by 525. The mask also decides the alignment: columns with one are numbers
    // and go right, those without go left.
    const struct {
        const char* titulo;
        const char* campo;
        const char* mascara;
        double izquierda, ancho;
    } columnas[] = {{"Código Artículo", "CodigoArticulo", "", 0, 150},
                    {"Descripción", "NombreArticulo", "", 155, 260},
                    {"Precio Anterior", "precio_anterior", "#,##0.00", 420, 100},
                    {"Nuevo Precio", "nuevo_precio", "##,###,##0.00", 525, 100}};
    report::Band& titulos = r.AddBand(report::BandKind::ColumnHeader, 16, QStringLiteral("Columnas"));
    report::Band& detalle = r.AddBand(report::BandKind::Detail, 14, QStringLiteral("Detalle"));
    // Title and field share position, width and alignment, so a change in the table above moves
    // both together.
    for (const auto& c : columnas) {
        const report::Align alinea = *c.mascara ? report::Align::Right : report::Align::Left;
        titulos.Add(TextoListado(QString(), QString::fromUtf8(c.titulo), c.izquierda, c.ancho, 0, alinea, true));
        report::Item campo = TextoListado(QString(), QString(), c.izquierda, c.ancho, 0, alinea);
        campo.kind = report::ItemKind::Field;
        campo.field = QLatin1String(c.campo);
        campo.mask = QLatin1String(c.mascara);
        detalle.Add(campo);
    }
    // The mask applies only to numeric values; text, and values that are not numeric, print
    // trimmed as they are.
    r.SetFormatter([](const QVariant& v, const QString& m) -> QString {
        if (!m.isEmpty() && report::IsNumeric(v))
            return data::FormatFloat(m, v.toDouble());
        return v.toString().trimmed();
    });
    data::Query& d = *qryCambiosDetalle;
    // The report walks the whole query, so the controls are detached to keep the grid from
    // following each row. First comes before EnableControls, so the grid wakes up on the first
    // line.
    d.DisableControls();
    report::DataSetSource fuente(d);
    report::Document documento = r.Run(fuente);
    d.First();
    d.EnableControls();
    return documento;
}

void TFrmBuscaCambiosPrecios::ImprimirClick()
{
    if (!qryCambiosMaestro->Active() || qryCambiosMaestro->IsEmpty() || !qryCambiosDetalle->Active())
        return;
    qryCambiosDetalle->First();
    // Kept in a member, so the document outlives this call and can still be read after the
    // preview.
    UltimoReporte = std::make_shared<report::Document>(Reporte());
    QString impresora;
    ImpresoraActual(impresora);
    report::Preview(*UltimoReporte, report::ResolvePrinter(impresora), this);
    qryCambiosDetalle->First();
}

// --- closing and keys ------------------------------------------------------------------

bool TFrmBuscaCambiosPrecios::PuedeCerrar()
{
    // The focus decides whether the window may close. From the lines it takes three tries: the
    // first goes to the batches, the second to the first date, the third closes. The Salir button
    // and a window without focus close at once.
    QWidget* foco = focusWidget();
    if (!foco || foco == DTPDesde || foco == btnSalir)
        return true;
    // Refused: one step back, so that repeated Esc leaves step by step.
    if (foco == GridArticulos)
        GridMaestro->setFocus();
    else
        DTPDesde->setFocus();
    return false;
}

void TFrmBuscaCambiosPrecios::done(int resultado)
{
    // QDialog leads accept, reject and the close button to done, so this one test covers them all.
    // A refusal returns before anything is closed.
    if (!PuedeCerrar())
        return;
    TFrmBusquedaBase::done(resultado);
    qryCambiosDetalle->Close();
    qryCambiosMaestro->Close();
    // Deleted later and not here, because done usually runs inside an event handler of this same
    // window. A window opened by name stays alive with its queries closed, and FormShow reopens
    // them the next time it is shown.
    if (FrmBuscaCambiosPrecios == this)
        deleteLater();
}

bool TFrmBuscaCambiosPrecios::TeclaRejilla(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Escape:
        DTPDesde->setFocus();
        return true;
    case Qt::Key_Delete:
        EliminarClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isModal())
            done(QDialog::Accepted);
        return true;
    default:
        return false;
    }
}

bool TFrmBuscaCambiosPrecios::EventoControl(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    if (watched == DTPDesde || watched == DTPHasta) {
        // Leaving a date box reloads; a popup or another window taking the
        // focus is not leaving it.
        if (EsSalida(event)) {
            // A box can also lose the focus because the window is being hidden; reloading then
            // would reopen queries for a window on its way out.
            if (isVisible())
                CargaCambios();
        } else if (tipo == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            // Swallowed, so these two keys never reach the date box.
            case Qt::Key_Insert:
            case Qt::Key_Delete:
                return true;
            // Moves to the batches in place of the date box's own use of the key, stepping the
            // date down. Leaving the box reloads the list on the way.
            case Qt::Key_Down:
                GridMaestro->setFocus();
                return true;
            case Qt::Key_Escape:
                // A click from code does not move the focus, so PuedeCerrar still sees the date
                // box: from Desde the window closes, from Hasta the focus goes to Desde first.
                btnSalir->click();
                return true;
            default:
                break;
            }
        }
    } else if (watched == GridArticulos && tipo == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            GridMaestro->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (isModal())
                done(QDialog::Accepted);
            return true;
        default:
            break;
        }
    }
    return false;
}

// --- opening ---------------------------------------------------------------------------

void AbreBuscaCambiosPrecios()
{
    AbreForma<TFrmBuscaCambiosPrecios>(QStringLiteral("FrmBuscaCambiosPrecios"));
}

// May run more than once: the opener is just set again, and the test is installed only while no
// other is there.
void RegistraBuscaCambiosPrecios()
{
    gAbreBuscaCambiosPrecios = &AbreBuscaCambiosPrecios;
    // The import's own journal flag, when its unit sets one, is the better test.
    if (!gHayCambioPreciosImportacion)
        gHayCambioPreciosImportacion = &HayCambiosImportados;
}

namespace {
// The comma expression runs the registration while this unit's static objects are initialized and
// yields true for the constant, which exists only for that effect.
const bool gBuscaCambiosPreciosRegistrada = (RegistraBuscaCambiosPrecios(), true);
}
