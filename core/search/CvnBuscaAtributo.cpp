/*
 * Lets the user pick one attribute variant of an article and returns its two attribute codes.
 * BuscaAtributos fills in the window, runs it and reads the choice from the current row of
 * DMComun->DataExistencias, so that row, not the search box, carries the result. Typing or
 * scanning changes edtBuscar, whose textChanged signal runs Filtra, and Filtra opens the same
 * shared dataset again with SentenciaFiltro. The article code and AsignaDefiniciones must come
 * before FormShow, which builds its statement and the search label from them.
 */
#include "core/search/CvnBuscaAtributo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/articles/CvnExistencias.h"
#include "core/articles/CvnPreciosvariables.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmBuscaAtributos* FrmBuscaAtributos = nullptr;

namespace {

// Grid indexes, in the same order as the SetColumns list in the constructor. Hiding, titles and
// searching all go by these numbers, so a column moved in one place must be moved in the other.
enum Columna { kAtributo1, kAtributo2, kCodBarras, kFactor, kExistencia, kPrecio, kPromocion };
// Equals kCodBarras: the searchable columns are 0, 1 and 2, the three that CampoColumna can name.
constexpr int kUltimaBusqueda = 2;

// Puts the query on the connection Conexion0 gives; when that is null the query keeps the one it
// already has.
void UsaConexion0(data::Query& q)
{
    if (data::Connection* c = DMComun->Conexion0())
        q.SetConnection(c);
}

} // namespace

TFrmBuscaAtributos::TFrmBuscaAtributos(QWidget* owner) : TFrmBusquedaBase(owner)
{
    setObjectName(QStringLiteral("FrmBuscaAtributos"));
    setWindowTitle(QStringLiteral("Búsqueda de atributos de artículos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    FrmBuscaAtributos = this;
    UltimaColumna = kUltimaBusqueda;

    AgregaFilaBusqueda(QStringLiteral("Buscar por"), 20);
    // A change of text filters at once, without Enter. While the grid has the focus the text may
    // change without the list being replaced under the user.
    connect(edtBuscar, &QLineEdit::textChanged, this, [this] {
        if (!GridAtributos->hasFocus())
            Filtra();
    });

    GridAtributos = AgregaRejilla("GridAtributos", true);
    DSExistencias = new TModeloRejillaBusqueda(DMComun->DataExistencias.get(), this);
    const Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
    DSExistencias->SetColumns({
        ColumnaRejilla(QStringLiteral("cod_atributo1"), QStringLiteral("Atributo1"), 10),
        ColumnaRejilla(QStringLiteral("cod_atributo2"), QStringLiteral("Atributo2"), 10),
        ColumnaRejilla(QStringLiteral("cod_barras"), QStringLiteral("Código Barras"), 16),
        ColumnaRejilla(QStringLiteral("piezas_por_empaque"), QStringLiteral("Factor"), 6),
        ColumnaRejilla(QStringLiteral("Existencia_a_mostrar"), QStringLiteral("Existencia"), 10,
                       {}, derecha),
        ColumnaRejilla(QStringLiteral("Precio_neto_a_mostrar"), QStringLiteral("Precio"), 11,
                       gFormatoMoneda),
        ColumnaRejilla(QStringLiteral("cod_promocion"), QStringLiteral("Promoción"), 8),
    });
    UsaModelo(DSExistencias);

    btnVerPrecios = AgregaBoton("btnVerPrecios", QStringLiteral("F3 Ver Precios"));
    btnVerExistencias = AgregaBoton("btnVerExistencias", QStringLiteral("F8 Exist. Sucur."));
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona"), "BtnCancelar",
                          QStringLiteral("Esc &Salir"));
    BtnAceptar->setDefault(true);   // Enter in the search box chooses
    connect(btnVerPrecios, &QPushButton::clicked, this, [this] { VerPrecios(); });
    connect(btnVerExistencias, &QPushButton::clicked, this, [this] { VerExistencias(); });

    AgregaBarraEstado();
    // At most 80 bytes are taken as one reading; RecibeScanner then empties the rest of the port's
    // buffer.
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.read(80)); });
    resize(640, 360);
}

