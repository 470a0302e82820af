/*
 * Lets the user pick a catalogue, narrow it to a range of keys and send it out with the chosen
 * operation, format and branches. The chosen text is looked up in the table of kinds, and the
 * kind's propio value decides which filters show, where the range comes from, which search F2
 * opens and which routine does the export. FormShow has to fill the list before anything can be
 * chosen; the choice then loads the range and enables the export button. The export reads
 * everything back from the widgets, so their state is the only record of what the user asked for.
 */
#include "exchange/fmExportaCatalogos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExcepciones.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnFormasExporta.h"
#include "exchange/CvnTiposExporta.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Mdi.h"

using namespace exporta;

namespace {

// A null kind, the lookup's answer to an unknown text, matches no value, so callers can pass the
// result of TipoCatalogo straight in.
bool Es(const TTipoCatalogo* tipo, TPropio propio) { return tipo && tipo->propio == propio; }

} // namespace

// Reads the right from the same entry that puts the text on the screen, so a new kind needs no
// change here. An unknown text gives 0, which btnExportaClick still hands to TieneDerecho.
int TfrmExportaCatalogos::FuncionSeguridad(const QString& item)
{
    const TTipoCatalogo* tipo = TipoCatalogo(item);
    return tipo ? tipo->funcion : 0;
}

// Builds the widgets once. The classifications stay empty until FormShow reads them, and the
// branches until a catalogue that needs them is chosen.
TfrmExportaCatalogos::TfrmExportaCatalogos(QWidget* parent)
    : TFormaExporta(parent, "frmExportaCatalogos", QStringLiteral("Exporta Datos"),
                    QStringLiteral(" Selección de Catálogos"))
{
    QVBoxLayout* layout = &Cuerpo();
    rdgSeleccionArchivos->FijaColumnas(3);

    grbFiltros = new QGroupBox(QStringLiteral(" Filtros "), this);
    grbFiltros->setObjectName(QStringLiteral("grbFiltros"));
    auto* filtros = new QGridLayout(grbFiltros);
    rgpClasificacion = GrupoExporta(grbFiltros, "rgpClasificacion", QString(), {}, -1);
    rgpClasificacion->FijaColumnas(4);
    filtros->addWidget(rgpClasificacion, 0, 0, 1, 4);
    cbxTodoClasificacion = new QCheckBox(QStringLiteral("Todos"), grbFiltros);
    cbxTodoClasificacion->setObjectName(QStringLiteral("cbxTodoClasificacion"));
    cbxTodoClasificacion->setChecked(true);
    chkModificados = new QCheckBox(QStringLiteral("Solamente modificados"), grbFiltros);
    chkModificados->setObjectName(QStringLiteral("chkModificados"));
    chbExportaPlano = new QCheckBox(QStringLiteral("Generar archivo en una sola pestaña"), grbFiltros);
    chbExportaPlano->setObjectName(QStringLiteral("chbExportaPlano"));
    btnExcepciones = new QPushButton(QStringLiteral("Excepciones"), grbFiltros);
    btnExcepciones->setObjectName(QStringLiteral("btnExcepciones"));
    filtros->addWidget(cbxTodoClasificacion, 1, 0);
    filtros->addWidget(chkModificados, 1, 1);
    filtros->addWidget(chbExportaPlano, 1, 2);
    filtros->addWidget(btnExcepciones, 1, 3);
    lblInicial = new QLabel(QStringLiteral("Registro Inicial:"), grbFiltros);
    lblFinal = new QLabel(QStringLiteral("Registro Final:"), grbFiltros);
    edtClasificacionIni = new QLineEdit(grbFiltros);
    edtClasificacionIni->setObjectName(QStringLiteral("edtClasificacionIni"));
    edtClasificacionFin = new QLineEdit(grbFiltros);
    edtClasificacionFin->setObjectName(QStringLiteral("edtClasificacionFin"));
    // Both edits send their events through eventFilter, for F2, and turn what is typed into
    // capitals.
    for (QLineEdit* e : {edtClasificacionIni, edtClasificacionFin}) {
        e->installEventFilter(this);
        // textEdited comes only from the user's typing, not from setText, so the setText inside
        // does not call this again, and a range filled by LlenaRango keeps its own case.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText moves the cursor to the end, so its place is kept first. Typing b between A
            // and C leaves it at 2, and it goes back to 2 in ABC; otherwise the next letter would
            // land after the C.
            const int cursor = e->cursorPosition();
            e->setText(files::UpperInCodePage(t));
            e->setCursorPosition(cursor);
        });
    }
    filtros->addWidget(lblInicial, 2, 0);
    filtros->addWidget(edtClasificacionIni, 2, 1, 1, 3);
    filtros->addWidget(lblFinal, 3, 0);
    filtros->addWidget(edtClasificacionFin, 3, 1, 1, 3);
    layout->addWidget(grbFiltros);

    auto* fila = new QHBoxLayout;
    // The position is what counts: btnExportaClick sends B for item 1 and A for anything else.
    rdgOperacion = GrupoExporta(this, "rdgOperacion", QStringLiteral(" Operación "),
                         {QStringLiteral("Altas / Cambios"), QStringLiteral("Bajas")}, 0);
    fila->addWidget(rdgOperacion);
    grbSucursales = new QGroupBox(QStringLiteral(" Sucursales"), this);
    grbSucursales->setObjectName(QStringLiteral("grbSucursales"));
    auto* sucursales = new QGridLayout(grbSucursales);
    lblOrigen = new QLabel(QStringLiteral("Origen:"), grbSucursales);
    lblDestino = new QLabel(QStringLiteral("Destino:"), grbSucursales);
    cmbSucursalOrigen = new QComboBox(grbSucursales);
    cmbSucursalOrigen->setObjectName(QStringLiteral("cmbSucursalOrigen"));
    cmbSucursalDestino = new QComboBox(grbSucursales);
    cmbSucursalDestino->setObjectName(QStringLiteral("cmbSucursalDestino"));
    sucursales->addWidget(lblOrigen, 0, 0);
    sucursales->addWidget(cmbSucursalOrigen, 0, 1);
    sucursales->addWidget(lblDestino, 1, 0);
    sucursales->addWidget(cmbSucursalDestino, 1, 1);
    fila->addWidget(grbSucursales);
    layout->addLayout(fila);

    TerminaForma();

    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { rgpClasificacionClick(); });
    // clicked comes from the user and not from setChecked, so rdgSeleccionArchivosClick can tick
    // the box without running this handler.
    connect(cbxTodoClasificacion, &QCheckBox::clicked, this, [this] { cbxTodoClasificacionClick(); });
    connect(btnExcepciones, &QPushButton::clicked, this, [] { MuestraExcepciones(); });
}

