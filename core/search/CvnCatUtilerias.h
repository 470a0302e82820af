#pragma once
// Small routines of the catalogue forms, purchasing screens, report filters
// and exchange screens: combo and range fillers, typed codes through the
// search dialogs, value checks, the audit text of changed fields, the test
// of another branch's connection and an article's quantities as a text
// matrix by its two attributes. Those that query use DMCorvanta->qryTemp or
// the query the caller gives, through DMComun->AbreConsulta (errors shown
// and logged), and close it afterwards.
#include <QDate>
#include <QGroupBox>
#include <QString>
#include <QStringList>

#include "platform/sys/ParaPruebas.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QStatusBar;
class QTableView;

namespace data {
class DataSet;
class Field;
class Query;
enum class Kind;
} // namespace data

// A piece of SQL that can only be written in the code: a literal, checked
// when compiling. Table-name prefixes and similar fragments that these
// routines put into statements never come from typed text.
class TSQLFijo {
public:
    consteval TSQLFijo(const char* texto) : texto_(texto) {}
    QString Texto() const { return QString::fromLatin1(texto_); }

private:
    const char* texto_;
};

// A titled group of radio buttons, one per item, with the selected item's
// index (-1 when none).
class TGrupoRadio : public QGroupBox {
    Q_OBJECT
public:
    explicit TGrupoRadio(QWidget* parent = nullptr);

    CVN_PARA_PRUEBAS QStringList Items() const;
    void FijaItems(const QStringList& items);   // none selected afterwards
    void AgregaItem(const QString& item);
    void LimpiaItems();
    int ItemIndex() const;
    void FijaItemIndex(int indice);
    QString ItemSeleccionado() const;           // "" when none
    // The items in that many columns, filled top to bottom (default one).
    void FijaColumnas(int columnas);

signals:
    void Click(int indice);

private:
    void AcomodaItems();
    QButtonGroup* grupo_;
    int columnas_ = 1;
};

// --- combos and ranges --------------------------------------------------------
// Items of a query's rows: every column as text padded with blanks to its
// width and cut to it, then one blank. Width: declared size + 1 for text,
// the value's length + 2 for integers, the value's own length otherwise.
QString TextoRenglonCombo(const data::DataSet& datos);
// The list of a keyword ("CATEG1", "PAG", "CLI"...). parametro enters the
// statements that take one through the quoting helper. With agregaBlanco
// (and rows) a first item "    TODAS" (PAG), "    NINGUNO" (PAGT) or " ".
void LlenaCombo(data::Query& consulta, QComboBox& combo, const QString& palabra,
                const QString& parametro, bool agregaBlanco);
// The statement of a keyword ("" for an unknown one), for the given kind.
QString SentenciaComboPalabra(const QString& palabra, const QString& parametro, data::Kind tipo);
void LlenaCombosSucursales(data::Query& consulta, QComboBox& desde, QComboBox& hasta);
void LlenaCombosUsuarios(data::Query& consulta, QComboBox& desde, QComboBox& hasta);
void LlenaOpcionesRango(TGrupoRadio& opciones);
void LlenaCombosRango(QCheckBox& todos, TGrupoRadio& opciones, QComboBox& desde,
                      QComboBox& hasta);
void PrimerUltimoArticulo(QLineEdit& desde, QLineEdit& hasta);
void PrimerUltimoProveedor(QLineEdit& desde, QLineEdit& hasta);
void PrimeraUltimaCategoria(int definicion, QLineEdit& desde, QLineEdit& hasta);
// The lowest and highest row of a catalogue by `orden` into the edits: the
// key column, three blanks and the description column (none when empty);
// an edit is emptied when the table has no row. Names come from code.
void PrimerUltimoCatalogo(TSQLFijo tabla, TSQLFijo llave, TSQLFijo descripcion, TSQLFijo orden,
                          QLineEdit& desde, QLineEdit& hasta);
// tipoFecha: 0 order date, 1 capture date, 2 both.
void RangoPedidos(int tipoFecha, bool porId, QLineEdit& desde, const QDate& fechaDesde,
                  const QDate& fechaHasta, QLineEdit& hasta);
