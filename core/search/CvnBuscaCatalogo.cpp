/*
 * Searches one table named by the caller in a modal window and returns a code and a description
 * from the chosen row. BuscaCatalogo sets the table, mode and filters and calls FormShow, which
 * first opens a statement just to learn the columns and then the first list. Later searches, typed
 * or scanned, rebuild the statement through BuscaDatos. Column positions are shared state: the
 * mode, the search column and the key column all index the fields in select order. On closing,
 * accept writes the key into the search box, from where LeeResultado takes it for most tables.
 */
#include "core/search/CvnBuscaCatalogo.h"

#include <QApplication>
#include <QGuiApplication>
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
#include <algorithm>

#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Titulos.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmBuscaCatalogo* FrmBuscaCatalogo = nullptr;

namespace {

const QString kColumnasUsuarios = QStringLiteral(
    "clave_usuario,nombre,fecha_expira,estatus,grupo,porcentaje_comision,cuenta_faltante,"
    "cuenta_sobrante");
// The order matters: counted from 0, loc_fisica1 is column 18 and loc_fisica2 is 19, the two modes
// ColumnaClave and accept treat apart. Inserting a column before them would shift the key that is
// returned.
const QString kColumnasExistencias = QStringLiteral(
    "ae.cod_barras,ae.cod_atributo1,ae.cod_atributo2,ae.sucursal,ae.cod_articulo,"
    "am.descripcion_larga,ae.existencia, ae.piezas_por_empaque, ae.precio_venta,"
    "ae.costo_ultima_entrada, ae.costo_promedio,ae.costo_reposicion,ae.fecha_ultima_entrada,"
    "ae.fecha_ultima_salida,ae.reorden,ae.maximo,ae.cod_promocion,ae.cod_promocion_fija,"
    "ae.loc_fisica1,ae.loc_fisica2");
// Already contains its where, so further conditions are appended with " and ". The same goes for
// kDesdeGenericos and kEventos.
const QString kDesdeExistencias =
    QStringLiteral(" from articulos_existencias ae, articulos_maestro am "
                   " where am.cod_articulo=ae.cod_articulo");
const QString kColumnasGenericos = QStringLiteral(
    " sa.codigo_sustancia,sa.nombre_sustancia,ag.cantidad,ag.unidades,ag.cod_articulo,"
    "am.descripcion_larga,ae.precio_venta");
const QString kDesdeGenericos = QStringLiteral(
    " from sustancias_activas sa, articulos_genericos ag, articulos_maestro am, "
    "articulos_existencias ae"
    " where sa.codigo_sustancia=ag.codigo_sustancia and ag.cod_articulo=am.cod_articulo"
    " and ag.cod_articulo=ae.cod_articulo and ae.cod_atributo1=''");
const QString kColumnasPedidos =
    QStringLiteral("id_pedido,num_pedido,fecha_hora_pedido,cod_provedor,total_pedido");
const QString kEventos = QStringLiteral(
    "select id_evento,fecha_evento,estatus,lrm.cod_festejado,nombre from mesa_regalos_maestro "
    "lrm, mesa_regalos_festejados lrf where lrm.cod_festejado=lrf.cod_festejado");

// The configuration's column list of the customers' search, as it stands.
data::Fragment ColumnasClientes()
{
    return data::Fragment(gOrdenCamposBuscaClientes);
}

// Gift-registry events: by event, by event under a caller's condition, or by
// honoree name.
enum class ListaEventos { Eventos, EventosFiltrados, Nombres };

// Mode 2 wins whatever the filter. Otherwise an empty filter lists by event, unless mode 1 asks
// for names; mode 0 with "ana" lists the names containing "ana". SentenciaDatos and LeeResultado
// both decide here, so the description returned fits the list that was shown.
ListaEventos VarianteEventos(int modo, const QString& filtro)
{
    if (modo == 2)
        return ListaEventos::EventosFiltrados;
    if (filtro.isEmpty() && modo != 1)
        return ListaEventos::Eventos;
    return ListaEventos::Nombres;
}

} // namespace

