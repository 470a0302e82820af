/*
 * Supplies the pieces that several reports share: F2 searches on fields, SQL fragments for sales,
 * classifications, hours and layaways, and the attribute matrix of an article. The fragment
 * functions return text for a larger statement, so their blanks and trailing commas matter.
 * TMatriz works in two steps: its constructor copies the rows and decides which ones print and
 * where their sums go, then AplicaMatriz hooks it into the report, where it is asked row by row.
 * It finds its data by record number, so the rows must keep their order in between.
 */
#include "core/reporting/CvnPiezasReporte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/reporting/CvnFrmReporte.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"
#include "core/reporting/CvnDMReporte.h"

namespace reportes {

namespace {

// The F2 key and the focus of the fields of one BuscaConF2.
class BusquedaF2 : public QObject {
public:
    // The parent owns the filter. alEnfocar may be empty; busca is called on every F2 and has to
    // hold a function.
    BusquedaF2(QObject* padre, TBusquedaTexto busca, std::function<void(bool)> alEnfocar)
        : QObject(padre), busca_(std::move(busca)), alEnfocar_(std::move(alEnfocar))
    {
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        const QEvent::Type t = evento->type();
        // The focus is only reported; the event still goes on to the field, because the test below
        // returns false for it.
        if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && alEnfocar_)
            alEnfocar_(t == QEvent::FocusIn);
        if (t != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_F2)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(objeto);
        auto* combo = qobject_cast<QComboBox*>(objeto);
        const QString texto = edit ? edit->text() : combo ? combo->currentText() : QString();
        // The result starts as the text itself, so a search that leaves it alone counts as no
        // choice and the field is not touched.
        QString resultado = texto;
        busca_(texto, resultado);
        // The key is consumed even without a choice, so the field does not handle F2 as well.
        if (resultado == texto)
            return true;
        resultado = resultado.trimmed();
        // An editable combo only changes its edit text. A fixed one has its current item renamed,
        // so the old text leaves the list, and one without a current item gets a new item.
        if (edit)
            edit->setText(resultado);
        else if (combo && combo->isEditable())
            combo->setEditText(resultado);
        else if (combo && combo->currentIndex() >= 0)
            combo->setItemText(combo->currentIndex(), resultado);
        else if (combo)
            combo->addItem(resultado);
        return true;
    }

private:
    TBusquedaTexto busca_;
    std::function<void(bool)> alEnfocar_;
};

} // namespace

void BuscaConF2(std::initializer_list<QWidget*> campos, TBusquedaTexto busca,
                std::function<void(bool)> alEnfocar)
{
    // The filter takes its parent from the first element, so an empty list has to leave before
    // that.
    if (campos.size() == 0)
        return;
    // One filter serves all the fields and belongs to the first, so the search on the others lasts
    // only as long as that one exists.
    auto* filtro = new BusquedaF2(*campos.begin(), std::move(busca), std::move(alEnfocar));
    for (QWidget* w : campos)
        if (w)
            w->installEventFilter(filtro);
}

// Searches a supplier for level 0 and a category of that level for 1 to 6. With any other level,
// or without a definition, the result is the text given, which BusquedaF2 takes as no change.
void BuscaClasificacion(int nivel, const QString& texto, QString& resultado)
{
    resultado = texto;
    if (nivel == 0) {
        SeleccionaProveedor(texto, resultado);
        return;
    }
    const QString definicion = QString::number(nivel);
    // The order of the tests matters: DMComun is checked before use, and the successful look-up
    // leaves DataDefCategorias on the row whose description is the title.
    if (nivel < 1 || nivel > 6 || !DMComun || !DMComun->LocalizaDefinicionCategoria(definicion))
        return;
    const QString titulo = DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
    SeleccionaCategoria(1, definicion, texto, titulo, resultado);
}

// The level is read at each key press, so F2 follows the radio chosen at that moment. The form is
// captured by reference and has to outlive the filter.
void ClasificacionConF2(TfrmRepBase& f)
{
    BuscaConF2({f.cmbClasificacionIni, f.cmbClasificacionFin},
               [&f](const QString& texto, QString& resultado) {
                   BuscaClasificacion(f.Clasificacion(), texto, resultado);
               });
}