// The " WHERE ... " of RangoPedidos (dates up to the first instant of the
// day after fechaHasta).
QString CondicionRangoPedidos(int tipoFecha, const QDate& fechaDesde, const QDate& fechaHasta);
void LlenaComboCampos(const data::DataSet& datos, QComboBox& combo);
// The code in an editable list of codes, as its entries show it (the code
// padded with blanks past `largo` characters, then its name) or as typed:
// the first `largo` characters when a blank follows them, else the whole
// text, trimmed. A typed code longer than `largo` is read whole, never cut
// into another entry's code, so that its reader refuses it as no entry.
QString CodigoDeCombo(const QComboBox& combo, int largo);
// The characters a text column holds, as the database declares it (read
// once per table); 0 when the column is no text or cannot be read.
int AnchoColumna(TSQLFijo tabla, const QString& columna);
int IndiceComboCampo(QComboBox& combo, const data::Field& campo);

// --- typed codes through the search dialogs ----------------------------------
// Each starts at the first word of texto; on Cancel resultado = texto.
void SeleccionaArticulo(const QString& texto, QString& resultado);
void SeleccionaCliente(const QString& texto, QString& resultado);
void SeleccionaProveedor(const QString& texto, QString& resultado);
void SeleccionaCategoria(int columnaInicial, const QString& definicion, const QString& texto,
                         const QString& titulo, QString& resultado);
void SeleccionaPedido(int tipoFecha, bool porId, const QString& texto, const QDate& fechaDesde,
                      const QDate& fechaHasta, QString& resultado);

// --- values and texts -----------------------------------------------------------
// The n-th word up to a separator (see the routine); n = 0 leaves pieza.
void ObtienePalabra(QString texto, const QString& separador, int n, QString& pieza);
void ConectorWhere(const QString& sentencia, QString& conector);
// prefijo + this till's number.
void NombreTablaTemporal(TSQLFijo prefijo, QString& nombre);
void QuitaUltimoCaracter(const QString& texto, QString& resultado);
// Third panel of the bar (its third QLabel added with addWidget /
// addPermanentWidget); a bar without panels shows the text as its message.
void MuestraAyudaConsulta(QStatusBar& barra, bool muestra);
bool PorcentajeValido(double valor);
bool EsImporteValido(const QString& texto);
// A date for a date picker: the date itself, 30/12/1899 (the empty date of
// the stored rows) when it is none.
QDate FechaValida(const QDate& fecha);
QDate PrimerDiaMes(const QDate& fecha);
// True when the grid (on a data::DataSetModel) has a selected row; the
// dataset is left on its first row.
bool HayRenglonesSeleccionados(QTableView& grid);
void NombreSucursal(const QString& sucursal, QString& nombre);
void DescripcionImpuesto(const QString& codigo, QString& descripcion);
quint8 ColumnasImpresoraFacturas();
// "campo: valor " for every field whose value differs from its old value.
void CamposModificados(const data::DataSet& datos, QString& texto);
void FechaMesAbreviado(const QString& sufijoHora, const QString& separador, const QDate& fecha,
                       QString& texto);
void DescribeRango(const QCheckBox& todos, const TGrupoRadio& opciones, const QComboBox& desde,
                   const QComboBox& hasta, QString& texto);
// Opens DMComun->ADOConectOtraSucursal on the branch's database and closes
// it again: "Conexión correcta" or the connection's error. The branch's
// connection text stays inside this call (gCadenaConexion is not touched).
bool PruebaConexionSucursal(const QString& servidor, const QString& baseDatos,
                            const QString& proveedor, const QString& usuario,
                            const QString& clave, QString& mensaje);

// Appends to lineas the quantities of one article held in datos (rows of an
// article kept together, located by campoLlave [+ ";sucursal"]) as a text
// matrix: rows by one attribute, columns by the other.
void ReporteMatricial(bool niega, bool porSucursal, const QString& sucursal,
                      const QString& articulo, const QString& renglonAtributo1,
                      const QString& columnaAtributo2, const QString& campoLlave,
                      const QString& campoCantidad, QStringList& lineas, data::DataSet& datos);