TFrmBuscaCatalogo::TFrmBuscaCatalogo(QWidget* owner)
    : TFrmBusquedaBase(owner), qryConsulta(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("FrmBuscaCatalogo"));
    BuscaAlSalir = true;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Set by the constructor itself; the destructor clears it only if a later window has not taken
    // it over.
    FrmBuscaCatalogo = this;
    qryConsulta->SetName(QStringLiteral("qryConsulta"));
    if (DMComun)
        qryConsulta->SetConnection(DMComun->ADOConnectionCorvanta.get());

    AgregaFilaBusqueda(QStringLiteral("Buscar"), 60);
    GridDatos = AgregaRejilla("GridDatos", false);
    // modelo_ and DSConsulta are the same object, parented to the window.
    modelo_ = new TModeloRejillaBusqueda(qryConsulta.get(), this);
    DSConsulta = modelo_;
    UsaModelo(modelo_);
    // the columns are the table's own, titled with their names
    ui::MantieneAnchoParaTitulos(GridDatos);
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("Aceptar"), "BtnCancelar",
                          QStringLiteral("Esc Salir"));
    AgregaBarraEstado();
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    resize(760, 480);
}

TFrmBuscaCatalogo::~TFrmBuscaCatalogo()
{
    if (FrmBuscaCatalogo == this)
        FrmBuscaCatalogo = nullptr;
}

bool TFrmBuscaCatalogo::TablaValida() const
{
    // The table name goes into the statements as plain text, since a name cannot be quoted like a
    // value; it must therefore be an identifier. FormShow and BuscaDatos both ask, because a
    // search can still be started after FormShow has returned early.
    return data::IsIdentifier(Tabla);
}

data::Fragment TFrmBuscaCatalogo::CondicionExtra() const
{
    // Passes the caller's text on as SQL, so its form depends on the table. For the events it
    // follows kEventos directly and must start with a blank and "and"; for articulos_maestro it is
    // joined with the other conditions and must not.
    return data::Fragment(FiltroExtra);
}

QString TFrmBuscaCatalogo::Campo(int columna) const
{
    // Out of range gives an empty name, not an error. The names exist only once a statement has
    // been opened, which is why FormShow opens SentenciaDiseno first.
    if (columna < 0 || columna >= qryConsulta->FieldCount())
        return QString();
    return qryConsulta->Fields(columna).FieldName();
}

QString TFrmBuscaCatalogo::ValorColumna(int columna) const
{
    // A closed or empty query gives an empty text, so LeeResultado can run even when nothing was
    // found.
    if (!qryConsulta->Active() || qryConsulta->IsEmpty() || columna < 0 ||
        columna >= qryConsulta->FieldCount())
        return QString();
    return QuitaEspacios(qryConsulta->Fields(columna).AsString());
}

QString TFrmBuscaCatalogo::ValorCampo(const QString& campo) const
{
    // Goes through the field's position, so it has the same trimming and the same empty result as
    // ValorColumna.
    const data::Field* f = qryConsulta->FindField(campo);
    return f ? ValorColumna(f->Index()) : QString();
}

// Statement opened only for its columns: SentenciaDatos needs the name of the search column before
// it can be written. One row is enough, though the users' list is read whole. Top stands after
// select and Limit at the end, so one text serves both kinds of database.
QString TFrmBuscaCatalogo::SentenciaDiseno() const
{
    const data::Kind tipo = TipoBase();
    const QString una = data::dialect::Top(tipo, 1);
    const QString limite = data::dialect::Limit(tipo, 1);
    if (Tabla == QLatin1String("fun_usuarios"))
        return "select " + kColumnasUsuarios + " from fun_usuarios order by clave_usuario";
    if (Tabla == QLatin1String("articulos_existencias"))
        return "select " + una + kColumnasExistencias + kDesdeExistencias + limite;
    if (Tabla == QLatin1String("articulos_genericos"))
        return "select " + una + kColumnasGenericos + kDesdeGenericos +
               " order by sa.codigo_sustancia" + limite;
    if (Tabla == QLatin1String("pedidos_maestro"))
        return "select " + una + kColumnasPedidos + " from pedidos_maestro" + limite;
    QString columnas = QStringLiteral("*");
    if (Tabla == QLatin1String("clientes") && gOrdenCamposBuscaClientes != QLatin1String("*"))
        columnas = ColumnasClientes().Sql();
    return "select " + una + columnas + " from " + Tabla + limite;
}

