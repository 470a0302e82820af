#include "core/search/CvnCatUtilerias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtileriasInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace catutilerias;

namespace {

QString Texto(const data::DataSet& q, int columna)
{
    return q.Fields(columna).AsString();
}

// The first row of a statement in the upper-case form the ranges of the
// reports have always sent: "SELECT TOP 1" + resto, or "SELECT" + resto +
// " limit 0,1".
QString PrimerRenglon(const QString& resto)
{
    return data::dialect::Pick(TipoBase(), "SELECT TOP 1" + resto,
                               "SELECT" + resto + " limit 0,1");
}

// First and last row of two one-row statements.
struct PrimeroUltimo {
    bool hayPrimero = false, hayUltimo = false;
    QString codigoPrimero, descripcionPrimero, codigoUltimo, descripcionUltimo;
};

PrimeroUltimo LeePrimeroUltimo(const QString& primero, const QString& ultimo, int columnaCodigo,
                               int columnaDescripcion)
{
    PrimeroUltimo r;
    data::Query& q = Temporal();
    if (Abre(q, primero) && !q.IsEmpty()) {
        r.hayPrimero = true;
        r.codigoPrimero = Texto(q, columnaCodigo);
        if (columnaDescripcion >= 0)
            r.descripcionPrimero = Texto(q, columnaDescripcion);
    }
    q.Close();
    if (Abre(q, ultimo) && !q.IsEmpty()) {
        r.hayUltimo = true;
        r.codigoUltimo = Texto(q, columnaCodigo);
        if (columnaDescripcion >= 0)
            r.descripcionUltimo = Texto(q, columnaDescripcion);
    }
    q.Close();
    return r;
}

// Range edits: "code   description"; an edit without a row is cleared or kept.
void PonRangoEdits(const PrimeroUltimo& r, QLineEdit& desde, QLineEdit& hasta, bool limpiaSinRenglon)
{
    if (r.hayPrimero)
        desde.setText(r.codigoPrimero + QStringLiteral("   ") + r.descripcionPrimero);
    else if (limpiaSinRenglon)
        desde.clear();
    if (r.hayUltimo)
        hasta.setText(r.codigoUltimo + QStringLiteral("   ") + r.descripcionUltimo);
    else if (limpiaSinRenglon)
        hasta.clear();
}

} // namespace

// ---------------------------------------------------------------------------
// Combos and ranges

QString TextoRenglonCombo(const data::DataSet& datos)
{
    QString item;
    for (int i = 0; i < datos.FieldCount(); ++i) {
        const data::Field& f = datos.Fields(i);
        const QString valor = f.AsString();
        int ancho;
        switch (f.DataType()) {
        case data::FieldType::String:
        case data::FieldType::Memo: ancho = f.Size() + 1; break;
        case data::FieldType::Integer: ancho = int(valor.size()) + 2; break;
        default: ancho = int(valor.size()); break;
        }
        item += valor.leftJustified(ancho, QLatin1Char(' '), true) + QLatin1Char(' ');
    }
    return item;
}

