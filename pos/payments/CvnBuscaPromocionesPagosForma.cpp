// The promotions-by-tender browser with its calculated columns.
#include "pos/payments/CvnBuscaPromocionesPagos.h"

#include "core/dialogs/CvnColorEncabezado.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Titulos.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One entry per grid column: the position in kColumnas is the column index, and campo is looked up
// first among the calculated values of a row, then in the promotions query.
struct TColumna {
    const char* titulo;
    const char* campo;
    int ancho;                    // 0 = default, -1 = hidden
    bool tituloIzquierda = false;   // else centred
};
const TColumna kColumnas[] = {
    {"Forma de Pago", "descripcion", 228},
    {"%Desc.", "porcentaje_descuento", 58},
    {"Bonifica", "importe_bonificacion", -1},
    {"Forma Aplica", "FormaAplica", 90, true},
    {"Articulos Gratis", "NombreArticuloGratis", 246},
    {"Por Categoria", "NombreCategoria", 212},
    {"Por Articulo", "NombreArticulo", 0},
    {"Por Grupo", "num_grupo_clientes", 70, true},
    {"Por Cliente", "num_cliente", 0},
};
// Index into kColumnas, so it has to follow "descripcion" if the columns are reordered.
constexpr int kColFormaPago = 0;   // the tender's name, in the dialog's larger letter

// A field the query lacks gives an empty string, so callers treat a missing column and a blank one
// alike.
QString Texto(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}
// Returns 0 for a missing field, which makes the minimum-sale tests in Carga fail and leaves the
// prefix empty.
double Numero(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

} // namespace

// Builds the window and an empty grid; the rows come later from Carga. The two queries are
// separate so that looking up an article doesn't disturb the cursor walking the promotions.
TfrmBuscaPromocionesPagos::TfrmBuscaPromocionesPagos(QWidget* owner)
    : TFrmBusquedaBase(owner),
      QryPromocionesPagos(std::make_unique<data::Query>(DMComun ? DMComun->Conexion0() : nullptr)),
      QryArticulos(std::make_unique<data::Query>(DMComun ? DMComun->Conexion0() : nullptr))
{
    setObjectName(QStringLiteral("frmBuscaPromocionesPagos"));
    setWindowTitle(QStringLiteral("Promociones asociadas a Formas de Pago "));
    // its drawn width, narrowed on a screen narrower than that
    int ancho = 1047;
    // With 1024 pixels available the dialog becomes 1008 wide; from 1063 up it keeps the full
    // 1047.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        ancho = std::min(ancho, pantalla->availableGeometry().width() - 16);
    setFixedSize(ancho, 362);
    QFont letra(QStringLiteral("Arial"));
    letra.setPixelSize(16);
    setFont(letra);
    GridPromociones = new QTableWidget(this);
    GridPromociones->setObjectName(QStringLiteral("GridPromociones"));
    GridPromociones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPromociones->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPromociones->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPromociones->setColumnCount(int(std::size(kColumnas)));
    QFont letraGrid(QStringLiteral("Arial"));
    letraGrid.setPixelSize(13);
    letraGrid.setBold(true);
    GridPromociones->setFont(letraGrid);
    ColoreaEncabezado(GridPromociones->horizontalHeader(), QColor(0xA6, 0xCA, 0xF0));
    for (int c = 0; c < int(std::size(kColumnas)); ++c) {
        auto* titulo = new QTableWidgetItem(kColumnas[c].titulo);
        titulo->setTextAlignment(Qt::AlignVCenter |
                                 (kColumnas[c].tituloIzquierda ? Qt::AlignLeft : Qt::AlignHCenter));
        GridPromociones->setHorizontalHeaderItem(c, titulo);
        // A hidden column keeps its index, so Carga fills it like the others. Width 0 matches
        // neither branch and leaves the grid's own width.
        if (kColumnas[c].ancho > 0)
            GridPromociones->setColumnWidth(c, kColumnas[c].ancho);
        else if (kColumnas[c].ancho < 0)
            GridPromociones->setColumnHidden(c, true);
    }
    ui::AnchoParaTitulos(GridPromociones);
    connect(GridPromociones, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    QFont letraBoton(QStringLiteral("Arial"));
    letraBoton.setPixelSize(13);
    letraBoton.setBold(true);
    Diseno()->addWidget(GridPromociones);
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona Pago"), "BtnCancelar",
                          QStringLiteral("Esc &Otro Pago"));
    for (QPushButton* b : {BtnAceptar, BtnCancelar}) {
        b->setFixedSize(163, 40);
        b->setFont(letraBoton);
    }
    BtnAceptar->setDefault(true);
}

TfrmBuscaPromocionesPagos::~TfrmBuscaPromocionesPagos() = default;

