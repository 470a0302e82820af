/*
 * Lists the imported offers of one article on one day, lets the user narrow and sort them by
 * column, and hands the picked row and the quantity back to the caller. SeleccionaOferta fills the
 * form's call fields, runs FormShow and then the modal loop; SentenciaOfertas reads those fields,
 * so they must be set before the first load. BuscaDatos opens qryConsulta, the query the grid's
 * model also works on, and then MarcaColumnaBusqueda sorts it and refreshes the titles. Closing
 * goes through done, which checks the supplier code and the quantity before it accepts, and the
 * caller then reads the query's current row.
 */
#include "backoffice/purchasing/CvnSeleccionaOferta.h"

#include <QApplication>
#include <QGroupBox>
#include <cmath>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TfrmSeleccionaOferta* frmSeleccionaOferta = nullptr;

namespace {

// The spaces at both ends matter: the text is joined straight after "select " or the row cap, and
// FormShow joins "from " straight after it. The aliases must match the result names in
// kColumnasOferta.
const char* const kColumnas =
    " io.cod_provedor,pm.nombre,precio_oferta as Precio_Oferta,precio_farmacia as Precio_Normal,"
    " cantidad_minima as Cant_Minima,porcentaje_descuento as Ptje_Desc,piezas_sin_cargo as Gratis,"
    "tipo_oferta ";
// The tables are joined by a condition that each statement writes itself, so a new statement needs
// io.cod_provedor=pm.cod_provedor too.
const char* const kDesde = "importacion_ofertas as io, provedores_maestro as pm";

// Result names of the list and the columns they come from, for the search
// condition and the order of a load.
struct TColumnaOferta {
    // Used for the grid field and for SetSort, which work on the result; a WHERE clause cannot use
    // a select alias, so the statement takes columna instead.
    const char* resultado;
    const char* columna;
    const char* titulo;
    int ancho;
};
// ColumnaBusqueda indexes this table and the grid's columns are built from it in the same order,
// so moving an entry moves both together.
const TColumnaOferta kColumnasOferta[] = {
    {"cod_provedor", "io.cod_provedor", "Proveedor", 8},
    {"nombre", "pm.nombre", "Nombre", 30},
    {"Precio_Oferta", "io.precio_oferta", "Precio Oferta", 12},
    {"Precio_Normal", "io.precio_farmacia", "Precio Normal", 12},
    {"Cant_Minima", "io.cantidad_minima", "Cant. Mínima", 10},
    {"Ptje_Desc", "io.porcentaje_descuento", "% Desc.", 9},
    {"Gratis", "io.piezas_sin_cargo", "Gratis", 7},
    {"tipo_oferta", "io.tipo_oferta", "Tipo Oferta", 6},
};
constexpr int kNumColumnas = int(std::size(kColumnasOferta));

} // namespace