QString SentenciaComboPalabra(const QString& palabra, const QString& parametro, data::Kind tipo)
{
    if (palabra.startsWith(QLatin1String("CATEG"))) {
        const QString definicion = palabra == QLatin1String("CATEGORIA") ? parametro : palabra.mid(5);
        return "SELECT cod_categoria,descripcion FROM categorias_maestro WHERE cod_definicion = " +
               data::Quote(definicion) + " ORDER BY cod_categoria";
    }
    if (palabra == QLatin1String("ATRIB"))
        return "SELECT cod_definicion,descripcion FROM categorias_definicion WHERE cod_definicion > " +
               data::Quote("6") + " ORDER BY cod_definicion";
    if (palabra == QLatin1String("CATDEPTO")) {
        const QString iva = data::dialect::Concat(tipo, {data::Quote("IVA = "), QStringLiteral("cod_iva")});
        const QString ieps =
            data::dialect::Concat(tipo, {data::Quote("IEPS = "), QStringLiteral("cod_ieps")});
        return "SELECT cod_categoria,descripcion ,  CASE WHEN cod_iva = " + data::Quote("") + " then " +
               data::Quote("IVA = ") + "     ELSE " + iva + "   END CodIva," + "  CASE" +
               "  WHEN cod_ieps = " + data::Quote("") + " then " + data::Quote("") + "  ELSE " + ieps +
               " END CodIPES" + " FROM categorias_maestro" + " WHERE cod_definicion = " + data::Quote("1") +
               " ORDER BY cod_categoria";
    }
    if (palabra == QLatin1String("MOV"))
        return QStringLiteral(
            "SELECT codigo_movimiento,descripcion FROM movimientos_tipos ORDER BY codigo_movimiento");
    if (palabra == QLatin1String("MOVE") || palabra == QLatin1String("MOVS"))
        return "SELECT codigo_movimiento, descripcion FROM movimientos_tipos WHERE tipo_de_operacion= " +
               data::Quote("M") + " and tipo_movim= " + data::Quote(palabra == QLatin1String("MOVE") ? "E" : "S") +
               " ORDER BY codigo_movimiento";
    if (palabra == QLatin1String("TIPMOV"))
        return "SELECT codigo_movimiento,descripcion FROM movimientos_tipos WHERE tipo_de_operacion IN ( " +
               data::Quote("V") + "," + data::Quote("A") + "," + data::Quote("T") + ")" + " ORDER BY codigo_movimiento";
    if (palabra == QLatin1String("IMPIVA") || palabra == QLatin1String("IMPIEPS"))
        return "SELECT cod_impuesto,descripcion FROM impuestos WHERE iva_o_ieps = " +
               data::Quote(palabra == QLatin1String("IMPIVA") ? "I" : "E") + " ORDER BY cod_impuesto";
    if (palabra == QLatin1String("IMP"))
        return QStringLiteral("SELECT cod_impuesto,descripcion FROM impuestos ORDER BY cod_impuesto");
    if (palabra == QLatin1String("PROMO"))
        return QStringLiteral("SELECT cod_promocion,descripcion FROM promociones ORDER BY cod_promocion");
    if (palabra == QLatin1String("PROVE"))
        return QStringLiteral("SELECT cod_provedor,nombre FROM provedores_maestro ORDER BY cod_provedor");
    if (palabra == QLatin1String("PAG") || palabra == QLatin1String("PAGT"))
        return QStringLiteral("SELECT cod_pago,descripcion FROM pagos ORDER BY cod_pago");
    if (palabra == QLatin1String("MON"))
        return QStringLiteral(
            "SELECT cod_pago,descripcion FROM pagos WHERE tipo_cambio <> 1  ORDER BY cod_pago");
    if (palabra == QLatin1String("CAJ"))
        return QStringLiteral("SELECT numero,nombre FROM cajas ORDER BY numero");
    if (palabra == QLatin1String("CLI"))
        return QStringLiteral("SELECT numero_cliente, nombre FROM clientes ORDER BY numero_cliente");
    if (palabra == QLatin1String("CLISUC"))
        return QStringLiteral(
            "SELECT numero_cliente, sucursal, nombre FROM clientes ORDER BY numero_cliente");
    if (palabra == QLatin1String("CLIFILTROSUC"))
        return "SELECT numero_cliente, sucursal, nombre FROM clientes WHERE grupo_pertenece = " +
               data::Quote(parametro) + " ORDER BY numero_cliente";
    if (palabra == QLatin1String("GPO"))
        return QStringLiteral("SELECT num_grupo, nombre FROM clientes_grupos ORDER BY num_grupo");
    if (palabra == QLatin1String("CTACONT"))
        return QStringLiteral(
            "SELECT cuenta_poliza, descripcion FROM cuentas_contables ORDER BY cuenta_poliza");
    if (palabra == QLatin1String("FOL"))
        return QStringLiteral("SELECT distinct id_folio, descripcion FROM folios ORDER BY id_folio");
    if (palabra == QLatin1String("MOTDEV"))
        return QStringLiteral(
            "SELECT cod_motivo, descripcion FROM motivos_devolucion ORDER BY cod_motivo");
    if (palabra == QLatin1String("ART"))
        return QStringLiteral(
            "SELECT cod_articulo, descripcion_corta FROM articulos_maestro ORDER BY cod_articulo");
    if (palabra == QLatin1String("SUC"))
        return "SELECT id_sucursal, nombre FROM sucursales WHERE id_sucursal<>" + data::Quote("") +
               " ORDER BY id_sucursal";
    if (palabra == QLatin1String("ORD"))
        return QStringLiteral(
            "SELECT distinct numero_orden FROM ordenes_servicio ORDER BY numero_orden");
    if (palabra == QLatin1String("USU"))
        return QStringLiteral("SELECT clave_usuario,nombre FROM fun_usuarios ORDER BY clave_usuario");
    if (palabra == QLatin1String("USUCOM"))
        return QStringLiteral("SELECT clave_usuario,nombre FROM fun_usuarios WHERE "
                              "porcentaje_comision <> 0 ORDER BY clave_usuario");
    if (palabra == QLatin1String("USUSIN"))
        return QStringLiteral("SELECT clave_usuario,nombre FROM fun_usuarios WHERE "
                              "porcentaje_comision = 0 ORDER BY clave_usuario");
    if (palabra == QLatin1String("FUN"))
        return QStringLiteral("SELECT id_funcion,descripcion FROM fun_funciones ORDER BY id_funcion");
    if (palabra == QLatin1String("GPOUSU"))
        return QStringLiteral(
            "SELECT clave_grupo, estatus, descripcion FROM fun_grupos ORDER BY estatus desc");
    if (palabra == QLatin1String("GPOUSUFIL"))
        return "SELECT clave_grupo, estatus, descripcion FROM fun_grupos  WHERE estatus <= " +
               data::Quote(parametro.trimmed()) + " ORDER BY estatus desc";
    if (palabra == QLatin1String("IMPRESOR"))
        return QStringLiteral(
            "SELECT id_impresora,tipo_impresora,nombre FROM impresoras ORDER BY id_impresora");
    if (palabra == QLatin1String("CORRIDA"))
        return QStringLiteral(
            "SELECT cod_corrida,descripcion FROM categorias_corridas_maestro ORDER BY cod_corrida");
    return {};
}