// The pointer is cleared only if it still names this window, so that a later one which has taken
// it over is not lost.
TFrmBuscaAtributos::~TFrmBuscaAtributos()
{
    if (FrmBuscaAtributos == this)
        FrmBuscaAtributos = nullptr;
}

// The result goes into SQL text and sort orders as a bare field name, so it must stay one of these
// constants. Any index other than the two attributes gives the bar code.
QString TFrmBuscaAtributos::CampoColumna(int columna) const
{
    switch (columna) {
    case kAtributo1: return QStringLiteral("cod_atributo1");
    case kAtributo2: return QStringLiteral("cod_atributo2");
    default: return QStringLiteral("cod_barras");
    }
}

// An empty definition hides its attribute column, and accept() later looks at what is hidden to
// decide which attribute counts. A definition that is not found leaves its column visible and its
// title as it was.
void TFrmBuscaAtributos::AsignaDefiniciones(const QString& definicion1,
                                            const QString& definicion2)
{
    const QString definiciones[2] = {definicion1, definicion2};
    QString* titulos[2] = {&TituloAtributo1, &TituloAtributo2};
    // The index serves as the grid column too: 0 is kAtributo1 and 1 is kAtributo2.
    for (int i = 0; i < 2; ++i) {
        GridAtributos->setColumnHidden(i, definiciones[i].isEmpty());
        if (!definiciones[i].isEmpty() && DMComun->LocalizaDefinicionCategoria(definiciones[i]))
            *titulos[i] = DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
    }
    // The list is a local copy, so the new titles reach the grid only through SetColumns.
    QList<data::DataSetModel::Column> columnas = DSExistencias->Columns();
    columnas[kAtributo1].title = TituloAtributo1;
    columnas[kAtributo2].title = TituloAtributo2;
    DSExistencias->SetColumns(columnas);
}

void TFrmBuscaAtributos::FormShow()
{
    ColumnaBusqueda = 0;
    Direccion = QStringLiteral(" ASC");
    lblBuscar->setText("Buscar por " + TituloAtributo1);
    btnVerExistencias->setEnabled(gEnlaceConcentrador > 0);
    btnVerPrecios->setEnabled(true);
    const data::Query& cajas = *DMComun->DataCajas;
    // Factor is hidden only on an explicit "N". With DataCajas closed or empty the column stays
    // visible, and the order of the tests keeps the field from being read then.
    GridAtributos->setColumnHidden(
        kFactor, cajas.Active() && !cajas.IsEmpty() &&
                     cajas.FieldByName("muestra_existencias_pantalla").AsString() ==
                         QLatin1String("N"));
    PintaTitulos(kPromocion);

    data::Query& existencias = *DMComun->DataExistencias;
    existencias.SetSort(QString());
    UsaConexion0(existencias);
    // The first list leaves out rows with both attributes empty: a row with "ROJO" and an empty
    // second attribute is listed, one with neither is not.
    const QString sql = data::dialect::DatePrefix(TipoBase()) +
                        " select * from articulos_existencias where cod_articulo= " +
                        data::Quote(CodigoArticulo) + " and sucursal=" + data::Quote(gSucursal) +
                        " and (cod_atributo1<> " + data::Quote(QString()) +
                        " or cod_atributo2<> " + data::Quote(QString()) + ")" +
                        " order by cod_articulo,cod_atributo1,cod_atributo2";
    QString error;
    DMComun->AbreConsulta(false, false, existencias, sql, error);   // shown empty on failure

    // Clearing a box that is already empty emits no textChanged, so the list just opened is not
    // replaced by a filtered one.
    edtBuscar->clear();
    CierraPuertoScaner();
    AbrePuertoScaner();
    edtBuscar->setFocus();
}