TfrmSeleccionaOferta::TfrmSeleccionaOferta(QWidget* owner)
    : TFrmBusquedaBase(owner), qryConsulta(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("frmSeleccionaOferta"));
    BuscaAlSalir = true;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set during construction and cleared by the destructor, so the pointer is valid for as long
    // as the form exists.
    frmSeleccionaOferta = this;
    qryConsulta->SetName(QStringLiteral("qryConsulta"));
    if (DMComun)
        qryConsulta->SetConnection(DMComun->Conexion0());

    AgregaFilaBusqueda(QStringLiteral("Buscar Proveedor"), 60);
    GridDatos = AgregaRejilla("GridDatos", true);
    auto* modelo = new TModeloRejillaBusqueda(qryConsulta.get(), this);
    QList<data::DataSetModel::Column> columnas;
    // The titles hold accented UTF-8 text such as "Cant. Mínima", which fromLatin1 would garble;
    // the field names are plain ASCII.
    for (const TColumnaOferta& c : kColumnasOferta)
        columnas << ColumnaRejilla(QString::fromLatin1(c.resultado), QString::fromUtf8(c.titulo),
                                   c.ancho);
    modelo->SetColumns(columnas);
    UsaModelo(modelo);

    auto* fila = new QHBoxLayout;
    auto* grbCantidad = new QGroupBox(QStringLiteral("Cantidad Requerida"), this);
    grbCantidad->setObjectName(QStringLiteral("grbCantidad"));
    auto* gc = new QVBoxLayout(grbCantidad);
    edtCantidadRequerida = new QLineEdit(grbCantidad);
    edtCantidadRequerida->setObjectName(QStringLiteral("edtCantidadRequerida"));
    edtCantidadRequerida->setMaxLength(11);
    gc->addWidget(edtCantidadRequerida);
    auto* grbDescripcion = new QGroupBox(QStringLiteral("Articulo"), this);
    grbDescripcion->setObjectName(QStringLiteral("grbDescripcion"));
    auto* gd = new QVBoxLayout(grbDescripcion);
    lblDescripcionArticulo = new QLabel(grbDescripcion);
    lblDescripcionArticulo->setObjectName(QStringLiteral("lblDescripcionArticulo"));
    lblDescripcionArticulo->setAlignment(Qt::AlignCenter);
    lblDescripcionArticulo->setWordWrap(true);
    gd->addWidget(lblDescripcionArticulo);
    fila->addWidget(grbCantidad);
    fila->addWidget(grbDescripcion, 1);
    Diseno()->addLayout(fila);

    btnTerminar = AgregaBoton("btnTerminar", QString::fromUtf8("&Terminar selección"));
    // The result 2 differs from QDialog::Accepted, which is 1, so done does not ask for a valid
    // quantity on this way out.
    connect(btnTerminar, &QPushButton::clicked, this, [this] { done(kResultadoTerminar); });
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("Seleccionar"), "BtnCancelar",
                          QStringLiteral("Esc Salir sin pedir"));
    AgregaBarraEstado();
    // One call takes at most 80 bytes from the port; RecibeScanner then empties what is left.
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.read(80)); });
    resize(760, 420);
}

TfrmSeleccionaOferta::~TfrmSeleccionaOferta()
{
    // The test keeps the pointer of another chooser that was created after this one.
    if (frmSeleccionaOferta == this)
        frmSeleccionaOferta = nullptr;
}

void TfrmSeleccionaOferta::FormShow()
{
    CierraPuertoScaner();
    AbrePuertoScaner();
    // The leading space is needed because MarcaColumnaBusqueda joins it to a field name: "nombre"
    // becomes "nombre ASC".
    Direccion = QStringLiteral(" ASC");
    // One row, so that the grid has its columns before the first load.
    const data::Kind tipo = TipoBase();
    QString error;
    if (DMComun)
        DMComun->AbreConsulta(true, true, *qryConsulta,
                              "select " + data::dialect::Top(tipo, 1) + QString::fromLatin1(kColumnas) +
                                  "from " + QString::fromLatin1(kDesde) +
                                  " where io.cod_provedor=pm.cod_provedor" +
                                  data::dialect::Limit(tipo, 1),
                              error);
    // Both are set before BuscaDatos, which uses them for the condition, the order and the titles.
    // With 8 columns UltimaColumna is 7.
    ColumnaBusqueda = 0;
    UltimaColumna = kNumColumnas - 1;
    BuscaDatos(true);
    edtBuscar->clear();
    edtBuscar->setFocus();
}