void LlenaCombo(data::Query& consulta, QComboBox& combo, const QString& palabra,
                const QString& parametro, bool agregaBlanco)
{
    combo.clear();
    if (Abre(consulta, SentenciaComboPalabra(palabra, parametro, TipoBase())) &&
        !consulta.IsEmpty()) {
        if (agregaBlanco) {
            if (palabra == QLatin1String("PAG"))
                combo.addItem(QStringLiteral("    TODAS"));
            else if (palabra == QLatin1String("PAGT"))
                combo.addItem(QStringLiteral("    NINGUNO"));
            else
                combo.addItem(QStringLiteral(" "));
        }
        for (consulta.First(); !consulta.Eof(); consulta.Next())
            combo.addItem(TextoRenglonCombo(consulta));
    }
    combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
    consulta.Close();
}

namespace {

// Both combos with every row (from at the first, to at the last), or with
// only the row whose first column is solo.
void LlenaParDeCombos(data::Query& consulta, const QString& sql, QComboBox& desde,
                      QComboBox& hasta, const QString& solo, bool todos)
{
    desde.clear();
    hasta.clear();
    if (Abre(consulta, sql)) {
        for (consulta.First(); !consulta.Eof(); consulta.Next()) {
            if (!todos && consulta.Fields(0).AsString() != solo)
                continue;
            const QString item = TextoRenglonCombo(consulta);
            desde.addItem(item);
            hasta.addItem(item);
        }
    }
    desde.setCurrentIndex(desde.count() > 0 ? 0 : -1);
    hasta.setCurrentIndex(hasta.count() - 1);
    consulta.Close();
}

} // namespace

void LlenaCombosSucursales(data::Query& consulta, QComboBox& desde, QComboBox& hasta)
{
    DMComun->CargaGenerales();
    const bool matriz = gSucursal == DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
    LlenaParDeCombos(consulta, QStringLiteral("SELECT id_sucursal, nombre FROM sucursales ORDER BY id_sucursal"),
                     desde, hasta, gSucursal, matriz);
}

void LlenaCombosUsuarios(data::Query& consulta, QComboBox& desde, QComboBox& hasta)
{
    DMComun->CargaGenerales();
    LlenaParDeCombos(consulta,
                     QStringLiteral("SELECT clave_usuario, nombre FROM fun_usuarios ORDER BY clave_usuario"),
                     desde, hasta, {}, true);
}