// Limits the search for the final article to the classification in the end combo. Without
// classification combos the form keeps the search it had.
void ArticulosDeClasificacionConF2(TfrmRepBase& f)
{
    if (!f.cmbClasificacionFin)
        return;
    f.BuscaArticuloFin = [&f](const QString& texto, QString& resultado) {
        resultado = texto;
        // Level 3 gives the column a.cod_cate3, which is cut to cod_cate3 and compared with the
        // code in the end combo.
        const TClasificacion c = PiezasClasificacion(f.Clasificacion());
        if (!c.valida)
            return;
        // the search's own statement names the column without the alias
        const QString condicion =
            c.columna.mid(2) + "=" + data::Quote(TfrmRepBase::CodigoCombo(*f.cmbClasificacionFin));
        QString codigo, descripcion;
        // The field may hold code and description, so only its first word seeds the search.
        ObtienePalabra(texto, QStringLiteral(" "), 1, codigo);
        if (BuscaCatalogo(0, QString(), condicion, "Articulos " + condicion, QStringLiteral("articulos_maestro"),
                          codigo, descripcion))
            resultado = codigo + " " + descripcion;
    };
}

// Takes period and branches from the form. Both branch codes are read even when porSucursal is
// false, so both combos must exist; the remaining fields keep their defaults.
TFiltroApartados ApartadosDelPeriodo(const TfrmRepBase& f)
{
    TFiltroApartados filtro;
    filtro.desde = f.FFechaInicial;
    filtro.hasta = f.FFechaFinal;
    filtro.porSucursal = f.Bandera(QStringLiteral("sucursales"));
    filtro.sucursalIni = TfrmRepBase::CodigoCombo(*f.cmbSucursalIni);
    filtro.sucursalFin = TfrmRepBase::CodigoCombo(*f.cmbSucursalFin);
    return filtro;
}

// The article code of a row, with its attributes if that box is ticked. The bar code is added only
// under that profile and when one is found: code A1, separator "/" and bar code 750 give "A1/750".
QString CodigoConBarras(const TfrmRepBase& f, const report::DataSource& fila, const QString& campoLlave,
                        const QString& separador)
{
    QString codigo = f.Bandera(QStringLiteral("cbxDesglosarAtributos")) ? LlaveArticuloFila(fila, campoLlave)
                                                                        : fila.Value(campoLlave).toString();
    QString barras;
    if (DMComun && DMComun->EsPerfil034() && DMCorvanta &&
        DMCorvanta->CodigoBarrasArticulo(fila.Value(QStringLiteral("codigo_articulo")).toString(), barras))
        codigo += separador + barras;
    return codigo;
}

// Without the common data module the text is empty, not an unformatted number.
QString CantidadReporte(double valor)
{
    QString texto;
    if (DMComun)
        DMComun->FormateaCantidad(texto, valor);
    return texto;
}

// The arguments codigo, atributo1 and atributo2 are field names of the row, not values.
QString LlaveArticuloFila(const report::DataSource& fila, const QString& codigo,
                          const QString& atributo1, const QString& atributo2)
{
    QString llave;
    if (DMComun)
        DMComun->UneLlaveArticulo(fila.Value(codigo).toString(), fila.Value(atributo1).toString(),
                                  fila.Value(atributo2).toString(), llave);
    return llave;
}

// The component test goes first, so a component row that also has free units counts as Componente.
// TMatriz depends on this split, because only Normal rows carry sums.
TFilaVenta TipoFilaVenta(const report::DataSource& fila)
{
    if (fila.Value(QStringLiteral("es_un_componente")).toString() == QLatin1String("S"))
        return TFilaVenta::Componente;
    if (fila.Value(QStringLiteral("cuantos_gratis")).toDouble() != 0)
        return TFilaVenta::Gratis;
    return TFilaVenta::Normal;
}

