// The head office's page of branch prices: every stock row of the article
// in every branch, its price, promotion, maximum and reorder point written
// row by row with the article's change log; a row of another branch deleted
// only without stock and with its audit row; the price and promotion of one
// row copied onto others; rows added for the branches that lack them; the
// copy of many articles between branches.
#include "backoffice/articles/CvnCatArticulo.h"

#include <QAction>
#include <QComboBox>
#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/articles/CvnActualizaArticulosMatriz.h"
#include "backoffice/articles/CvnConsultaSatelite.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// One number serves both the audit record of a deletion and the permission asked by the button
// that updates branches.
constexpr qint16 kFuncionArticulos = 223;

// Reads a column of a written row as text. A column missing from the map gives an empty string, so
// the tests for empty attributes below also pass when it is absent.
QString Valor(const QVariantMap& r, const char* campo) { return r.value(QString::fromLatin1(campo)).toString(); }

// Ins (with or without Shift or Ctrl) never adds a row here.
class SinInsertar : public QObject {
public:
    using QObject::QObject;
    // Returning true stops the key press before the grid sees it; other events go on as usual. The
    // modifiers are not looked at, which is how the combinations are covered.
    bool eventFilter(QObject*, QEvent* evento) override
    {
        return evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Insert;
    }
};

} // namespace