void LlenaOpcionesRango(TGrupoRadio& opciones)
{
    QStringList items = {QString::fromUtf8("Artículo"), QStringLiteral("Proveedor")};
    data::Query& q = Temporal();
    if (Abre(q, "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE cod_definicion >= " +
                    data::Quote("1") + " AND  cod_definicion <= " + data::Quote("6") +
                    " ORDER BY cod_definicion ")) {
        for (q.First(); !q.Eof(); q.Next())
            items << q.FieldByName("descripcion").AsString();
    }
    q.Close();
    opciones.FijaItems(items);
    opciones.FijaItemIndex(0);
}

void LlenaCombosRango(QCheckBox& todos, TGrupoRadio& opciones, QComboBox& desde, QComboBox& hasta)
{
    todos.setEnabled(true);
    desde.setEditable(true);
    hasta.setEditable(true);
    desde.clear();
    hasta.clear();
    const int item = opciones.ItemIndex();
    QString base, orden;
    if (item == 0) {
        base = QStringLiteral("cod_Articulo, descripcion_corta from articulos_maestro");
        orden = QStringLiteral(" order by cod_articulo");
    } else if (item == 1) {
        base = QStringLiteral("cod_provedor, nombre from provedores_maestro");
        orden = QStringLiteral(" order by cod_provedor");
    } else if (item >= 2) {
        base = "cod_categoria, descripcion from categorias_maestro where cod_definicion=" +
               data::QuoteAsText(item - 1);
        orden = QStringLiteral(" order by cod_categoria");
    } else {
        return;
    }
    const data::Kind tipo = TipoBase();
    const QString select = "select " + data::dialect::Top(tipo, 1) + base;
    const QString primero = select + orden + data::dialect::Limit(tipo, 1);
    const QString ultimo = select + orden + " desc" + data::dialect::Limit(tipo, 1);
    const PrimeroUltimo r = LeePrimeroUltimo(primero, ultimo, 0, 1);
    if (r.hayPrimero) {
        desde.addItem(r.codigoPrimero + QLatin1Char(' ') + r.descripcionPrimero);
        desde.setCurrentIndex(0);
    }
    if (r.hayUltimo) {
        hasta.addItem(r.codigoUltimo + QLatin1Char(' ') + r.descripcionUltimo);
        hasta.setCurrentIndex(0);
    }
}

void PrimerUltimoArticulo(QLineEdit& desde, QLineEdit& hasta)
{
    const QString sql = QStringLiteral(
        " cod_articulo, descripcion_larga FROM articulos_maestro ORDER BY cod_articulo ");
    PonRangoEdits(LeePrimeroUltimo(PrimerRenglon(sql + "asc"), PrimerRenglon(sql + "DESC"), 0, 1),
                  desde, hasta, false);
}

void PrimerUltimoCatalogo(TSQLFijo tabla, TSQLFijo llave, TSQLFijo descripcion, TSQLFijo orden,
                          QLineEdit& desde, QLineEdit& hasta)
{
    const bool conDescripcion = !descripcion.Texto().isEmpty();
    const QString sql = QLatin1Char(' ') + llave.Texto()
                        + (conDescripcion ? QStringLiteral(", ") + descripcion.Texto() : QString())
                        + QStringLiteral(" FROM ") + tabla.Texto() + QStringLiteral(" ORDER BY ") + orden.Texto()
                        + QLatin1Char(' ');
    PonRangoEdits(LeePrimeroUltimo(PrimerRenglon(sql + "asc"), PrimerRenglon(sql + "DESC"), 0,
                                   conDescripcion ? 1 : -1),
                  desde, hasta, true);
}

void PrimerUltimoProveedor(QLineEdit& desde, QLineEdit& hasta)
{
    const QString sql =
        QStringLiteral(" cod_provedor, nombre FROM provedores_maestro ORDER BY cod_provedor ");
    PonRangoEdits(LeePrimeroUltimo(PrimerRenglon(sql + "asc"), PrimerRenglon(sql + "DESC"), 0, 1),
                  desde, hasta, true);
}

