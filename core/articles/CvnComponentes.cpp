/*
 * Shows the components of one kit in a read-only grid and prints them. MuestraComponentesArticulo
 * narrows the shared DMComun->DataGridComponentes to one kit, opens TFrmComponentes over it and
 * lifts the filter afterwards. Grid and listing read that same dataset, so they show the same rows
 * and share its cursor. The form does not filter by itself: built directly, it shows whatever the
 * dataset lets through at that moment.
 */
#include "core/articles/CvnComponentes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/printing/CvnPiezasListado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "platform/ui/Dialogs.h"

namespace {

bool EsCierre(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape; }

// Leaves the item's kind at its default. For a column read from the data, the caller sets kind to
// Field and adds a field name or an expression.
report::Item Texto(const QString& texto, double izquierda, double arriba, double ancho, bool negrita = false)
{
    report::Item i;
    i.text = texto;
    i.left = izquierda;
    i.top = arriba;
    i.width = ancho;
    i.font.bold = negrita;
    return i;
}

QString Valor(const report::DataSource& s, const char* campo)
{
    return s.Value(QLatin1String(campo)).toString().trimmed();
}

} // namespace

TFrmComponentes::TFrmComponentes(QWidget* owner) : QDialog(owner ? owner : ui::Parent())
{
    setObjectName("FrmComponentes");
    setWindowTitle(QString::fromUtf8("Componentes de artículos"));
    auto* l = new QVBoxLayout(this);
    GridComponentes = new QTableView;
    GridComponentes->setObjectName("GridComponentes");
    GridComponentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridComponentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridComponentes->setSelectionMode(QAbstractItemView::SingleSelection);
    GridComponentes->verticalHeader()->hide();
    // The focused grid receives keys before the dialog does, so Return, Escape and F8 have to be
    // caught in eventFilter.
    GridComponentes->installEventFilter(this);
    l->addWidget(GridComponentes);
    auto* b = new QHBoxLayout;
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"));
    btnSalir->setObjectName("btnSalir");
    btnImprimir = new QPushButton(QStringLiteral("F8 Imprimir"));
    btnImprimir->setObjectName("btnImprimir");
    b->addStretch(1);
    b->addWidget(btnImprimir);
    b->addWidget(btnSalir);
    l->addLayout(b);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    // The button closes the dialog once Imprime returns, whereas F8 on the keyboard leaves it
    // open.
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        Imprime();
        reject();
    });
    connect(GridComponentes, &QAbstractItemView::doubleClicked, this, &QDialog::reject);

    // the quantities as the scale articles need them, or whole
    const bool bascula =
        DMComun->DataGenerales->FieldByName("hay_articulos_usan_bascula").AsString().trimmed() == QLatin1String("S");
    const QString cantidad = bascula ? gFormatoCantidad : gFormatoEntero;
    // The model works on the shared dataset and not on a copy, so a filter set before the form
    // opens decides its rows.
    DSGridComponentes = std::make_unique<data::DataSetModel>(DMComun->DataGridComponentes.get());
    DSGridComponentes->SetReadOnly(true);
    DSGridComponentes->SetColumns({{"CantidadBase", QStringLiteral("CantidadBase"), 13, cantidad},
                                   {"CodArticulo", QString::fromUtf8("Código Artículo"), 20},
                                   {"CodAtributo1", QStringLiteral("Atributo1"), 10},
                                   {"CodAtributo2", QStringLiteral("Atributo2"), 10},
                                   {"Descripcion", QString::fromUtf8("Descripción"), 40}});
    DSGridComponentes->AttachView(GridComponentes);
    resize(640, 320);
}

// Defined here because unique_ptr needs the complete DataSetModel to delete it, and the header
// only declares that class.
TFrmComponentes::~TFrmComponentes() = default;

void TFrmComponentes::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Puts the keyboard on the grid from the start, where the closing keys and F8 are handled.
    GridComponentes->setFocus();
}