// Returns the screen to the state before a choice: no branches, no options of a single kind, empty
// range and no export.
void TfrmExportaCatalogos::FormShow()
{
    QStringList items;
    // A kind without a visible test is offered unconditionally. The tests run again at each show,
    // so the list follows their answer at that moment.
    for (const TTipoCatalogo& tipo : TiposCatalogo())
        if (!tipo.visible || tipo.visible())
            items << QString::fromUtf8(tipo.item);
    rdgSeleccionArchivos->FijaItems(items);
    gSucursalDestino.clear();
    grbSucursales->hide();
    chkModificados->hide();
    chbExportaPlano->hide();
    rgpClasificacion->setEnabled(false);
    btnExcepciones->setEnabled(false);
    // Stays off until rdgSeleccionArchivosClick meets a text with a known kind.
    btnExporta->setEnabled(false);
    edtClasificacionIni->clear();
    edtClasificacionFin->clear();
    // The positions carry meaning: 0 is the article, 1 the supplier, and the category definitions
    // follow from 2. LlenaRango, BuscaEnEdit and the export all work from the index, so nothing
    // may be put in front of or between these. If the query fails, the first two remain usable.
    QStringList clasificaciones{QStringLiteral("Articulo"), QStringLiteral("Proveedor")};
    if (DMComun) {
        data::Query q(DMComun->ADOConnectionCorvanta.get());
        QString error;
        // The order by matters, because later code turns the position into a category number with
        // c - 1: the first row read sits at index 2 and becomes category 1.
        if (DMComun->AbreConsulta(true, true, q,
                                  QStringLiteral("SELECT cod_definicion, descripcion FROM categorias_definicion WHERE cod_definicion >= ")
                                      + data::Quote("1") + QStringLiteral(" AND  cod_definicion <= ") + data::Quote("6")
                                      + QStringLiteral(" ORDER BY cod_definicion "),
                                  error))
            for (q.First(); !q.Eof(); q.Next())
                clasificaciones << q.FieldByName(QStringLiteral("descripcion")).AsString().trimmed();
    }
    rgpClasificacion->FijaItems(clasificaciones);
    rgpClasificacion->FijaItemIndex(0);
    cbxTodoClasificacionClick();
    // Both radio groups have just received new items, so the Tab order is set after them.
    OrdenaTabVisual(*this);
    // Comes last because cbxTodoClasificacionClick moves the focus to the first range edit when
    // the box is not ticked.
    rdgSeleccionArchivos->setFocus();
}