// Builds the list statement from the table, mode, filters, search column and direction. Only a
// first load is cut to 200 rows; later searches bring all matches.
QString TFrmBuscaCatalogo::SentenciaDatos(bool primeraCarga) const
{
    // First list: the first 200 rows in the order shown, on both kinds
    // (SQL Server has always had a blank before its "top 200 " here).
    const data::Kind tipo = TipoBase();
    const QString top = primeraCarga ? data::dialect::Top(tipo, 200) : QString();
    const QString limiteInicio = top.isEmpty() ? top : QLatin1Char(' ') + top;
    const QString limiteFin = primeraCarga ? data::dialect::Limit(tipo, 200) : QString();

    QString campo = Campo(ColumnaBusqueda);
    // The first customers' list goes by customer number whatever the search column is, because
    // CodigoInicial is compared with this field: "120" gives numero_cliente >= '120', the first
    // 200 from there.
    const bool clientesInicio = primeraCarga && Tabla == QLatin1String("clientes");
    if (clientesInicio)
        campo = QStringLiteral("numero_cliente");

    QString valor;
    const QString texto = edtBuscar->text();
    // The initial code wins over the typed text. It positions the list with >=, so the rows after
    // it follow, except for the generics, where only equal codes are wanted. Typed text matches
    // anywhere: "tor" becomes like '%tor%'.
    if (!CodigoInicial.isEmpty())
        valor = (Tabla == QLatin1String("articulos_genericos") ? " = " : " >= ") +
                data::Quote(CodigoInicial);
    else if (!texto.isEmpty())
        valor = " like " + data::Quote(QLatin1Char('%') + texto + QLatin1Char('%'));

    QString sql;
    if (Tabla == QLatin1String("articulos_existencias")) {
        // Both joined tables have cod_articulo, so a bare name would be ambiguous. Only the
        // description is selected from am; the other columns are from ae. There is no condition on
        // the branch here, unlike the generics.
        const QString prefijo =
            campo == QLatin1String("descripcion_larga") ? QStringLiteral("am.") : QStringLiteral("ae.");
        sql = "select " + limiteInicio + kColumnasExistencias + kDesdeExistencias;
        if (!valor.isEmpty())
            sql += " and " + prefijo + campo + valor;
        sql += " order by " + prefijo + campo + Direccion + limiteFin;
    } else if (Tabla == QLatin1String("articulos_genericos")) {
        // The prefix must name the table the column was selected from in kColumnasGenericos. The
        // quantity, units and article code are those of ag, the default.
        QString prefijo = QStringLiteral("ag.");
        if (campo == QLatin1String("descripcion_larga"))
            prefijo = QStringLiteral("am.");
        else if (campo == QLatin1String("precio_venta"))
            prefijo = QStringLiteral("ae.");
        else if (campo == QLatin1String("codigo_sustancia") ||
                 campo == QLatin1String("nombre_sustancia"))
            prefijo = QStringLiteral("sa.");
        sql = "select " + limiteInicio + kColumnasGenericos + kDesdeGenericos +
              " and sucursal=" + data::Quote(gSucursal);
        if (!valor.isEmpty())
            sql += " and " + prefijo + campo + valor;
        sql += " order by " + (valor.isEmpty() ? QString() : prefijo) + campo + Direccion +
               limiteFin;
    } else if (Tabla == QLatin1String("pedidos_maestro")) {
        // Only this branch's orders with status "C". The typed text and the search column play no
        // part, and the order is by id_pedido. A supplier in FiltroExtra also leaves out the
        // orders already present in pedidos_por_pagar for it.
        sql = "select " + kColumnasPedidos + " from pedidos_maestro where sucursal=" +
              data::Quote(gSucursal) + " and estatus=" + data::Quote("C");
        if (!FiltroExtra.isEmpty())
            sql += " and cod_provedor=" + data::Quote(FiltroExtra) +
                   " and id_pedido not in (select id_pedido from pedidos_por_pagar where "
                   "cod_provedor=" +
                   data::Quote(FiltroExtra) + ")";
        sql += " order by id_pedido" + Direccion;
    } else if (Tabla == QLatin1String("mesa_regalos_maestro")) {
        switch (VarianteEventos(Modo, FiltroExtra)) {
        case ListaEventos::Eventos:
            sql = kEventos + " order by id_evento";
            break;
        case ListaEventos::EventosFiltrados:
            // The caller's own condition on fecha_evento.
            sql = kEventos + CondicionExtra().Sql() + " order by id_evento";
            break;
        case ListaEventos::Nombres:
            sql = "select nombre,lrm.cod_festejado,id_evento,fecha_evento,estatus from "
                  "mesa_regalos_maestro lrm, mesa_regalos_festejados lrf where "
                  "lrm.cod_festejado=lrf.cod_festejado and nombre like " +
                  data::Quote(QLatin1Char('%') + FiltroExtra + QLatin1Char('%')) +
                  " order by nombre";
            break;
        }
        // Each of the three cases ends in its order by, so the direction can follow here for all
        // of them.
        sql += Direccion;
    } else {
        QString columnas = QStringLiteral("*");
        if (Tabla == QLatin1String("fun_usuarios"))
            columnas = kColumnasUsuarios;
        else if (Tabla == QLatin1String("clientes") &&
                 gOrdenCamposBuscaClientes != QLatin1String("*"))
            columnas = ColumnasClientes().Sql();
        // Collected first and joined afterwards, so the where appears only when there is a
        // condition and the parts need no order.
        QStringList condiciones;
        // A definition takes the place of FiltroExtra: when both are given, the second is ignored.
        // Tables not named below ignore FiltroExtra as well.
        if (!FiltroDefinicion.isEmpty()) {
            condiciones << "cod_definicion=" + data::Quote(FiltroDefinicion);
        } else if (!FiltroExtra.isEmpty()) {
            if (Tabla == QLatin1String("cuentas_contables")) {
                // the chart keeps letters like "IO": an account serves each type it holds
                QString c = CondicionTipoPoliza("tipo_poliza", FiltroExtra.at(0));
                if (FiltroExtra.size() > 1)
                    c += " and  tipo_cuenta=" + data::Quote(FiltroExtra.mid(1, 1));
                condiciones << c;
            } else if (Tabla == QLatin1String("movimientos_tipos")) {
                condiciones << "tipo_de_operacion=" + data::Quote(FiltroExtra);
            } else if (Tabla == QLatin1String("articulos_maestro")) {
                condiciones << CondicionExtra().Sql();   // the caller's own condition
            } else if (Tabla == QLatin1String("categorias_definicion")) {
                // "1" selects the definitions 1 to 6 and "A" those from A to Z; other values add
                // no condition.
                if (FiltroExtra == QLatin1String("1"))
                    condiciones << "cod_definicion>=" + data::Quote("1") +
                                       " and cod_definicion<=" + data::Quote("6");
                else if (FiltroExtra == QLatin1String("A"))
                    condiciones << "cod_definicion>=" + data::Quote("A") +
                                       " and cod_definicion<=" + data::Quote("Z");
            }
        }
        if (!valor.isEmpty())
            condiciones << campo + valor;
        // With FiltroDefinicion "3" and the text "rojo" the conditions read cod_definicion='3' and
        // the search column like '%rojo%', ordered by that same column.
        sql = "select " + limiteInicio + columnas + " from " + Tabla;
        if (!condiciones.isEmpty())
            sql += " where " + condiciones.join(QStringLiteral(" and "));
        sql += " order by " + campo + Direccion + limiteFin;
    }
    // The prefix must come before the whole statement, so it is added once here and not in each
    // branch.
    return data::dialect::DatePrefix(tipo) + sql;
}

