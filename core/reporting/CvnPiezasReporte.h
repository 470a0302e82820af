#pragma once
// Pieces the sales reports share: quantities and article keys as they
// print, the tax terms of a line by whether prices include tax, the
// classification of articles (supplier or category level 1 to 6), the hour
// window of sales by hour and the layaway advances of a period.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/data/DataSet.h"

#include "platform/data/Connection.h"

class QCheckBox;
class QWidget;
class TfrmRepBase;

namespace report {
class DataSource;
class Report;
}

namespace reportes {

// The article key of a row (joined with its attributes when "Desglosar
// atributos" is ticked) and, under profile 034, separador + the article's
// barcode when it has one.
QString CodigoConBarras(const TfrmRepBase& f, const report::DataSource& fila, const QString& campoLlave,
                        const QString& separador);

// A quantity as the reports print it (TDMComun::FormateaCantidad).
QString CantidadReporte(double valor);

// The article key of a row joined with its two attributes
// (TDMComun::UneLlaveArticulo), from the row's fields of those names.
QString LlaveArticuloFila(const report::DataSource& fila, const QString& codigo,
                          const QString& atributo1 = QStringLiteral("cod_atributo1"),
                          const QString& atributo2 = QStringLiteral("cod_atributo2"));

// What a line's total with taxes adds (`total`) and what its net without
// taxes takes away (`neto`): with prices that include tax the total adds
// " 0 " and the net takes " (valor_iva + valor_ieps) "; without, the other
// way round. A sum of nets adds the lines as the till stored them (taxes
// unrounded) and rounds once: rounding each line first drifts by the same
// fraction of a cent on every line of one price.
struct TTerminosImpuesto {
    QString total;
    QString neto;
};
TTerminosImpuesto TerminosImpuesto();
TTerminosImpuesto TerminosImpuesto(bool preciosConImpuesto);

// A result row of the article statements: a plain line, a kit component
// or the free items of a line.
enum class TFilaVenta { Normal, Componente, Gratis };
TFilaVenta TipoFilaVenta(const report::DataSource& fila);

// The parts the article statements share (each ends with ", "):
// the description, kit components indented by two blanks, `cuando` a
// further WHEN of the CASE (the free rows' "  GRATIS  ");
QString DescripcionVenta(data::Kind tipo, const QString& cuando);
// the component and article quantities, the order of the kit's rows and
// the sums with taxes, gross, discounts (wallet discount included), the
// wallet column `monedero` and the net.
QString SumasVenta(data::Kind tipo, const TTerminosImpuesto& t, const QString& monedero);
// The free-item part: the WHEN of the description and the sum of the
// free units, on both kinds of database.
QString CuandoGratis(data::Kind tipo);
QString SumaGratis(data::Kind tipo);

// "Desglosar atributos" and "Desglosar atributos matricial": ticking one
// unticks the other.
void AtributosExcluyentes(QCheckBox& lineas, QCheckBox& matriz);

// Matrix mode of the article reports ("Desglosar atributos matricial"):
// an article's rows (of one branch when broken down) print once, on the
// first of them, with the sums of its plain rows and its units by
// attribute as a text matrix (ReporteMatricial, on a copy of the rows).
// Built on the report's query before the report runs; the query's current
// row is the row being printed. grupo: the fields of the report's groups
// above the article (classification, day or month), so that an article
// prints, sums and gets its matrix once per group.
class TMatriz {
public:
    struct TSumas {
        double unidades = 0, conImpuesto = 0, bruto = 0, descuentos = 0, neto = 0, monedero = 0;
    };
    TMatriz(data::DataSet& filas, QString campoLlave, bool porSucursal, QStringList grupo = {});
    // Whether the current row prints; when it does and has an attribute,
    // matriz gets its quantities.
    bool Imprime(QStringList& matriz);
    // A row's value of a summed column ("unidades", "total_con_impuesto",
    // "bruto", "descuentos", "total_neto_sin_impuestos",
    // "importe_descuento_monedero"): for the printed
    // plain row of an article its article's sums, else the row's own.
    double Valor(const report::DataSource& fila, const QString& campo) const;
    // The article's sums when the current row is a printed plain row.
    const TSumas* Sumas(const report::DataSource& fila) const;

private:
    data::DataSet& filas_;
    data::DataSet copia_;
    QString llave_;
    bool porSucursal_;
    QStringList grupo_;
    std::vector<bool> imprime_;
    std::vector<bool> conAtributo_;
    std::vector<TSumas> sumas_;
};
// The values of campos in the current row of filas.
QStringList ValoresGrupo(const data::DataSet& filas, const QStringList& campos);
// Narrows copia to the rows whose campos hold valores (an article's matrix
// of one group); no campos: every row. SetFiltered(false) ends it.
void FiltraGrupo(data::DataSet& copia, const QStringList& campos, const QStringList& valores);
// Puts matrix mode onto a built layout: the memo under the description
// (fixed pitch), the rows that do not print hidden, band height 52 for a
// row with attributes (else `alto`), and every item of the summed columns
// (by field) reading TMatriz::Valor.
void AplicaMatriz(report::Report& r, const std::shared_ptr<TMatriz>& m, double left, double ancho,
                  double alto);

// The classification pieces of level n (0 the supplier, 1 to 6 a category
// level); valida is false for any other n, and the pieces are then empty.
struct TClasificacion {
    bool valida = false;
    QString columna;    // a.cod_provedor / a.cod_caten
    QString columnas;   // "<columna> clave_categoria ,p.nombre " ...
    QString tabla;      // ", provedores_maestro p " / ", categorias_maestro p "
    QString une;        // the join of p with a
    QString agrupa;     // the grouping columns
};
TClasificacion PiezasClasificacion(int nivel);
// " AND <columna> >= ini AND <columna> <= fin" (values quoted).
QString RangoClasificacion(const TClasificacion& c, const QString& ini, const QString& fin);
// The same over the page's classification range (cmbClasificacionIni/Fin).
QString RangoClasificacion(const TClasificacion& c, const TfrmRepBase& f);
// The page's classification range after its caption, as the headings word
// it: "<titulo>: Todos" or "<titulo>: ini al fin".
QString TextoClasificacion(const TfrmRepBase& f, const QString& titulo);

// F2 in each of the fields (line edits or combo boxes) gives its text to
// busca (the Selecciona... helpers: they start at its first word and hand
// the text back on Cancel) and shows what comes back; a combo without an
// edit has its current item replaced. alEnfocar(true) runs when a field
// takes the focus and alEnfocar(false) when it leaves (the F2 hint).
using TBusquedaTexto = std::function<void(const QString& texto, QString& resultado)>;
void BuscaConF2(std::initializer_list<QWidget*> campos, TBusquedaTexto busca,
                std::function<void(bool)> alEnfocar = {});
// The search of a classification from texto: 0 the suppliers ("Proveedores"),
// 1 to 6 the categories of that level titled with its description (listed
// from the code, column 1); resultado is code + " " + name, or texto when
// nothing is chosen or the level has no definition.
void BuscaClasificacion(int nivel, const QString& texto, QString& resultado);
// F2 in the window's two classification combos: the search of the
// classification chosen (TfrmRepBase::Clasificacion).
void ClasificacionConF2(TfrmRepBase& f);
// F2 in the window's final article edit: the articles of the final
// classification only (the search titled "Articulos " + that condition);
// the edit gets code + " " + description.
void ArticulosDeClasificacionConF2(TfrmRepBase& f);

// The hour window over the days from inicio's date to fin's date, the time
// of day from inicio's time to fin's time plus one hour; an end past
// midnight stays on the final date at 23:59:59. finMostrado gets the end
// as shown (the final date and the bound's time).
QString CondicionHoras(data::Kind tipo, const QString& campo, const QDateTime& inicio,
                       const QDateTime& fin, QDateTime* finMostrado = nullptr);

// The layaway payments of not delivered layaways ('G') of a period, each
// payment once: campoFecha is the payments' date column (ap.fecha_hora_corte
// ...), the branches compared on the payment's branch, the articles as
// "has a line in the range". 0 when the statement fails (logged).
struct TFiltroApartados {
    QString campoFecha = QStringLiteral("ap.fecha_hora_corte");
    QDateTime desde, hasta;
    bool porSucursal = false;
    QString sucursalIni, sucursalFin;
    bool porArticulo = false;
    QString articuloIni, articuloFin;
    // Added to the period (the hour window of a report by hour).
    QString condicion;
};
QString SentenciaApartados(data::Kind tipo, const TFiltroApartados& f);
// The window's period (FFechaInicial to FFechaFinal) and, when its branch
// "Todos" is unticked, its branch range.
TFiltroApartados ApartadosDelPeriodo(const TfrmRepBase& f);
double AnticipoApartados(const TFiltroApartados& f);

// Whether this installation runs under profile 002, and the report tables'
// flag "perfil002" (the wallet columns) that answers it.
bool Perfil002();
bool BanderaPerfil002(const TfrmRepBase& f, const QString& nombre, bool& si);

} // namespace reportes