// Ticked locks the two edits, unticked frees them and goes to the first. For articles, ticking
// also loads the lowest and highest keys again, replacing limits typed by hand.
void TfrmExportaCatalogos::cbxTodoClasificacionClick()
{
    const bool todos = cbxTodoClasificacion->isChecked();
    edtClasificacionIni->setEnabled(!todos);
    edtClasificacionFin->setEnabled(!todos);
    if (!todos)
        edtClasificacionIni->setFocus();
    else if (Es(TipoCatalogo(Seleccion()), TPropio::Articulos))
        LlenaRango();
}

// Another classification means keys of another table, so the limits in the edits no longer fit and
// are loaded again. Only articles are split by classification.
void TfrmExportaCatalogos::rgpClasificacionClick()
{
    if (Es(TipoCatalogo(Seleccion()), TPropio::Articulos))
        LlenaRango();
}

// With casaMatriz the user picks a destination, and an origin too at the main branch. Without it
// only the origin is picked and the destination is hidden.
void TfrmExportaCatalogos::LlenaSucursales(bool casaMatriz)
{
    cmbSucursalOrigen->clear();
    cmbSucursalDestino->clear();
    // Goes in first so that it sits at index 0, which is selected below for this case.
    if (casaMatriz)
        cmbSucursalDestino->addItem(QStringLiteral("Todas "));
    // Without open settings data matriz stays empty, so a branch that has an id is not taken for
    // the main one.
    const QString matriz = DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()
                               ? DMComun->DataGenerales->FieldByName(QStringLiteral("sucursal_matriz")).AsString().trimmed()
                               : QString();
    const bool esMatriz = gSucursal.trimmed() == matriz;
    if (DMComun) {
        data::Query q(DMComun->ADOConnectionCorvanta.get());
        QString error;
        if (DMComun->AbreConsulta(true, true, q, QStringLiteral("select * from sucursales order by id_sucursal"), error))
            for (q.First(); !q.Eof(); q.Next()) {
                const QString id = q.FieldByName(QStringLiteral("id_sucursal")).AsString().trimmed();
                const QString texto = id + QLatin1Char(' ') + q.FieldByName(QStringLiteral("nombre")).AsString().trimmed();
                cmbSucursalDestino->addItem(texto);
                // The origin is narrowed to this branch only when casaMatriz is set and this is
                // not the main one. With branches 1, 2 and 3, main branch 1 and this branch 2, the
                // destination offers Todas and all three, the origin just 2.
                if (!casaMatriz || esMatriz || id == gSucursal.trimmed())
                    cmbSucursalOrigen->addItem(texto);
            }
    }
    // Starts the origin at this branch. With no match the combo stays on its first item, which Qt
    // selects when an empty combo gets it.
    for (int i = 0; i < cmbSucursalOrigen->count(); ++i)
        if (PrimeraPalabraExporta(cmbSucursalOrigen->itemText(i)) == gSucursal.trimmed())
            cmbSucursalOrigen->setCurrentIndex(i);
    if (casaMatriz) {
        // Away from the main branch the origin holds no other choice, so it is locked.
        cmbSucursalOrigen->setEnabled(esMatriz);
        cmbSucursalDestino->setCurrentIndex(0);
        cmbSucursalDestino->setEnabled(true);
        cmbSucursalDestino->setVisible(true);
        lblDestino->setVisible(true);
    } else {
        cmbSucursalOrigen->setEnabled(true);
        for (int i = 0; i < cmbSucursalDestino->count(); ++i)
            if (PrimeraPalabraExporta(cmbSucursalDestino->itemText(i)) == gSucursal.trimmed())
                cmbSucursalDestino->setCurrentIndex(i);
        cmbSucursalDestino->setVisible(false);
        lblDestino->setVisible(false);
    }
    grbSucursales->show();
}