// Indents the description of components by two blanks. cuando is an optional further WHEN clause,
// such as the one from CuandoGratis; it comes after the component test, so components win as in
// TipoFilaVenta. The text ends in a comma, so another column has to follow.
QString DescripcionVenta(data::Kind tipo, const QString& cuando)
{
    return "CASE WHEN es_un_componente= " + data::Quote("S") + " then " +
           data::dialect::Concat(tipo, {data::Quote("  "), "descripcion_larga"}) + " " + cuando +
           " ELSE descripcion_larga END descripcion_larga, ";
}

// The summed columns of a sale row. cantidad_componente is negated here but cantidad_articulo is
// not: a cantidad of -3 gives 3 for a component and -3 for an article, which TMatriz turns into 3.
// orden puts article rows (1) before the others (2). monedero is inserted as a column of its own,
// so when not empty it has to end in a comma; the result ends in one too.
QString SumasVenta(data::Kind tipo, const TTerminosImpuesto& t, const QString& monedero)
{
    // MariaDB refuses a blank between SUM and its parenthesis
    return "CASE WHEN es_un_componente= " + data::Quote("S") +
           " then SUM((cantidad*-1)) ELSE 0 END cantidad_componente, CASE WHEN es_un_componente= " +
           data::Quote("N") + " then SUM(cantidad) ELSE 0 END cantidad_articulo, CASE WHEN es_un_componente= " +
           data::Quote("N") + " then 1 ELSE 2 END orden, " + data::dialect::Aggregate(tipo, "SUM") +
           "total_neto + valor_descuentos + " + t.total + ") total_con_impuesto, " +
           "round(SUM(total_neto),2 ) as total_sin_descuento, "
           "round(SUM(valor_descuentos + importe_descuento_monedero),2) as descuentos, " +
           monedero + "round(SUM(total_neto - " + t.neto + " ),2) as total_neto_sin_impuestos, ";
}

// A bare WHEN clause without CASE or ELSE, made to be passed as cuando to DescripcionVenta.
QString CuandoGratis(data::Kind tipo)
{
    return "WHEN cuantos_gratis <> 0  then " +
           data::dialect::Concat(tipo, {data::Quote("  GRATIS  "), "descripcion_larga"});
}

// The two texts differ only in the blank before the parenthesis, for the reason given in
// SumasVenta.
QString SumaGratis(data::Kind tipo)
{
    return data::dialect::Pick(tipo, " sum (cuantos_gratis) cuantos_gratis ", " sum(cuantos_gratis) cuantos_gratis ");
}

// Without fields the list is empty, and two empty lists are equal, so ungrouped rows all belong to
// one group.
QStringList ValoresGrupo(const data::DataSet& filas, const QStringList& campos)
{
    QStringList valores;
    for (const QString& c : campos)
        valores << filas.FieldByName(c).AsString();
    return valores;
}

// Leaves only the rows of one group visible. The lists are captured by value because the predicate
// stays in the data set after this returns.
void FiltraGrupo(data::DataSet& copia, const QStringList& campos, const QStringList& valores)
{
    copia.SetFilterPredicate([campos, valores](const data::DataSet& fila) {
        return ValoresGrupo(fila, campos) == valores;
    });
    // Without group fields the filter stays off.
    copia.SetFiltered(!campos.isEmpty());
}