void TFrmBuscaCatalogo::FormShow()
{
    if (!TablaValida())
        return;   // no statement on a name that is not a table's
    Direccion = QStringLiteral(" ASC");
    // the customers' columns read as the customer's forms title them
    modelo_->titulosClientes = Tabla == QLatin1String("clientes");
    QString error;
    DMComun->AbreConsulta(true, true, *qryConsulta, SentenciaDiseno(), error);
    ColumnaNumeroCliente = 0;
    ColumnaNombre = 0;
    // Modo doubles as the first search column, so 18 on the stock rows starts at loc_fisica1. For
    // the gift-registry tables it chooses the kind of list instead, hence column 0.
    ColumnaBusqueda = Tabla.contains(QLatin1String("mesa_regalos")) ? 0 : Modo;
    // Last valid position: the 20 stock columns give 19.
    UltimaColumna = qryConsulta->FieldCount() - 1;
    BuscaDatos(true);
    // Cleared only after the first load has used it. Left in place it would keep winning over the
    // typed text in SentenciaDatos.
    CodigoInicial.clear();
    edtBuscar->clear();
    // Closed first, so that opening starts from a closed port even if it was in use.
    CierraPuertoScaner();
    AbrePuertoScaner();
    edtBuscar->setFocus();
}

// Runs the statement for the present state and adapts the grid to the result. FormShow calls it
// with true once; typed and scanned searches pass false.
void TFrmBuscaCatalogo::BuscaDatos(bool primeraCarga)
{
    if (!TablaValida())
        return;
    TextoBuscado();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A customer card read into the alternate-code column: its first 8 characters.
    if (CodigoInicial.isEmpty() && Tabla == QLatin1String("clientes") &&
        edtBuscar->text().size() > 8 && Campo(ColumnaBusqueda) == QLatin1String("codigo_alterno"))
        edtBuscar->setText(edtBuscar->text().left(8).trimmed());
    // Must come before SentenciaDatos, which puts the direction into the text. With a supplier
    // given the direction stays as it was.
    if (Tabla == QLatin1String("pedidos_maestro") && FiltroExtra.isEmpty())
        Direccion = QStringLiteral(" DESC");   // the newest orders first

    QString error;
    DMComun->AbreConsulta(true, true, *qryConsulta, SentenciaDatos(primeraCarga), error);
    // Under a definition the first column is hidden, and the key and description are read from
    // columns 1 and 2 in ColumnaClave and LeeResultado. Otherwise it is shown again.
    GridDatos->setColumnHidden(0, !FiltroDefinicion.isEmpty());
    // each column as wide as the values it shows, a long one up to 40
    // letters: a name reads whole, not cut to "DEPARTAMEN..."
    const int tope = GridDatos->fontMetrics().averageCharWidth() * 40;
    // QTableView makes sizeHintForColumn protected while its base class has it public, so the call
    // goes through a base reference.
    const QAbstractItemView& vista = *GridDatos;
    // A column only grows, and its contents widen it no further than the limit. With a limit of
    // 280 and a width of 90, values needing 350 give 280 and values needing 60 leave 90.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (!GridDatos->isColumnHidden(c))
            GridDatos->setColumnWidth(
                c, std::max(GridDatos->columnWidth(c), std::min(vista.sizeHintForColumn(c), tope)));
    // The configuration may list the customers' columns in another order, so the number and name
    // are located by field name. Each stays at 0 when its field is not in the list.
    if (primeraCarga && Tabla == QLatin1String("clientes")) {
        for (int i = 0; i < qryConsulta->FieldCount(); ++i) {
            if (Campo(i) == QLatin1String("numero_cliente"))
                ColumnaNumeroCliente = i;
            else if (Campo(i) == QLatin1String("nombre"))
                ColumnaNombre = i;
        }
    }
    // Takes effect from the next search, since the statement above already ran on the caller's
    // column. CodigoInicial can still be tested because FormShow clears it only after this call.
    if (primeraCarga && Tabla == QLatin1String("articulos_genericos") && !CodigoInicial.isEmpty())
        ColumnaBusqueda = 0;
    QGuiApplication::restoreOverrideCursor();
    MarcaColumnaBusqueda();
}