// Rebuilds the grid from QryPromocionesPagos, which must already be open; otherwise the grid is
// left empty. Each record yields one row and one entry in calculados_, in query order, and Valor
// relies on that match.
void TfrmBuscaPromocionesPagos::Carga()
{
    calculados_.clear();
    GridPromociones->setRowCount(0);
    data::Query& q = *QryPromocionesPagos;
    if (!q.Active())
        return;
    // Returns the article's long description, or an empty string when the lookup fails or finds
    // nothing. QryArticulos is reused by each call, so the text is taken out before the next one.
    const auto articulo = [this](const QString& codigo) {
        QString error;
        if (!DMComun ||
            !DMComun->AbreConsulta(false, false, *QryArticulos,
                                   "SELECT * FROM  articulos_maestro WHERE cod_articulo = " +
                                       data::Quote(codigo),
                                   error) ||
            QryArticulos->IsEmpty())
            return QString();
        return Texto(*QryArticulos, "descripcion_larga");
    };
    for (q.First(); !q.Eof(); q.Next()) {
        QHash<QString, QString> c;
        QString prefijo;
        const double minima = Numero(q, "cantidad_venta_minima");
        // A minimum quantity of 1 or more takes precedence over a minimum amount; a quantity of
        // 0.5 falls through to the amount test. A quantity formatted as 3 gives the prefix "(3) ",
        // and with neither minimum it stays empty.
        if (minima >= 1) {
            QString cantidad;
            DMComun->FormateaCantidad(cantidad, minima);
            prefijo = "(" + cantidad.trimmed() + ") ";
        } else if (Numero(q, "importe_venta_minimo") > 0) {
            prefijo =
                "(" + FormateaNumero(gFormatoMoneda, Numero(q, "importe_venta_minimo")).trimmed() +
                ") ";
        }
        QString mensaje;
        const QString nivel = Texto(q, "id_categoria"), categoria = Texto(q, "cod_categoria");
        // The description is read from DataCategorias only after LocalizaCategoria succeeds. The
        // 30-character limit includes the prefix, so "(3) " leaves 26 for the name.
        if (!nivel.isEmpty() && DMComun->LocalizaCategoria(nivel, categoria, mensaje))
            c["NombreCategoria"] =
                (prefijo + Texto(*DMComun->DataCategorias, "descripcion")).left(30);
        const QString codArt = Texto(q, "cod_articulo");
        if (!codArt.isEmpty()) {
            const QString d = articulo(codArt);
            if (!d.isEmpty())
                c["NombreArticulo"] = (prefijo + d).left(30);
        }
        const int gratis = q.FieldByName("cuantos_gratis").AsInteger();
        const QString llave = Texto(q, "cod_articulo_gratis");
        // Needs both a count and a key. The article code is separated from the key before the
        // lookup, and the count replaces the minimum-sale prefix: 2 free pieces show as "2 " plus
        // the description.
        if (gratis > 0 && !llave.isEmpty()) {
            QString codigo, a1, a2;
            DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
            const QString d = articulo(codigo);
            if (!d.isEmpty())
                c["NombreArticuloGratis"] = (QString::number(gratis) + " " + d).left(30);
        }
        // Set for every record, unlike the names above, which are stored only when found.
        c["FormaAplica"] = Texto(q, "cod_pago_abono").isEmpty() ? QStringLiteral("Descuento")
                                                               : QStringLiteral("A Monedero");
        calculados_ << c;
        const int fila = GridPromociones->rowCount();
        GridPromociones->insertRow(fila);
        for (int col = 0; col < int(std::size(kColumnas)); ++col) {
            const QString campo = QLatin1String(kColumnas[col].campo);
            QString texto;
            // Calculated values win over query fields. A name that is in neither place, such as an
            // article that was not found, gives an empty cell.
            if (c.contains(campo) || !q.FindField(campo))
                texto = c.value(campo);
            else if (campo == QLatin1String("porcentaje_descuento") ||
                     campo == QLatin1String("importe_bonificacion"))
                texto = FormateaNumero(QStringLiteral("#,##0.00"), Numero(q, kColumnas[col].campo));
            else
                texto = Texto(q, kColumnas[col].campo);
            auto* celda = new QTableWidgetItem(texto);
            if (col == kColFormaPago) {
                QFont letra(QStringLiteral("Arial"));
                letra.setPixelSize(16);
                letra.setBold(true);
                celda->setFont(letra);
            }
            GridPromociones->setItem(fila, col, celda);
        }
    }
    // The loop leaves the query at its end, so it goes back to the first record to agree with the
    // row selected next.
    q.First();
    if (GridPromociones->rowCount() > 0)
        GridPromociones->setCurrentCell(0, 0);
}

// Gives the value of a field for the selected row, or an empty string when no row is selected.
// Reading a query field moves the cursor of QryPromocionesPagos to that record and leaves it
// there.
QString TfrmBuscaPromocionesPagos::Valor(const QString& campo) const
{
    const int fila = GridPromociones->currentRow();
    if (fila < 0 || fila >= calculados_.size())
        return QString();
    // Calculated names are answered here even when absent from the row, so an article that was not
    // found returns empty without touching the query.
    if (calculados_[fila].contains(campo) || campo == QLatin1String("FormaAplica") ||
        campo.startsWith(QLatin1String("Nombre")))
        return calculados_[fila].value(campo);
    data::Query& q = *QryPromocionesPagos;
    // Grid rows count from 0 and records from 1, so row 0 reads record 1. This holds only while
    // the query keeps the order and records Carga saw.
    q.SetRecNo(fila + 1);
    return Texto(q, campo.toLatin1().constData());
}

void TfrmBuscaPromocionesPagos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the keyboard on the grid, so the arrow keys move between promotions as soon as the
    // dialog appears.
    GridPromociones->setFocus();
}