// Prepares one print flag, one attribute flag and one sum slot per row, all indexed by row
// position. Each row is compared only with the one before it, so rows of the same article, branch
// and group have to be adjacent.
TMatriz::TMatriz(data::DataSet& filas, QString campoLlave, bool porSucursal, QStringList grupo)
    : filas_(filas), llave_(std::move(campoLlave)), porSucursal_(porSucursal), grupo_(std::move(grupo))
{
    // Working on a copy leaves the cursor of the report's own rows where it was.
    copia_.CopyFrom(filas);
    QString ultimo, ultimaSucursal;
    QStringList ultimoGrupo;
    int inicio = -1;
    for (copia_.First(); !copia_.Eof(); copia_.Next()) {
        const QString articulo = copia_.FieldByName(llave_).AsString();
        const QString sucursal = porSucursal_ ? copia_.FieldByName(QStringLiteral("sucursal")).AsString() : QString();
        const QStringList enGrupo = ValoresGrupo(copia_, grupo_);
        const bool atributo = !copia_.FieldByName(QStringLiteral("cod_atributo1")).AsString().trimmed().isEmpty() ||
                              !copia_.FieldByName(QStringLiteral("cod_atributo2")).AsString().trimmed().isEmpty();
        const bool mismo = articulo == ultimo && sucursal == ultimaSucursal && enGrupo == ultimoGrupo;
        // Rows without attributes print; of a run with attributes only the first does. For A red,
        // A blue, A without attributes and B, the flags are true, false, true, true, and the
        // amounts of A blue go to A red.
        const bool imprime = !atributo || !mismo;
        imprime_.push_back(imprime);
        conAtributo_.push_back(atributo);
        // Rows that do not print get a slot too, which keeps the three lists parallel.
        sumas_.emplace_back();
        // the sums of the rows that follow with that key go to the row that prints
        if (!mismo || inicio < 0)
            inicio = int(sumas_.size()) - 1;
        else if (imprime)
            inicio = int(sumas_.size()) - 1;
        ultimo = articulo;
        ultimaSucursal = sucursal;
        ultimoGrupo = enGrupo;
        // Component and free rows keep their flags but add nothing, in line with Sumas, which
        // returns null for them. This comes after the key was stored, so they still count as the
        // previous row.
        if (copia_.FieldByName(QStringLiteral("es_un_componente")).AsString() != QLatin1String("N") ||
            copia_.FieldByName(QStringLiteral("cuantos_gratis")).AsFloat() != 0)
            continue;
        TSumas& s = sumas_[size_t(inicio)];
        const double conImpuesto = copia_.FieldByName(QStringLiteral("total_con_impuesto")).AsFloat();
        const double descuentos = copia_.FieldByName(QStringLiteral("descuentos")).AsFloat();
        // Sold quantities arrive negative: -3 and -2 add up to 5 units.
        s.unidades -= copia_.FieldByName(QStringLiteral("cantidad_articulo")).AsFloat();
        s.conImpuesto += conImpuesto;
        // the column's own gross, so that the rows add up to its total
        s.bruto += conImpuesto - descuentos;
        s.descuentos += descuentos;
        s.neto += copia_.FieldByName(QStringLiteral("total_neto_sin_impuestos")).AsFloat();
        s.monedero += copia_.FieldByName(QStringLiteral("importe_descuento_monedero")).AsFloat();
    }
}

// The sums for a row, or null when the row has to show its own values: component, free, not
// printed or outside the copy. fila has to be the current row of filas_, because the position is
// taken from there.
const TMatriz::TSumas* TMatriz::Sumas(const report::DataSource& fila) const
{
    if (TipoFilaVenta(fila) != TFilaVenta::Normal)
        return nullptr;
    // RecNo counts from 1 and the lists from 0.
    const int i = filas_.RecNo() - 1;
    if (i < 0 || size_t(i) >= imprime_.size() || !imprime_[size_t(i)])
        return nullptr;
    return &sumas_[size_t(i)];
}

// False tells the band to skip the row. For the printing row of an article with attributes, matriz
// receives the text of the table; for others it stays as passed.
bool TMatriz::Imprime(QStringList& matriz)
{
    const int i = filas_.RecNo() - 1;
    // A position outside the prepared rows prints normally, without a matrix.
    if (i < 0 || size_t(i) >= imprime_.size())
        return true;
    if (!imprime_[size_t(i)])
        return false;
    if (conAtributo_[size_t(i)]) {
        const QString articulo = filas_.FieldByName(llave_).AsString();
        // The group fields are not among the arguments of ReporteMatricial, so the copy is
        // narrowed to the current group before the call and opened again afterwards.
        FiltraGrupo(copia_, grupo_, ValoresGrupo(filas_, grupo_));
        ReporteMatricial(true, porSucursal_, porSucursal_ ? filas_.FieldByName(QStringLiteral("sucursal")).AsString()
                                                          : QString(),
                         articulo, filas_.FieldByName(QStringLiteral("cod_atributo1")).AsString(),
                         filas_.FieldByName(QStringLiteral("cod_atributo2")).AsString(), llave_,
                         QStringLiteral("cantidad_articulo"), matriz, copia_);
        copia_.SetFiltered(false);
    }
    return true;
}