QString TfrmSeleccionaOferta::SentenciaOfertas(bool primera) const
{
    const data::Kind tipo = TipoBase();
    // Clamped to the table: a ColumnaBusqueda of 9 reads entry 7 and one of -1 reads entry 0.
    const TColumnaOferta& c = kColumnasOferta[qBound(0, ColumnaBusqueda, kNumColumnas - 1)];
    QString sql = data::dialect::DatePrefix(tipo) + "select " +
                  (primera ? data::dialect::Top(tipo, 200) : QString()) +
                  QString::fromLatin1(kColumnas) + " from " + QString::fromLatin1(kDesde) +
                  " where io.cod_provedor=pm.cod_provedor" + " and fecha_oferta=" +
                  data::Quote(FechaOferta) + " and  io.cod_articulo=" + data::Quote(Articulo);
    // Blank text adds no condition and so lists the day's offers. With "ab" and column 1 the
    // condition becomes pm.nombre like '%ab%', a match anywhere in the name.
    const QString texto = edtBuscar->text().trimmed();
    if (!texto.isEmpty())
        sql += " and " + QString::fromLatin1(c.columna) + " like " +
               data::Quote("%" + texto + "%");
    // Anything other than DESC sorts ascending, so an empty Direccion still gives a complete order
    // clause.
    sql += " order by " + QString::fromLatin1(c.columna) +
           (Direccion.trimmed() == QLatin1String("DESC") ? QStringLiteral(" DESC")
                                                          : QStringLiteral(" ASC"));
    // The limit has to follow the order clause; a load with primera false has no row cap.
    if (primera)
        sql += data::dialect::Limit(tipo, 200);
    return sql;
}

void TfrmSeleccionaOferta::BuscaDatos(bool primera)
{
    TextoBuscado();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    if (DMComun)
        DMComun->AbreConsulta(true, true, *qryConsulta, SentenciaOfertas(primera), error);
    QApplication::restoreOverrideCursor();
    // Runs after the load because the sort is only set on an open query.
    MarcaColumnaBusqueda();
}

void TfrmSeleccionaOferta::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    // The table is indexed without a clamp, so ColumnaBusqueda must lie within 0 and 7 once the
    // call above has returned.
    const QString nombre = QString::fromLatin1(kColumnasOferta[ColumnaBusqueda].resultado);
    if (qryConsulta->Active() && !qryConsulta->SetSort(nombre + Direccion))
        ui::Message(qryConsulta->LastError(), {}, ui::Icon::Error);
    lblBuscar->setText("Buscar " + TituloColumnaBusqueda(nombre));
    PintaTitulos(UltimaColumna);
    // Without a current cell the row is -1, which qMax turns into the first row; otherwise the row
    // is kept and only the column moves.
    if (GridDatos->model())
        GridDatos->setCurrentIndex(GridDatos->model()->index(
            qMax(0, GridDatos->currentIndex().row()), ColumnaBusqueda));
}

bool TfrmSeleccionaOferta::BuscaConEnter()
{
    // Enter reads again without the cap of 200, so offers beyond the first load can be found.
    BuscaDatos(false);
    return true;
}

bool TfrmSeleccionaOferta::ValidaCantidadRequerida(QString& mensaje)
{
    const QString texto = edtCantidadRequerida->text();
    // Built from the copy of the text before the check, so a refusal still quotes what was typed
    // although the box is set back below. It is filled for a valid quantity too; callers go by the
    // result.
    mensaje = texto + QString::fromUtf8(" no es una cantidad válida");
    // a comma only groups thousands: "12,5" is refused, never 125 pieces
    const std::optional<double> q = data::ParseTypedNumber(texto, -1);
    // Text that is no number gives an empty optional and is tested first. 3 passes; 2.5 differs
    // from its whole part 2 and passes only when UsaBascula is "S"; -1 is refused.
    const bool valida = q && *q >= 0 &&
                        (*q == std::trunc(*q) || UsaBascula.trimmed() == QLatin1String("S"));
    if (!valida) {
        edtCantidadRequerida->setText(CantidadInicial);
        edtCantidadRequerida->setFocus();
    }
    return valida;
}

bool TfrmSeleccionaOferta::EventoControl(QObject* watched, QEvent* event)
{
    if (watched != edtCantidadRequerida)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool atras = k->modifiers() & Qt::ShiftModifier;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // Returning true afterwards eats the key, so Enter moves the focus instead of reaching
            // the dialog.
            atras ? focusPreviousChild() : focusNextChild();
            return true;
        }
    } else if (EsSalida(event)) {
        // Leaving the box checks the quantity at once; the event itself still goes on, since the
        // method returns false.
        QString mensaje;
        if (!ValidaCantidadRequerida(mensaje))
            MuestraAviso(false, false, mensaje);
    }
    return false;
}