// Looks for the text anywhere in the searched column: "AZ" with ColumnaBusqueda 1 gives
// cod_atributo2 like '%AZ%', in ascending order of that column. Article and branch always limit
// the rows. Deleting the text does not bring back the first list of FormShow, since the empty case
// has its own condition.
QString TFrmBuscaAtributos::SentenciaFiltro(const QString& texto) const
{
    const QString campo = CampoColumna(ColumnaBusqueda);
    const QString t = QuitaEspacios(texto);
    // An empty box lists the rows whose column is empty: the article's own
    // row among them, so that it can be chosen without attributes.
    const QString condicion =
        t.isEmpty() ? " = " + data::Quote(QString())
                    : " like " + data::Quote(QLatin1Char('%') + t + QLatin1Char('%'));
    return data::dialect::DatePrefix(TipoBase()) + " select * from articulos_existencias where" +
           " cod_articulo=" + data::Quote(CodigoArticulo) + " and sucursal=" +
           data::Quote(gSucursal) + " and " + campo + condicion + " order by " + campo;
}

// Runs on each change of the box outside the grid. The dataset's own sort is dropped first, so the
// rows come in the order of the statement; unlike in FormShow, a failure is shown to the user.
void TFrmBuscaAtributos::Filtra()
{
    data::Query& existencias = *DMComun->DataExistencias;
    existencias.SetSort(QString());
    UsaConexion0(existencias);
    QString error;
    if (!DMComun->AbreConsulta(false, false, existencias, SentenciaFiltro(edtBuscar->text()),
                               error))
        MuestraAviso(false, false, error);
}

void TFrmBuscaAtributos::MarcaColumnaBusqueda()
{
    // Comes first because the sort, the label and the painted titles below all depend on
    // ColumnaBusqueda.
    EnvuelveColumnaBusqueda();
    data::Query& existencias = *DMComun->DataExistencias;
    // Field and direction make one order, such as "cod_atributo2 ASC"; Direccion brings its own
    // leading space. With the dataset closed only the label and titles change.
    if (existencias.Active() && !existencias.SetSort(CampoColumna(ColumnaBusqueda) + Direccion))
        MuestraAviso(false, false, existencias.LastError());
    const QString titulo = ColumnaBusqueda == kAtributo1   ? TituloAtributo1
                           : ColumnaBusqueda == kAtributo2 ? TituloAtributo2
                                                           : TituloColumnaBusqueda(QStringLiteral("cod_barras"));
    lblBuscar->setText("Buscar por " + titulo);
    PintaTitulos(kPromocion);
}

// The port is emptied even when the reading is not used. With the focus in the box, setText sets
// off the filter through textChanged; the code read is compared with the column being searched at
// that moment, which is not switched to the bar code.
void TFrmBuscaAtributos::RecibeScanner(const QByteArray& datos)
{
    if (ComPortAnyPlaceIBM)
        ComPortAnyPlaceIBM->readAll();   // what is beyond the 80 bytes is dropped
    if (edtBuscar->hasFocus())
        edtBuscar->setText(QuitaEspacios(QString::fromLatin1(datos)));
}

// Code and description come from the current row of DataArticulos, not from CodigoArticulo, so
// that dataset must stand on the same article. The scanner port is closed during the call and
// opened again afterwards.
void TFrmBuscaAtributos::VerPrecios()
{
    const data::Query& articulos = *DMComun->DataArticulos;
    CierraPuertoScaner();
    MuestraPreciosVariables(articulos.FieldByName("cod_articulo").AsString(),
                            articulos.FieldByName("descripcion_larga").AsString(), -1, -1,
                            QString(), -1);
    AbrePuertoScaner();
}