// The summed value where there is one, otherwise the row's own, with the same sign change and the
// same gross: 120 with tax less 20 of discounts gives 100 either way. Fields not listed are read
// straight from the row.
double TMatriz::Valor(const report::DataSource& fila, const QString& campo) const
{
    const TSumas* s = Sumas(fila);
    const double conImpuesto = fila.Value(QStringLiteral("total_con_impuesto")).toDouble();
    const double descuentos = fila.Value(QStringLiteral("descuentos")).toDouble();
    if (campo == QLatin1String("unidades"))
        return s ? s->unidades : -fila.Value(QStringLiteral("cantidad_articulo")).toDouble();
    if (campo == QLatin1String("total_con_impuesto"))
        return s ? s->conImpuesto : conImpuesto;
    if (campo == QLatin1String("bruto"))
        return s ? s->bruto : conImpuesto - descuentos;
    if (campo == QLatin1String("descuentos"))
        return s ? s->descuentos : descuentos;
    if (campo == QLatin1String("total_neto_sin_impuestos"))
        return s ? s->neto : fila.Value(campo).toDouble();
    if (campo == QLatin1String("importe_descuento_monedero"))
        return s ? s->monedero : fila.Value(campo).toDouble();
    return fila.Value(campo).toDouble();
}

// Hooks the matrix into a finished layout, so the expressions and the detail handler have to be
// set before this call. The lambdas share ownership of m, but the data set m refers to must
// outlive the report run.
void AplicaMatriz(report::Report& r, const std::shared_ptr<TMatriz>& m, double left, double ancho, double alto)
{
    // These names have to match the ones Valor knows; another name would only give the row's plain
    // value.
    static const QStringList sumadas = {"unidades", "total_con_impuesto", "bruto", "descuentos",
                                        "total_neto_sin_impuestos", "importe_descuento_monedero"};
    for (const auto& banda : r.Bands())
        for (report::Item& i : banda->items)
            if (sumadas.contains(i.field) && i.expression) {
                // The choice is made per row: a row with sums shows them, and the rest go through
                // the expression the item had before.
                i.expression = [m, campo = i.field, antes = i.expression](const report::DataSource& d) {
                    return m->Sumas(d) ? QVariant(m->Valor(d, campo)) : antes(d);
                };
            }
    // The layout must contain a band with this name, since it is used without a test.
    report::Band* detalle = r.FindBand(QStringLiteral("qrdetail"));
    report::Item memo;
    memo.name = QStringLiteral("QRMemMatriz");
    memo.kind = report::ItemKind::Memo;
    memo.left = left;
    memo.top = 16;
    memo.width = ancho;
    memo.height = 12;
    memo.font.family = QStringLiteral("Courier New");
    memo.font.pointSize = 8;
    detalle->Add(memo);
    // The earlier handler is kept and runs first, so the print flag and height set below have the
    // last word.
    const auto antes = detalle->beforePrint;
    detalle->beforePrint = [m, antes, alto](report::PrintContext& c) {
        if (antes)
            antes(c);
        QStringList matriz;
        const bool imprime = m->Imprime(matriz);
        if (!imprime) {
            c.SetPrintBand(false);
            return;
        }
        if (report::Item* i = c.Item(QStringLiteral("QRMemMatriz")))
            i->text = matriz.join(QLatin1Char('\n'));
        // The band grows to 52 only for a row with a matrix. The height is set for the other rows
        // too, or they would keep the tall one.
        c.SetHeight(matriz.isEmpty() ? alto : 52);
    };
}