// Puts the lowest and highest key of the chosen kind into the edits. Kinds with a range of their
// own are tested first; the others use the table described in their rango, if it names one.
void TfrmExportaCatalogos::LlenaRango()
{
    QLineEdit& a = *edtClasificacionIni;
    QLineEdit& b = *edtClasificacionFin;
    const TTipoCatalogo* tipo = TipoCatalogo(Seleccion());
    if (!tipo)
        return;
    // The settings are offered as a single row, so both ends get the same number. If it can't be
    // read, both ends become empty instead of keeping the limits of the catalogue chosen before.
    if (tipo->propio == TPropio::Generales) {
        QString autoinc;
        if (DMComun) {
            data::Query q(DMComun->ADOConnectionCorvanta.get());
            QString error;
            if (DMComun->AbreConsulta(true, true, q, QStringLiteral("SELECT * FROM generales"), error) && !q.IsEmpty())
                autoinc = q.FieldByName(QStringLiteral("autoinc")).AsString();
        }
        a.setText(autoinc);
        b.setText(autoinc);
    } else if (tipo->propio == TPropio::Articulos) {
        // 0, or -1 for no selection, means articles and 1 suppliers; from 2 on it is a category
        // numbered c - 1, so index 3 asks for category 2.
        const int c = rgpClasificacion->ItemIndex();
        if (c <= 0)
            PrimerUltimoArticulo(a, b);
        else if (c == 1)
            PrimerUltimoProveedor(a, b);
        else
            PrimeraUltimaCategoria(c - 1, a, b);
    } else if (tipo->propio == TPropio::Proveedores)
        PrimerUltimoProveedor(a, b);
    else if (!tipo->rango.tabla.Texto().isEmpty())
        PrimerUltimoCatalogo(tipo->rango.tabla, tipo->rango.llave, tipo->rango.descripcion, tipo->rango.orden, a, b);
}

// Sets the state common to the kinds first and then changes only what the chosen one needs, so no
// option of the previous choice stays on screen. A new kind with special options needs its own
// branch here and its hiding in the common part.
void TfrmExportaCatalogos::rdgSeleccionArchivosClick()
{
    const TTipoCatalogo* tipo = TipoCatalogo(Seleccion());
    rdgOperacion->setEnabled(true);
    rdgAppend->setEnabled(true);
    grbFiltros->setEnabled(true);
    grbSucursales->hide();
    chkModificados->hide();
    chbExportaPlano->hide();
    rgpClasificacion->setEnabled(false);
    btnExcepciones->setEnabled(false);
    cbxTodoClasificacion->setEnabled(true);
    edtClasificacionIni->setEnabled(!cbxTodoClasificacion->isChecked());
    edtClasificacionFin->setEnabled(!cbxTodoClasificacion->isChecked());
    if (!tipo) {
        MuestraAviso(false, false, QStringLiteral("Proceso no implementado"));
        return;
    }
    // These two go out only as changes that replace the file: operation 0, append 1. The export
    // reads the index and not whether the group is enabled, so fixing the index matters as much as
    // the lock.
    if (tipo->propio == TPropio::Generales || tipo->propio == TPropio::Fijo) {
        rdgOperacion->FijaItemIndex(0);
        rdgAppend->FijaItemIndex(1);
        rdgOperacion->setEnabled(false);
        rdgAppend->setEnabled(false);
    }
    if (tipo->propio == TPropio::Generales) {
        grbFiltros->setEnabled(false);
        cbxTodoClasificacion->setChecked(true);
    } else if (tipo->propio == TPropio::Articulos) {
        chkModificados->show();
        chbExportaPlano->show();
        rgpClasificacion->setEnabled(true);
        btnExcepciones->setEnabled(true);
        LlenaSucursales(true);
    } else if (tipo->propio == TPropio::Promociones) {
        LlenaSucursales(true);
    } else if (tipo->propio == TPropio::Clientes) {
        // Customers are exported by a single branch, so only the origin is offered.
        LlenaSucursales(false);
        chkModificados->show();
    }
    // Runs whether or not the box is ticked, since the former limits are keys of another
    // catalogue. It comes after the branches above, which may still change the options.
    LlenaRango();
    btnExporta->setEnabled(true);
    // the rows shown for the choice at their size, not squeezed
    ui::AjustaSubventana(this);
}