// The attributes are those of the variant current in the grid, while the article's data come from
// DataArticulos. The port is closed around the call as in VerPrecios.
void TFrmBuscaAtributos::VerExistencias()
{
    const data::Query& articulos = *DMComun->DataArticulos;
    const data::Query& existencias = *DMComun->DataExistencias;
    CierraPuertoScaner();
    MuestraExistencias(articulos.FieldByName("cod_articulo").AsString(),
                       existencias.FieldByName("cod_atributo1").AsString(),
                       existencias.FieldByName("cod_atributo2").AsString(),
                       articulos.FieldByName("descripcion_larga").AsString(),
                       articulos.FieldByName("cod_subcate1").AsString(),
                       articulos.FieldByName("cod_subcate2").AsString());
    AbrePuertoScaner();
}

// Closes with OK only when the current row has a value in the attribute that counts: attribute 2
// if it alone is visible, otherwise attribute 1. The row must not move between here and
// BuscaAtributos, which reads both codes from it.
void TFrmBuscaAtributos::accept()
{
    const data::Query& existencias = *DMComun->DataExistencias;
    if (!existencias.Active())
        return;   // nothing to read: refused without a word
    // Articles kept by attribute 2 alone are chosen by it.
    const bool soloAtributo2 = GridAtributos->isColumnHidden(kAtributo1) &&
                               !GridAtributos->isColumnHidden(kAtributo2);
    const QString valor = QuitaEspacios(
        existencias.FieldByName(soloAtributo2 ? "cod_atributo2" : "cod_atributo1").AsString());
    {
        // Writing the choice into the box must not filter the list again:
        // that would move the current row off the variant chosen.
        const QSignalBlocker sinFiltro(edtBuscar);
        edtBuscar->setText(valor);
    }
    if (valor.isEmpty()) {
        RechazaBusqueda(edtBuscar, "Atributo " + edtBuscar->text() + " no existente");
        return;
    }
    QDialog::accept();
}

bool TFrmBuscaAtributos::TeclaForma(QKeyEvent* k)
{
    // Only the bare keys count: Shift+F3 or Ctrl+F8 return false here.
    if (k->modifiers() != Qt::NoModifier)
        return false;
    if (k->key() == Qt::Key_F3) {
        VerPrecios();
        return true;
    }
    if (k->key() == Qt::Key_F8) {   // also while its button is disabled
        VerExistencias();
        return true;
    }
    return false;
}

// Returns true only when a variant was chosen; otherwise atributo1 and atributo2 keep what the
// caller had in them. Without attributes in use or without DMComun no window is made and no shared
// state is touched.
bool BuscaAtributos(const QString& codigo, const QString& descripcion,
                    const QString& definicion1, const QString& definicion2, QString& atributo1,
                    QString& atributo2)
{
    if (!gUsaAtributos || !DMComun)
        return false;
    // The switch is shared by the program: it is turned on before FormShow opens the list, and the
    // caller's value is put back at the end, whether the window was accepted or cancelled.
    const bool calculaAntes = gCalculaCamposExistencias;
    gCalculaCamposExistencias = true;
    bool elegido = false;
    {
        TFrmBuscaAtributos forma(ui::Parent());
        forma.CodigoArticulo = codigo;
        forma.Descripcion = descripcion;
        forma.AsignaDefiniciones(definicion1, definicion2);
        forma.setWindowTitle("Seleccione atributos de artículo  " + codigo + "   " + descripcion);
        forma.FormShow();
        elegido = ui::RunModal(forma) == QDialog::Accepted;
        if (elegido) {
            // Read before the sort is reset below, while the dataset still stands on the row
            // accept() checked. Both codes are returned, although accept() requires only one to be
            // filled.
            const data::Query& existencias = *DMComun->DataExistencias;
            atributo1 = QuitaEspacios(existencias.FieldByName("cod_atributo1").AsString());
            atributo2 = QuitaEspacios(existencias.FieldByName("cod_atributo2").AsString());
        }
    }
    // The shared dataset is left in the order of its statement.
    DMComun->DataExistencias->SetSort(QString());
    gCalculaCamposExistencias = calculaAntes;
    return elegido;
}