// Builds the page once: the query, the grid over it, the two write hooks and the menu. Until it
// has run, AbrePreciosSucursales and HabilitaPreciosSucursales return without doing anything. The
// query's hook can refuse a write, while the grid's hook only carries a change over to the form's
// header.
void TfrmCatArticulo::CreaPreciosSucursales()
{
    qryPreciosSucursales = std::make_unique<TConsultaSatelite>(DMComun->Conexion0());
    qryPreciosSucursales->SetName(QStringLiteral("qryPreciosSucursales"));
    // Has to exist before Asigna below, whose first column is bound to this name. Its value is
    // worked out from the article code and both attributes.
    qryPreciosSucursales->AddField(QStringLiteral("CodigoCorvanta"), data::FieldType::String, 40,
                                   data::FieldKind::Calculated);
    qryPreciosSucursales->OnCalcFields = [](data::DataSet& d) {
        QString llave;
        DMComun->UneLlaveArticulo(d.FieldByName("cod_articulo").AsString(), d.FieldByName("cod_atributo1").AsString(),
                                  d.FieldByName("cod_atributo2").AsString(), llave);
        d.FieldByName("CodigoCorvanta").SetAsString(llave);
    };
    // A widget holds one layout at a time, so the existing one must go before the new one can be
    // installed. Deleting a null pointer does nothing.
    delete tabPreciosSucursales->layout();
    auto* l = new QVBoxLayout(tabPreciosSucursales);
    auto* barra = new QHBoxLayout;
    btnAgregarSucursales = new QPushButton(QStringLiteral("Actualizar Sucursales"));
    btnAgregarSucursales->setObjectName("btnAgregarSucursales");
    barra->addWidget(btnAgregarSucursales);
    barra->addStretch();
    l->addLayout(barra);
    dbgPreciosSucursales = new TRejillaDetalle;
    dbgPreciosSucursales->setObjectName("dbgPreciosSucursales");
    l->addWidget(dbgPreciosSucursales);
    dbgPreciosSucursales->Asigna(
        qryPreciosSucursales.get(),
        {{"CodigoCorvanta", "Codigo Corvanta", 20, false, true, {}},
         {"cod_barras", "Cod_barras", 14, false, true, {}},
         {"sucursal", "Sucursal", 4, false, true, {}},
         {"existencia", "Existencia", 8, false, true, {}},
         {"precio_venta", "Precio venta", 10, false, false, {}},
         {"cod_promocion", "Promocion", 6, true, false,
          [](QString& v) {
              QString descripcion;
              return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Promociones"), QStringLiteral("promociones"),
                                   v, descripcion);
          }},
         {"maximo", "Maximo", 8, false, false, {}},
         {"reorden", "Reorden", 8, false, false, {}},
         {"fecha_ultima_entrada", "Ultima entrada", 10, false, true, {}},
         {"fecha_ultima_salida", "Ultima salida", 10, false, true, {}},
         {"costo_promedio", "Costo promedio", 10, false, true, {}},
         {"costo_ultima_entrada", "Ultimo costo", 10, false, true, {}},
         {"costo_reposicion", "Costo actualizado", 10, false, true, {}}});
    // New rows come from AgregaSucursalesArticulo and not from typing in the grid.
    dbgPreciosSucursales->PuedeAgregar = [](data::DataSet&) { return false; };
    // the origin of a copy shows in aqua in its first cell while it is remembered
    dbgPreciosSucursales->ColorCelda = [this](int fila, int columna) {
        const data::Query& q = *qryPreciosSucursales;
        // A closed query or a row outside the data gives an invalid color, meaning no mark. Only
        // the first column is considered.
        if (columna != 0 || !origenPrecios_ || !q.Active() || fila < 0 || fila >= q.RecordCount())
            return QColor();
        const auto valor = [&q, fila](const char* campo) {
            return q.RowValue(fila, q.FieldByName(QString::fromLatin1(campo)).Index()).toString().trimmed();
        };
        const OrigenPrecios& o = *origenPrecios_;
        // The origin is recognized by its four key values and not by its row number, so the mark
        // stays with the right row if the data is read again in another order. Both sides are
        // trimmed so that padding in a stored code doesn't spoil the match.
        return valor("cod_articulo") == o.articulo.trimmed() && valor("cod_atributo1") == o.atributo1.trimmed() &&
                       valor("cod_atributo2") == o.atributo2.trimmed() && valor("sucursal") == o.sucursal.trimmed()
                   ? QColor(Qt::cyan)
                   : QColor();
    };
    dbgPreciosSucursales->installEventFilter(new SinInsertar(dbgPreciosSucursales));
    // Decides on a row about to be written: false, with the reason in error, refuses it. The 'B'
    // branch handles deletions; an accepted operation of any kind ends by recording the article as
    // modified.
    qryPreciosSucursales->AlEscribir = [this](QChar op, const QVariantMap& r, QString& error) {
        const QString articulo = Valor(r, "cod_articulo");
        if (op == QLatin1Char('B')) {
            // this branch's rows belong to the article form; another's only without stock
            if (Valor(r, "sucursal") == gSucursal) {
                error = "No se permite eliminar artículos de la sucursal " + gSucursal;
                return false;
            }
            // Negative stock blocks the deletion too. An existencia without a value reads as 0 and
            // doesn't.
            if (r.value(QStringLiteral("existencia")).toDouble() != 0) {
                error = QStringLiteral("No se puede borrar un artículo con existencia");
                return false;
            }
            QString datos = "Atributos articulo: " + articulo + " cod_atributo1: " + Valor(r, "cod_atributo1") +
                            " cod_atributo2: " + Valor(r, "cod_atributo2") + " sucursal: " + Valor(r, "sucursal");
            // Comes after both checks, so a refused deletion leaves no audit row.
            RegistraAuditoria(kFuncionArticulos, gUsuario, QStringLiteral("B"), datos);
        }
        // The mark is 'A' whatever op was: losing one branch row is a change to the article, not
        // its removal.
        DMComun->RegistraArticuloModificado(articulo, QStringLiteral("A"));
        return true;
    };
    // Copies an edited row into the header's stock row only when both are the same row: a
    // modification, in this branch, without attributes, with the header's data open. Rows of other
    // branches or with attributes are not the header's and must not reach it.
    dbgPreciosSucursales->AlEscribir = [this](QChar op, const QVariantMap& r) {
        // this branch's main row is the header's: it follows what was typed here
        if (op != QLatin1Char('M') || Valor(r, "sucursal") != gSucursal || !Valor(r, "cod_atributo1").isEmpty() ||
            !Valor(r, "cod_atributo2").isEmpty() || !qryExistencia->Active() || qryExistencia->IsEmpty())
            return;
        // Edit is called only from Browse, so a header already being edited carries on with what
        // has been typed in its other fields.
        if (qryExistencia->State() == data::DataSetState::Browse)
            qryExistencia->Edit();
        // the promotion too: the header's edit shows the row's field, and is saved from it
        for (const char* c : {"cod_promocion", "precio_venta", "maximo", "reorden", "loc_fisica1", "loc_fisica2"})
            qryExistencia->FieldByName(QString::fromLatin1(c)).SetAsVariant(r.value(QString::fromLatin1(c)));
        // The fields were set from code, so the controls bound to them are refreshed to show the
        // new values.
        ligasExistencia_->Refresh();
    };

    // Attaches the action to the grid itself. With the ActionsContextMenu policy set below, Qt
    // builds the grid's popup menu from the actions it carries, in the order they were added.
    auto accion = [this](const char* nombre, const QString& texto) {
        auto* a = new QAction(texto, dbgPreciosSucursales);
        a->setObjectName(QString::fromLatin1(nombre));
        dbgPreciosSucursales->addAction(a);
        return a;
    };
    dbgPreciosSucursales->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnuPreciosSucursalesSeleccionaOrigen =
        accion("mnuPreciosSucursalesSeleccionaOrigen", QStringLiteral("Selecciona origen a copiar"));
    mnuPreciosSucTranfiere = accion("mnuPreciosSucTranfiere", QStringLiteral("Copia datos desde origen"));
    mnuAgregarSucursal = accion("mnuAgregarSucursal", QStringLiteral("Agregar Sucursales"));
    connect(mnuPreciosSucursalesSeleccionaOrigen, &QAction::triggered, this, [this] { SeleccionaOrigenPrecios(); });
    connect(mnuPreciosSucTranfiere, &QAction::triggered, this, [this] { CopiaPreciosDesdeOrigen(); });
    connect(mnuAgregarSucursal, &QAction::triggered, this, [this] { AgregaSucursalesArticulo(); });
    // Asks for the user's right first and does nothing without it. The inner braces destroy the
    // dialog before the page is read again, and the reading follows however the dialog ended,
    // since it may have changed the rows shown.
    connect(btnAgregarSucursales, &QPushButton::clicked, this, [this] {
        if (!TieneDerecho(gUsuario, kFuncionArticulos))
            return;
        {
            TfrmActualizaArticulosMatriz forma(this);
            ui::RunModal(forma);
        }
        AbrePreciosSucursales(CodigoArticulo());
    });
}