// The edit's text is the starting point of the search and resultado begins as that same text, so a
// generic search that ends without a choice leaves the edit as it was.
void TfrmExportaCatalogos::BuscaEnEdit(QLineEdit* edit)
{
    const TTipoCatalogo* tipo = TipoCatalogo(Seleccion());
    QString resultado = edit->text();
    // Without a kind the value is Generales, which has no case of its own and falls to default,
    // where the null test stops it.
    switch (tipo ? tipo->propio : TPropio::Generales) {
    case TPropio::Categorias:
        SeleccionaCategoria(0, QString(), edit->text(), QStringLiteral("Categorias"), resultado);
        break;
    // Follows the same index rule as LlenaRango, so F2 searches the data the limits came from.
    case TPropio::Articulos: {
        const int c = rgpClasificacion->ItemIndex();
        if (c <= 0)
            SeleccionaArticulo(edit->text(), resultado);
        else if (c == 1)
            SeleccionaProveedor(edit->text(), resultado);
        else
            SeleccionaCategoria(0, QString::number(c - 1), edit->text(), rgpClasificacion->ItemSeleccionado(), resultado);
        break;
    }
    case TPropio::Clientes:
        SeleccionaCliente(edit->text(), resultado);
        break;
    case TPropio::Proveedores:
        SeleccionaProveedor(edit->text(), resultado);
        break;
    default:
        if (tipo && tipo->titulo) {
            // The search starts from the key alone, because the edit may hold a key and a
            // description from an earlier search, such as 12, two spaces and a name.
            // btnExportaClick cuts the text down to the key in the same way.
            QString codigo = PrimeraPalabraExporta(edit->text()), descripcion;
            if (BuscaCatalogo(0, QString(), QString(), QString::fromUtf8(tipo->titulo), tipo->rango.tabla.Texto(),
                              codigo, descripcion))
                resultado = tipo->soloClave ? codigo : codigo + QStringLiteral("  ") + descripcion;
        }
    }
    edit->setText(resultado);
}

bool TfrmExportaCatalogos::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first because the cast to QKeyEvent is valid only for key events.
    // Returning true keeps F2 from reaching the edit itself.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && (watched == edtClasificacionIni || watched == edtClasificacionFin)) {
        BuscaEnEdit(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Checks the right, sets the global export flags, takes the keys out of the texts and calls the
// routine that fits the kind.
void TfrmExportaCatalogos::btnExportaClick()
{
    gRegistrosExportados = 0;
    const QString item = Seleccion();
    const bool permitido = TieneDerecho(gUsuario, FuncionSeguridad(item));
    // Sits before the refusal returns, so the menu is refreshed whether or not the right is
    // granted.
    if (frmMenuExporta)
        frmMenuExporta->MuestraUsuario();
    if (!permitido)
        return;
    // Index 0 of the append group means adding to the file and index 1 of the format group means
    // Excel. The routines receive the same two values as arguments below.
    gAgregarExportacion = rdgAppend->ItemIndex() == 0;
    gExcelExportacion = rdgFormatoExporta->ItemIndex() == 1;
    gSucursalDestino.clear();
    if (DMComun)
        DMComun->RecargaGenerales();
    // Qt stacks override cursors, so each path from here must reach the restore below; a return
    // placed in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString op = rdgOperacion->ItemIndex() == 1 ? QStringLiteral("B") : QStringLiteral("A");
    const QString desde = PrimeraPalabraExporta(edtClasificacionIni->text());
    const QString hasta = PrimeraPalabraExporta(edtClasificacionFin->text());
    const bool agregar = gAgregarExportacion, excel = gExcelExportacion;
    const QString origen = PrimeraPalabraExporta(cmbSucursalOrigen->currentText());
    const QString destino = PrimeraPalabraExporta(cmbSucursalDestino->currentText());
    const TTipoCatalogo* tipo = TipoCatalogo(item);
    // Remembers that no routine fitted, so the notice appears after the normal cursor is back.
    bool hecho = true;
    if (Es(tipo, TPropio::Articulos)) {
        const int c = rgpClasificacion->ItemIndex();
        // Both routines take the same arguments and the box only picks between them. The index c
        // goes along because it tells which kind of key desde and hasta are.
        if (chbExportaPlano->isChecked())
            ExportaArticulosConcentrados(c, op, desde, hasta, origen, destino, agregar, excel, chkModificados->isChecked(), 0);
        else
            ExportaArticulos(c, op, desde, hasta, origen, destino, agregar, excel, chkModificados->isChecked(), 0);
    } else if (Es(tipo, TPropio::Clientes)) {
        // The destination is hidden for customers, so the chosen branch is given for both.
        ExportaClientes(op, desde, hasta, origen, origen, agregar, excel, chkModificados->isChecked());
    } else if (Es(tipo, TPropio::Promociones)) {
        // Promotions need the two branches, which the general call below has no place for.
        ExportaPromociones(op, desde, hasta, origen, destino, agregar, excel);
    } else if (tipo && (tipo->rutina || !tipo->bloques.isEmpty())) {
        // The remaining kinds need only the common arguments. The condition keeps out a kind with
        // neither routine nor blocks, which then gets the notice.
        ExportaTipoCatalogo(*tipo, op, desde, hasta, agregar, excel);
    } else {
        hecho = false;
    }
    QApplication::restoreOverrideCursor();
    if (!hecho)
        MuestraAviso(false, false, QStringLiteral("Proceso no implementado"));
}