void PrimeraUltimaCategoria(int definicion, QLineEdit& desde, QLineEdit& hasta)
{
    const QString base = QStringLiteral(" cod_definicion,cod_categoria,descripcion FROM categorias_maestro WHERE cod_definicion = ") +
                         data::QuoteAsText(definicion) +
                         QStringLiteral(" ORDER BY cod_definicion,cod_categoria ");
    PonRangoEdits(LeePrimeroUltimo(PrimerRenglon(base + "asc"), PrimerRenglon(base + "DESC"), 1, 2),
                  desde, hasta, true);
}

QString CondicionRangoPedidos(int tipoFecha, const QDate& fechaDesde, const QDate& fechaHasta)
{
    const QString desde = data::Quote(fechaDesde);
    const QString hasta = data::Quote(fechaHasta.addDays(1));
    QString condicion;
    switch (tipoFecha) {
    case 0: condicion = "fecha_hora_pedido >= " + desde + " AND fecha_hora_pedido <= " + hasta; break;
    case 1: condicion = "fecha_hora_captura >= " + desde + " AND fecha_hora_captura <= " + hasta; break;
    default:
        condicion = "(fecha_hora_pedido>= " + desde + " AND fecha_hora_captura>= " + desde +
                    ") AND (fecha_hora_pedido<= " + hasta + " AND fecha_hora_captura<= " + hasta + ") ";
        break;
    }
    return " WHERE " + condicion + " ";
}

void RangoPedidos(int tipoFecha, bool porId, QLineEdit& desde, const QDate& fechaDesde,
                  const QDate& fechaHasta, QLineEdit& hasta)
{
    const QString donde = CondicionRangoPedidos(tipoFecha, fechaDesde, fechaHasta);
    const QString columnas = porId ? QStringLiteral(" id_pedido, num_pedido FROM pedidos_maestro")
                                   : QStringLiteral(" num_pedido, id_pedido FROM pedidos_maestro");
    const QString orden = porId ? QStringLiteral("ORDER BY id_pedido ") : QStringLiteral("ORDER BY num_pedido ");
    const QString prefijo = data::dialect::DatePrefix(TipoBase());
    const PrimeroUltimo r =
        LeePrimeroUltimo(prefijo + PrimerRenglon(columnas + donde + orden + "asc"),
                         prefijo + PrimerRenglon(columnas + donde + orden + "DESC"), 0, -1);
    if (r.hayPrimero)
        desde.setText(r.codigoPrimero);
    else
        desde.clear();
    if (r.hayUltimo)
        hasta.setText(r.codigoUltimo);
    else
        hasta.clear();
}

void LlenaComboCampos(const data::DataSet& datos, QComboBox& combo)
{
    combo.clear();
    combo.addItems(datos.FieldNames());
}

QString CodigoDeCombo(const QComboBox& combo, int largo)
{
    const QString texto = combo.currentText();
    if (texto.size() > largo && texto.at(largo) == QLatin1Char(' '))
        return texto.left(largo).trimmed();
    return texto.trimmed();
}

int AnchoColumna(TSQLFijo tabla, const QString& columna)
{
    // estado: proceso: column widths of the schema, the same for every operation
    static QHash<QString, QHash<QString, int>> anchos;
    const QString nombre = tabla.Texto();
    auto it = anchos.constFind(nombre);
    if (it == anchos.cend()) {
        if (!DMComun || !DMComun->Conexion0())
            return 0;
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select * from " + nombre + " where 1=0");
        if (!q.Open())
            return 0;
        QHash<QString, int> columnas;
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.Fields(i).DataType() == data::FieldType::String)
                // mayúsculas: nombre de columna
                columnas.insert(q.Fields(i).FieldName().toLower(), q.Fields(i).Size());
        it = anchos.insert(nombre, columnas);
    }
    return it->value(columna.toLower());   // mayúsculas: nombre de columna
}

int IndiceComboCampo(QComboBox& combo, const data::Field& campo)
{
    if (campo.IsNull())
        return -1;
    const int n = campo.Size() > 0 ? campo.Size() : 2;
    const QString valor = campo.AsString();
    if (combo.currentText().left(n).trimmed() == valor)
        return combo.currentIndex();
    const QString buscado = valor.trimmed();
    for (int i = 0; i < combo.count(); ++i) {
        combo.setCurrentIndex(i);
        if (combo.itemText(i).left(n).trimmed() == buscado)
            return i;
    }
    return -1;
}