void TFrmBuscaCatalogo::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    // Comes after the wrap-around, which can land on 0: that column is hidden under a definition,
    // so the search moves on to 1.
    if (!FiltroDefinicion.isEmpty() && ColumnaBusqueda == 0)
        ColumnaBusqueda = 1;
    const QString campo = Campo(ColumnaBusqueda);
    MuestraColumnaBusqueda(*qryConsulta, campo);
}

// Position of the value returned as code: the first column unless a case below says otherwise. For
// customers it relies on the position BuscaDatos found during the first load.
int TFrmBuscaCatalogo::ColumnaClave() const
{
    if (!FiltroDefinicion.isEmpty())
        return 1;
    // In these modes the location column itself is wanted, and the mode is its position.
    if (Tabla == QLatin1String("articulos_existencias") && (Modo == 18 || Modo == 19))
        return Modo;
    if (Tabla == QLatin1String("clientes"))
        return ColumnaNumeroCliente;
    if (Tabla == QLatin1String("mesa_regalos_maestro")) {
        // The event's key, also in the list by honoree name.
        const data::Field* f = qryConsulta->FindField(QStringLiteral("id_evento"));
        return f ? f->Index() : 0;
    }
    return 0;
}

void TFrmBuscaCatalogo::accept()
{
    const int columna = ColumnaClave();
    if (!qryConsulta->Active() || columna < 0 || columna >= qryConsulta->FieldCount())
        return;   // nothing to read: refused without a word
    // This is how the key gets out: LeeResultado reads it back from the search box after the
    // window has closed.
    edtBuscar->setText(ValorColumna(columna));
    // An article may have no location noted, so an empty value is accepted for these two modes.
    // For the rest an empty key means no row was chosen, and the window stays open.
    const bool ubicacion =
        Tabla == QLatin1String("articulos_existencias") && (Modo == 18 || Modo == 19);
    if (!ubicacion && QuitaEspacios(edtBuscar->text()).isEmpty()) {
        RechazaBusqueda(edtBuscar, "Codigo " + edtBuscar->text() + " no existente");
        return;
    }
    QDialog::accept();
}