// Ticking one box unticks the other, but both may be off. The untick signals false, which does
// nothing, so the two handlers do not call each other in circles.
void AtributosExcluyentes(QCheckBox& lineas, QCheckBox& matriz)
{
    QObject::connect(&lineas, &QCheckBox::toggled, &matriz, [&matriz](bool marcada) {
        if (marcada)
            matriz.setChecked(false);
    });
    QObject::connect(&matriz, &QCheckBox::toggled, &lineas, [&lineas](bool marcada) {
        if (marcada)
            lineas.setChecked(false);
    });
}

// One term is the sum of both taxes and the other a literal 0, swapped by the flag, so SumasVenta
// applies the tax in just one of its two totals. The 0 is text so that the SQL around it stays
// complete.
TTerminosImpuesto TerminosImpuesto(bool preciosConImpuesto)
{
    const QString impuestos = QStringLiteral(" (valor_iva + valor_ieps) ");
    const QString cero = QStringLiteral(" 0 ");
    return preciosConImpuesto ? TTerminosImpuesto{cero, impuestos}
                              : TTerminosImpuesto{impuestos, cero};
}

TTerminosImpuesto TerminosImpuesto()
{
    return TerminosImpuesto(PreciosIncluyenImpuesto());
}

// The SQL pieces for joining a classification, written for a statement that uses the alias a for
// the articles; p is the alias added here. Any level outside 0 to 6, including the -1 of an
// unchecked group, leaves valida false.
TClasificacion PiezasClasificacion(int nivel)
{
    TClasificacion c;
    if (nivel == 0) {
        c.valida = true;
        c.columna = QStringLiteral("a.cod_provedor");
        c.columnas = QStringLiteral(" a.cod_provedor clave_categoria ,p.nombre ");
        c.tabla = QStringLiteral(", provedores_maestro p ");
        c.une = QStringLiteral(" AND a.cod_provedor = p.cod_provedor ");
        c.agrupa = QStringLiteral(" a.cod_provedor, p.nombre ");
    } else if (nivel >= 1 && nivel <= 6) {
        // Level 3 reads a.cod_cate3. The join also fixes cod_definicion to 3, because
        // categorias_maestro holds the categories of all levels. Both cases name the key
        // clave_categoria, but only this one adds cod_definicion to the columns.
        const QString n = QString::number(nivel);
        c.valida = true;
        c.columna = "a.cod_cate" + n;
        c.columnas = " a.cod_cate" + n + " clave_categoria ,p.cod_definicion,p.descripcion ";
        c.tabla = QStringLiteral(", categorias_maestro p ");
        c.une = " AND p.cod_definicion = " + data::Quote(n) + " AND a.cod_cate" + n +
                " = p.cod_categoria ";
        c.agrupa = " a.cod_cate" + n + ",p.cod_definicion,p.descripcion ";
    }
    return c;
}

// Both ends are included. An invalid classification adds no condition, so the statement then runs
// over all articles.
QString RangoClasificacion(const TClasificacion& c, const QString& ini, const QString& fin)
{
    if (!c.valida)
        return {};
    return " AND " + c.columna + " >= " + data::Quote(ini) + " AND " + c.columna + " <= " +
           data::Quote(fin);
}

QString RangoClasificacion(const TClasificacion& c, const TfrmRepBase& f)
{
    return RangoClasificacion(c, TfrmRepBase::CodigoCombo(*f.cmbClasificacionIni),
                              TfrmRepBase::CodigoCombo(*f.cmbClasificacionFin));
}

QString TextoClasificacion(const TfrmRepBase& f, const QString& titulo)
{
    return titulo + ": " +
           (f.cbxTodoClasificacion->isChecked()
                ? QStringLiteral("Todos")
                : TfrmRepBase::CodigoCombo(*f.cmbClasificacionIni) + " al " +
                      TfrmRepBase::CodigoCombo(*f.cmbClasificacionFin));
}