// Reads the page again for one article. The other methods here call it after writing, so the grid
// shows what the table holds and not what was assumed to be written.
void TfrmCatArticulo::AbrePreciosSucursales(const QString& codigo)
{
    if (!qryPreciosSucursales)
        return;
    // without the head office's exchange the page never shows: nothing to read
    if (gEnlaceConcentrador < 1) {
        if (qryPreciosSucursales->Active())
            qryPreciosSucursales->Close();
        return;
    }
    qryPreciosSucursales->Close();
    qryPreciosSucursales->ClearParams();
    qryPreciosSucursales->SetSQL("SELECT * FROM articulos_existencias  WHERE cod_articulo = " + data::Quote(codigo) +
                                 " ORDER BY sucursal, cod_atributo1, cod_atributo2");
    qryPreciosSucursales->Open();
}

// Follows Estado, so it has to be called again whenever that changes. The grid and its menu open
// only while adding or modifying; the size run controls also need attributes to be in use.
void TfrmCatArticulo::HabilitaPreciosSucursales()
{
    if (!dbgPreciosSucursales)
        return;
    const bool captura = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    dbgPreciosSucursales->FijaEditable(captura);
    for (QAction* a : {mnuPreciosSucursalesSeleccionaOrigen, mnuPreciosSucTranfiere, mnuAgregarSucursal})
        a->setEnabled(captura);
    // the size runs of this moment, the first item chosen
    if (captura && gUsaAtributos)
        LlenaCorridas();
    cmbCorrida->setEnabled(captura && gUsaAtributos);
    btnGenerarCorrida->setEnabled(captura && gUsaAtributos);
    HabilitaAtributos();
}

// Remembers the current row as the source of a copy. The values themselves are kept, not a
// reference to the row, so editing that row afterwards doesn't change what CopiaPreciosDesdeOrigen
// will write.
void TfrmCatArticulo::SeleccionaOrigenPrecios()
{
    data::Query& q = *qryPreciosSucursales;
    if (!q.Active() || q.IsEmpty())
        return;
    // Saves an edit still pending in the grid, so the values taken next are the ones stored.
    dbgPreciosSucursales->Guarda();
    origenPrecios_ = {q.FieldByName("cod_articulo").AsString(), q.FieldByName("cod_atributo1").AsString(),
                      q.FieldByName("cod_atributo2").AsString(), q.FieldByName("sucursal").AsString(),
                      q.FieldByName("precio_venta").AsFloat(), q.FieldByName("cod_promocion").AsString()};
    // Lets the user mark several target rows; CopiaPreciosDesdeOrigen puts single selection back.
    dbgPreciosSucursales->setSelectionMode(QAbstractItemView::MultiSelection);
    // The color is computed when a cell is painted, so the mark needs a repaint to appear.
    dbgPreciosSucursales->viewport()->update();
}