bool TFrmComponentes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GridComponentes && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (EsCierre(tecla)) {
            reject();
            // True ends the handling of the key, so neither the grid nor the dialog acts on it a
            // second time.
            return true;
        }
        if (tecla == Qt::Key_F8) {
            Imprime();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmComponentes::keyPressEvent(QKeyEvent* evento)
{
    // Serves F8 when a button has the focus, since the filter watches the grid alone. Escape goes
    // on to QDialog, which rejects the dialog.
    if (evento->key() == Qt::Key_F8) {
        Imprime();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFrmComponentes::Imprime()
{
    data::DataSet& componentes = *DMComun->DataGridComponentes;
    report::Report r;
    r.title = windowTitle();
    r.SetClock([] { return AhoraReloj(); });
    const double ancho = r.page.ContentWidth();
    report::Band& titulo = r.AddBand(report::BandKind::Title, 70, QStringLiteral("Titulo"));
    LogoEmpresa(titulo, 96, 48);
    report::Item empresa = Texto(gNombreEmpresa, 0, 0, ancho, true);
    empresa.align = report::Align::Center;
    empresa.font.pointSize = 12;
    titulo.Add(empresa);
    report::Item encabezado = Texto(windowTitle(), 0, 30, ancho, true);
    encabezado.align = report::Align::Center;
    titulo.Add(encabezado);

    report::Band& detalle = r.AddBand(report::BandKind::Detail, 16, QStringLiteral("Detalle"));
    report::Item llave = Texto(QString(), 0, 0, 190);
    llave.kind = report::ItemKind::Field;
    // Evaluated while the report runs, so the key is joined from the row that s stands on and not
    // from anything read beforehand.
    llave.expression = [](const report::DataSource& s) -> QVariant {
        QString unida;
        DMComun->UneLlaveArticulo(Valor(s, "CodArticulo"), Valor(s, "CodAtributo1"), Valor(s, "CodAtributo2"),
                                  unida);
        return unida;
    };
    detalle.Add(llave);
    // With a content width of 700 the description runs from 200 to 600 and the quantity from 610
    // to 700. The key ends at 190, so 10 units separate the columns; a change to one width must
    // keep these sums.
    report::Item descripcion = Texto(QString(), 200, 0, ancho - 300);
    descripcion.kind = report::ItemKind::Field;
    descripcion.field = QStringLiteral("Descripcion");
    detalle.Add(descripcion);
    report::Item cantidad = Texto(QString(), ancho - 90, 0, 90);
    cantidad.kind = report::ItemKind::Field;
    cantidad.align = report::Align::Right;
    // a fractional quantity with its decimals, a whole one without
    cantidad.expression = [](const report::DataSource& s) -> QVariant {
        const double base = s.Value(QStringLiteral("CantidadBase")).toDouble();
        const double veces = s.Value(QStringLiteral("Cantidad")).toDouble();
        // Cantidad picks the mask and CantidadBase is the figure printed: a Cantidad of 1.5
        // differs from its truncated 1 and selects gFormatoCantidad, while 2 selects
        // gFormatoEntero.
        return data::FormatFloat(veces != std::trunc(veces) ? gFormatoCantidad : gFormatoEntero, base);
    };
    detalle.Add(cantidad);
    PieFechaHoja(r);

    // The report walks the dataset that the grid is also showing, so the position is saved and put
    // back before the preview opens; otherwise the user's row could be lost.
    const data::DataSet::Bookmark donde = componentes.GetBookmark();
    report::DataSetSource fuente(componentes);
    // Kept in the member so that the rendered document outlives this call; the next print replaces
    // it.
    UltimoReporte = r.Run(fuente);
    componentes.GotoBookmark(donde);
    report::Preview(*UltimoReporte, QString(), this);
}

void MuestraComponentesArticulo(int idComponente, const QString& codigo,
                                const QString& descripcion)
{
    if (idComponente <= 0)
        return;
    // Covers both a missing data module and a missing dataset, because everything below
    // dereferences the two.
    if (!DMComun || !DMComun->DataGridComponentes) {
        SinBaseDatos();
        return;
    }
    data::DataSet& componentes = *DMComun->DataGridComponentes;
    componentes.SetSort(QStringLiteral("IdComponente ASC"));
    // idComponente is captured by value, since the dataset keeps the predicate beyond this
    // statement.
    componentes.SetFilterPredicate([idComponente](const data::DataSet& d) {
        return d.FieldByName(QStringLiteral("IdComponente")).AsInteger() == idComponente;
    });
    componentes.SetFiltered(true);
    {
        // The inner block destroys the form and its model before the filter is lifted, so the grid
        // is gone by the time the other kits' rows come back.
        TFrmComponentes forma;
        forma.setWindowTitle("Componentes del artículo " + codigo + "   " + descripcion);
        componentes.First();
        ui::RunModal(forma);
    }
    // Other code may use the same dataset, so the filter is switched off and its predicate
    // dropped. The order by IdComponente stays set.
    componentes.SetFiltered(false);
    componentes.SetFilterPredicate({});
}