// Limits days and times separately, so the hours apply to each day of the range and not to one
// continuous stretch. From day 1 at 10:00 to day 3 at 12:00 it takes 10:00 to 13:00 on each of the
// three days. finMostrado, if given, receives the extended end for display.
QString CondicionHoras(data::Kind tipo, const QString& campo, const QDateTime& inicio,
                       const QDateTime& fin, QDateTime* finMostrado)
{
    // one hour past the end time, never past the day: the daily window of
    // an end from 23:00 on closes at 23:59:59 of the same day
    const int segundos = fin.time().msecsSinceStartOfDay() / 1000 + 3600;
    // 17:30 is 63000 seconds and becomes 66600, or 18:30. 23:59:58 would reach 89998 and is
    // capped; without the cap the time would wrap past midnight and fall before the start.
    const QTime hora = segundos >= 86400 ? QTime(23, 59, 59) : QTime(0, 0).addSecs(segundos);
    const QDateTime tope(fin.date(), hora);
    if (finMostrado)
        *finMostrado = tope;
    // Both sides are day keys of eight digits, year first, so comparing them as text follows the
    // calendar.
    const QString dia = data::dialect::Pick(tipo, "convert (char (8)," + campo + ",112)",
                                            data::dialect::DayKeyOfColumn(tipo, campo));
    const QString horaDia = data::dialect::TimeTextOfColumn(tipo, campo);
    return " AND " + dia + " >=" + data::Quote(inicio.toString("yyyyMMdd")) + " AND " + dia +
           " <=" + data::Quote(tope.toString("yyyyMMdd")) + " AND " + horaDia + " >=" +
           data::Quote(inicio.toString("HH:mm:ss")) + " AND " + horaDia + " <=" +
           data::Quote(tope.toString("HH:mm:ss"));
}

// Adds up the layaway payments of a period, leaving out status G. campoFecha and condicion go in
// as they are, so condicion has to start with its own AND.
QString SentenciaApartados(data::Kind tipo, const TFiltroApartados& f)
{
    QString sql = data::dialect::DatePrefix(tipo) +
                  "SELECT sum(ap.importe_pago) importe_pago FROM apartados_maestro am, "
                  "apartados_pagos ap WHERE am.num_apartado = ap.num_apartado and (am.estatus <>" +
                  data::Quote("G") + ") AND " + f.campoFecha + " >= " + data::Quote(f.desde) +
                  " AND " + f.campoFecha + " <= " + data::Quote(f.hasta) + f.condicion;
    // The branch is that of the payment, not that of the layaway.
    if (f.porSucursal)
        sql += " AND ap.sucursal >= " + data::Quote(f.sucursalIni) + " AND ap.sucursal <= " +
               data::Quote(f.sucursalFin);
    // a layaway counts once however many of its lines match
    if (f.porArticulo)
        sql += " AND EXISTS (SELECT * FROM apartados_articulos aa WHERE aa.num_apartado = "
               "am.num_apartado AND aa.cod_articulo >= " + data::Quote(f.articuloIni) +
               " AND aa.cod_articulo <= " + data::Quote(f.articuloFin) + ")";
    return sql;
}

// A failed query, one without rows and a missing data module all give 0, so the caller cannot tell
// them from a period without payments. It uses the shared temporary query and closes it.
double AnticipoApartados(const TFiltroApartados& f)
{
    if (!DMComun || !DMReporte)
        return 0;
    data::Query& q = *DMReporte->qryTemp;
    QString error;
    double total = 0;
    if (DMComun->AbreConsulta(false, true, q, SentenciaApartados(TipoBase(), f), error) &&
        !q.IsEmpty())
        total = q.FieldByName("importe_pago").AsFloat();
    q.Close();
    return total;
}

bool Perfil002()
{
    return DMComun && DMComun->EsPerfil002();
}

// Has the form of a report's bandera hook: it returns whether it knows the name and puts the
// answer in si. False makes TfrmRepBase::Bandera go on to its built-in names.
bool BanderaPerfil002(const TfrmRepBase&, const QString& nombre, bool& si)
{
    if (nombre != QLatin1String("perfil002"))
        return false;
    si = Perfil002();
    return true;
}

} // namespace reportes