// Writes the remembered price and promotion onto the selected rows. The origin is used up by the
// attempt: a second copy needs a new choice of origin.
void TfrmCatArticulo::CopiaPreciosDesdeOrigen()
{
    if (!origenPrecios_) {
        ui::Message(QStringLiteral("Seleccione primero el articulo desde el cual desea copiar datos"));
        return;
    }
    data::Query& q = *qryPreciosSucursales;
    QList<int> filas;
    if (dbgPreciosSucursales->selectionModel())
        for (const QModelIndex& i : dbgPreciosSucursales->selectionModel()->selectedRows())
            filas << i.row();
    // Qt promises no order for the selected rows, so they are sorted to be written from top to
    // bottom.
    std::sort(filas.begin(), filas.end());
    // Copied out before the reset, which destroys the stored value.
    const auto origen = *origenPrecios_;
    origenPrecios_.reset();
    for (const int fila : filas) {
        // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. A row that can't
        // be reached is skipped.
        if (!q.SetRecNo(fila + 1))
            continue;
        q.Edit();
        q.FieldByName("precio_venta").SetAsFloat(origen.precio);
        q.FieldByName("cod_promocion").SetAsString(origen.promocion);
        // The first failure shows its message, drops that row's edit and ends the loop. Rows
        // posted before it are not undone here.
        if (!q.Post()) {
            ui::Message(q.LastError(), {}, ui::Icon::Error);
            q.Cancel();
            break;
        }
    }
    dbgPreciosSucursales->clearSelection();
    dbgPreciosSucursales->setSelectionMode(QAbstractItemView::SingleSelection);
    // Reads the page again after a failure too, which also clears the origin's color.
    AbrePreciosSucursales(CodigoArticulo());
}

// Gives the article stock rows in the branches that have none, copied from one origin branch
// within a single transaction. It ends by reading the page again, whether or not it succeeded.
void TfrmCatArticulo::AgregaSucursalesArticulo()
{
    const QString codigo = CodigoArticulo();
    if (codigo.isEmpty())
        return;
    // The copy is made by the server from the table, so an edit still in the grid must be saved
    // first or it would be left out.
    dbgPreciosSucursales->Guarda();
    data::Connection& c = *DMComun->Conexion0();
    data::Query sucursales(&c);
    const QString vacio = data::Quote(QString());
    // Only branches with their four connection columns filled in qualify; a NULL also fails the
    // "<>" test. A branch that already holds any row of the article is excluded, even if it lacks
    // some attribute combinations.
    sucursales.SetSQL("SELECT id_sucursal FROM sucursales  WHERE (servidor<>" + vacio + ")  AND (base_datos<>" + vacio +
                      ")  AND (usuario<>" + vacio + ")  AND (provider<>" + vacio +
                      ") AND  (id_sucursal NOT IN(SELECT DISTINCT sucursal  FROM articulos_existencias WHERE "
                      "cod_articulo=" + data::Quote(codigo) + ")) ORDER BY id_sucursal");
    if (!sucursales.Open()) {
        ui::Message(sucursales.LastError(), {}, ui::Icon::Error);
        return;
    }
    if (sucursales.IsEmpty()) {
        ui::Message(QStringLiteral("No hay sucursales con datos de conexión para agregar"));
        return;
    }
    data::Query& q = *qryPreciosSucursales;
    // The origin is the branch of the row the user stands on, or this branch when the page has no
    // rows.
    const QString origen = q.Active() && !q.IsEmpty() ? q.FieldByName("sucursal").AsString() : gSucursal;
    // every new branch or none, with the change log
    QString error;
    // From here ok carries the result through: once it is false the loop stops, nothing is
    // committed and the rollback follows.
    bool ok = c.BeginTrans();
    if (!ok)
        error = c.LastError();
    for (sucursales.First(); ok && !sucursales.Eof(); sucursales.Next()) {
        data::Command cmd(&c);
        // One statement per branch copies the origin's rows for the article, attributes included,
        // with the new branch as a literal in the place of sucursal. An origin with 3 rows and 2
        // branches to add gives 2 statements and 6 rows. Existencia is not in the list, so the new
        // rows do not inherit the origin's stock.
        ok = cmd.Execute(
            "INSERT INTO articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,cod_barras,sucursal,"
            "piezas_por_empaque,precio_venta,cod_promocion,minimo,reorden,loc_fisica1,loc_fisica2) SELECT "
            "cod_articulo,cod_atributo1,cod_atributo2,cod_barras," +
            data::Quote(sucursales.FieldByName("id_sucursal").AsString()) +
            ",piezas_por_empaque,precio_venta,cod_promocion,minimo,reorden,loc_fisica1,loc_fisica2 FROM "
            "articulos_existencias AS articulos_existencias_1 WHERE (cod_articulo=" + data::Quote(codigo) +
            ") AND (sucursal= " + data::Quote(origen) + ")");
        if (!ok)
            error = cmd.LastError();
    }
    if (ok) {
        // Recorded once for the article, however many branches were added, and before the commit.
        DMComun->RegistraArticuloModificado(codigo, QStringLiteral("A"));
        // If the commit fails, the comma expression stores its error and yields false, which leads
        // into the rollback.
        ok = c.CommitTrans() || (error = c.LastError(), false);
    }
    // Also reached when the transaction could not begin. The cause was stored in error at the
    // moment of failure, so the message shows that and not the outcome of the rollback.
    if (!ok) {
        c.RollbackTrans();
        ui::Message(error, {}, ui::Icon::Error);
    }
    AbrePreciosSucursales(codigo);
}