// Fills both texts from the current row, also after a cancel, so callers must go by
// BuscaCatalogo's result and not by whether the texts changed.
void TFrmBuscaCatalogo::LeeResultado(QString& codigo, QString& descripcion) const
{
    if (Tabla == QLatin1String("clientes")) {
        codigo = ValorColumna(ColumnaNumeroCliente);
        descripcion = ValorColumna(ColumnaNombre);
        return;
    }
    if (Tabla == QLatin1String("fun_usuarios")) {
        codigo = ValorCampo(QStringLiteral("clave_usuario"));
        descripcion = ValorCampo(QStringLiteral("nombre"));
        return;
    }
    // The key column of this list is the substance, so the article code is read by name and the
    // text in the search box is not used.
    if (Tabla == QLatin1String("articulos_genericos")) {
        codigo = ValorCampo(QStringLiteral("cod_articulo"));
        descripcion = ValorCampo(QStringLiteral("nombre_sustancia"));
        return;
    }
    // The key the close check wrote into the search box.
    codigo = QuitaEspacios(edtBuscar->text());
    // The second value depends on the table and is not always a description: for stock rows it is
    // attribute 1, for orders the order number, and for plain event lists the honoree's code.
    if (Tabla == QLatin1String("articulos_existencias"))
        descripcion = ValorCampo(QStringLiteral("cod_atributo1"));
    else if (Tabla == QLatin1String("pedidos_maestro"))
        descripcion = ValorCampo(QStringLiteral("num_pedido"));
    else if (Tabla == QLatin1String("mesa_regalos_maestro")) {
        switch (VarianteEventos(Modo, FiltroExtra)) {
        case ListaEventos::Eventos:
            descripcion = ValorCampo(QStringLiteral("cod_festejado"));
            break;
        case ListaEventos::EventosFiltrados:
            descripcion = QuitaEspacios(ValorCampo(QStringLiteral("fecha_evento")).left(11));
            break;
        case ListaEventos::Nombres:
            descripcion = ValorCampo(QStringLiteral("nombre"));
            break;
        }
    } else if (Tabla == QLatin1String("articulos_maestro"))
        descripcion = ValorColumna(FiltroExtra.isEmpty() ? 1 : 3);
    else
        descripcion = ValorColumna(FiltroDefinicion.isEmpty() ? 1 : 2);
}

void TFrmBuscaCatalogo::RecibeScanner(const QByteArray& datos)
{
    // A reading is dropped while the focus is elsewhere, so it cannot replace the search while the
    // user is in the grid or on a button.
    if (!edtBuscar->hasFocus())
        return;
    // At most 80 bytes are taken, converted one to one as Latin-1 and trimmed before the search.
    edtBuscar->setText(QuitaEspacios(QString::fromLatin1(datos.left(80))));
    BuscaDatos(false);
}

bool TFrmBuscaCatalogo::BuscaConEnter()
{
    // Searches with the typed text and without the 200-row limit of the first list.
    BuscaDatos(false);
    return true;
}

bool BuscaCatalogo(int modo, const QString& filtroDefinicion, const QString& filtroExtra,
                   const QString& titulo, const QString& tabla, QString& codigo,
                   QString& descripcion)
{
    // Refused before the window is made; codigo and descripcion keep the caller's values.
    if (!data::IsIdentifier(tabla)) {
        MuestraAviso(false, false, "Nombre de tabla no válido para la búsqueda: " + tabla);
        return false;
    }
    TFrmBuscaCatalogo forma(ui::Parent());
    // codigo works both ways: here it is the code the first list starts from, and at the end it
    // receives the result.
    forma.CodigoInicial = codigo;
    // The table names are compared in lower case throughout, so "CLIENTES" would miss its special
    // cases without this.
    forma.Tabla = tabla.toLower();   // mayúsculas: nombre de tabla
    forma.FiltroDefinicion = filtroDefinicion;
    forma.FiltroExtra = filtroExtra;
    forma.Modo = modo;
    // With a configured column list the caller's column number no longer matches the position it
    // was counted on, so the search starts at the first column.
    if (forma.Tabla == QLatin1String("clientes") && gOrdenCamposBuscaClientes != QLatin1String("*"))
        forma.Modo = 0;
    forma.setWindowTitle("Búsqueda de " + titulo);
    // Must follow the assignments above, since it builds the first statement from them.
    forma.FormShow();
    const int resultado = ui::RunModal(forma);
    forma.LeeResultado(codigo, descripcion);
    return resultado == QDialog::Accepted;
}