void TfrmSeleccionaOferta::RecibeScanner(const QByteArray& datos)
{
    if (ComPortAnyPlaceIBM)
        ComPortAnyPlaceIBM->readAll();   // what is beyond the 80 bytes is dropped
    // A scan that arrives while another control has the focus is ignored, so it cannot overwrite
    // the quantity.
    if (edtBuscar->hasFocus())
        edtBuscar->setText(QString::fromLatin1(datos).trimmed());
}

void TfrmSeleccionaOferta::accept()
{
    // Passed on to done so that the checks there also cover accept.
    done(QDialog::Accepted);
}

void TfrmSeleccionaOferta::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        const QString codigo = qryConsulta->Active() && !qryConsulta->IsEmpty()
                                   ? qryConsulta->FieldByName("cod_provedor").AsString().trimmed()
                                   : QString();
        {
            // Setting the text would otherwise emit textChanged to its listeners while the chosen
            // row is still needed.
            const QSignalBlocker quieto(edtBuscar);
            edtBuscar->setText(codigo);
        }
        QString mensaje;
        bool valido = false;
        // An empty list gives an empty code, which refuses before the quantity is looked at.
        if (codigo.isEmpty())
            mensaje = "Codigo " + codigo + " no existente";
        else
            valido = ValidaCantidadRequerida(mensaje);
        // Returning without the base call keeps the dialog open for another try.
        if (!valido) {
            RechazaBusqueda(edtBuscar, mensaje);
            return;
        }
        TFrmBusquedaBase::done(resultado);
        return;
    }
    // Esc in the grid only goes back to the search box
    if (GridDatos->hasFocus()) {
        edtBuscar->setFocus();
        return;
    }
    TFrmBusquedaBase::done(resultado);
}

bool SeleccionaOferta(const QString& articulo, const QString& descripcion,
                      const QString& usaBascula, const QDate& fechaOferta, bool& cancela,
                      QString& provedor, double& cantidad, double& costo)
{
    TfrmSeleccionaOferta forma(ui::Parent());
    forma.FechaOferta = fechaOferta;
    forma.Articulo = articulo;
    forma.UsaBascula = usaBascula;
    forma.setWindowTitle(QString::fromUtf8("Selección de ofertas del día ") +
                         FormateaFechaHora(QStringLiteral("dd mmm yyyy"), QDateTime(fechaOferta, QTime(0, 0))) + QString::fromUtf8(" para el artículo ") +
                         articulo);
    QString texto;
    if (DMComun)
        DMComun->FormateaCantidad(texto, cantidad);
    forma.edtCantidadRequerida->setText(texto);
    forma.CantidadInicial = texto;
    forma.lblDescripcionArticulo->setText(descripcion);
    // Called after the call fields are filled, because the load it starts already needs the
    // article and the date.
    forma.FormShow();
    const int resultado = ui::RunModal(forma);
    const bool seleccionado = resultado == QDialog::Accepted;
    // Cleared first, so a cancelled choice or a quantity of 0 leaves no supplier and no cost.
    provedor.clear();
    costo = 0;
    if (seleccionado) {
        cantidad = data::ParseTypedNumber(forma.edtCantidadRequerida->text(), -1).value_or(0);
        // A quantity of 0 still returns true, but with an empty provedor and a costo of 0.
        if (cantidad > 0) {
            provedor = forma.qryConsulta->FieldByName("cod_provedor").AsString().trimmed();
            costo = forma.qryConsulta->FieldByName("Precio_Oferta").AsFloat();
        }
    } else {
        // Written only when nothing was selected: true for the stop button, false for a plain
        // exit.
        cancela = resultado == TfrmSeleccionaOferta::kResultadoTerminar;
    }
    return seleccionado;
}
