/*
 * Reads single values for a catalogue key (names, descriptions, prices, taxes) and tells whether a
 * barcode or alternate code already belongs to another record. Each method builds its statement
 * with Quote and runs it at once. LeeTexto serves those that need one text column, while
 * AbreConRenglon under a Cierra guard serves those that read fields themselves. Nearly all share
 * qryTemp, so a caller must not keep rows open in it across a call. Price, stock and package
 * look-ups use QryExistencia instead. The duplicate checks go through CodigoRepetido, which
 * separates the search from the notice.
 */
#include "core/datamodule/CvnDMCatalogo.h"

#include "core/datamodule/CvnDMCatalogoInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using data::Quote;
using namespace dmcatalogo;

// --- look-ups -------------------------------------------------------------------

void TDMCorvanta::NombreGrupoClientes(const QString& grupo, QString& nombre)
{
    // Cleared before the query, so an unknown group cannot leave the name of the previous one in
    // the caller's variable.
    nombre.clear();
    LeeTexto(*qryTemp, "SELECT nombre FROM  clientes_grupos WHERE num_grupo = " + Quote(grupo),
             "nombre", nombre);
}

// Runs the query for an empty user code too; BuscaNombreUsuario is the variant that skips it.
void TDMCorvanta::NombreUsuario(const QString& usuario, QString& nombre)
{
    nombre.clear();
    LeeTexto(*qryTemp,
             "SELECT nombre FROM  fun_usuarios WHERE clave_usuario= " + Quote(usuario), "nombre",
             nombre);
}

void TDMCorvanta::BuscaNombreUsuario(const QString& usuario, QString& nombre)
{
    nombre.clear();
    // The name is already cleared here, so an empty code ends with an empty name and qryTemp
    // untouched.
    if (usuario.isEmpty())
        return;
    LeeTexto(*qryTemp,
             "SELECT nombre FROM fun_usuarios WHERE clave_usuario = " + Quote(usuario), "nombre",
             nombre);
}

// The result tells an unknown article from one whose long description is blank: both leave
// descripcion empty, but only the first is a failed look-up.
bool TDMCorvanta::DescripcionArticulo(const QString& articulo, QString& descripcion)
{
    descripcion.clear();
    return LeeTexto(*qryTemp,
                    "SELECT descripcion_larga FROM  articulos_maestro WHERE cod_articulo = "
                        + Quote(articulo),
                    "descripcion_larga", descripcion);
}

void TDMCorvanta::NombreProveedor(const QString& proveedor, QString& nombre)
{
    nombre.clear();
    LeeTexto(*qryTemp,
             "SELECT nombre FROM provedores_maestro WHERE cod_provedor = " + Quote(proveedor),
             "nombre", nombre);
}

// Names the definition itself, such as a level of classification, and not one of its categories,
// which live in categorias_maestro.
void TDMCorvanta::DescripcionDefinicion(const QString& definicion, QString& descripcion)
{
    descripcion.clear();
    LeeTexto(*qryTemp,
             "SELECT descripcion FROM  categorias_definicion WHERE cod_definicion = "
                 + Quote(definicion),
             "descripcion", descripcion);
}

void TDMCorvanta::DescripcionCuentaContable(const QString& cuenta, const QString& sucursal,
                                            QString& descripcion)
{
    descripcion.clear();
    // An account is identified by its number together with the branch, so the same number may
    // carry another description elsewhere. Unlike NombreCliente, an empty sucursal is compared as
    // given and does not fall back to this branch.
    LeeTexto(*qryTemp,
             "SELECT descripcion FROM cuentas_contables WHERE cuenta_poliza = " + Quote(cuenta)
                 + " AND   sucursal= " + Quote(sucursal),
             "descripcion", descripcion);
}

void TDMCorvanta::NombreCliente(const QString& numeroCliente, const QString& sucursal,
                                QString& nombre)
{
    nombre.clear();
    // The branch is settled before the statement is built because customer numbers are looked up
    // per branch: number 15 with an empty sucursal is searched as 15 at gSucursal, never at every
    // branch.
    const QString suc = sucursal.isEmpty() ? gSucursal : sucursal;
    LeeTexto(*qryTemp,
             "SELECT nombre FROM clientes WHERE numero_cliente = " + Quote(numeroCliente)
                 + " and sucursal= " + Quote(suc),
             "nombre", nombre);
}

bool TDMCorvanta::NombreSustancia(const QString& sustancia, QString& nombre)
{
    nombre.clear();
    // Selects the whole row but hands over only nombre_sustancia; the result doubles as an
    // existence check for the substance.
    return LeeTexto(*qryTemp,
                    "SELECT *  FROM  sustancias_activas WHERE codigo_sustancia= "
                        + Quote(sustancia),
                    "nombre_sustancia", nombre);
}

void TDMCorvanta::SubcategoriasArticulo(const QString& articulo, QString& definicionAtributo1,
                                        QString& definicionAtributo2)
{
    // The guard is set before the query is opened, so qryTemp is closed on the early return as
    // well as after both fields are read.
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(*qryTemp,
                        "SELECT cod_subcate1, cod_subcate2 FROM articulos_maestro WHERE "
                        "cod_articulo = " + Quote(articulo)))
        return;
    // Both definitions are copied while the row is still open; they are assigned together or not
    // at all.
    definicionAtributo1 = qryTemp->FieldByName("cod_subcate1").AsString();
    definicionAtributo2 = qryTemp->FieldByName("cod_subcate2").AsString();
}

bool TDMCorvanta::UsaBascula(const QString& articulo)
{
    QString valor;
    LeeTexto(*qryTemp,
             "SELECT usa_bascula FROM articulos_maestro WHERE cod_articulo = " + Quote(articulo),
             "usa_bascula", valor);
    // Only an exact upper-case "S" counts. An unknown article leaves valor empty and so gives
    // false, the same answer as an article that is not weighed.
    return valor == QLatin1String("S");
}

qint16 TDMCorvanta::DiasSinDepurar()
{
    Cierra cierre(*qryTemp);
    // The statement has no condition: the setting is taken from the first row of generales.
    // Without a row the answer is 0, which a caller cannot tell from a stored 0.
    if (!AbreConRenglon(*qryTemp, "SELECT dias_sin_depurar FROM generales"))
        return 0;
    // The value is narrowed to 16 bits, so the setting has to stay within 32767.
    return qint16(qryTemp->FieldByName("dias_sin_depurar").AsInteger());
}

bool TDMCorvanta::CodigoBarrasArticulo(const QString& articulo, QString& codigoBarras)
{
    if (articulo.isEmpty())
        return false;
    LeeTexto(*qryTemp,
             "SELECT cod_barras FROM articulos_existencias WHERE cod_articulo = "
                 + Quote(articulo) + " AND cod_atributo1=" + Quote(QString())
                 + " AND cod_atributo2=" + Quote(QString()) + " AND sucursal = "
                 + Quote(gSucursal),
             "cod_barras", codigoBarras);
    // The answer depends on the text and not on the row: an article whose row has a blank barcode
    // gives false.
    return !codigoBarras.isEmpty();
}

bool TDMCorvanta::PrecioExistenciaArticulo(const QString& articulo, const QString& atributo1,
                                           const QString& atributo2, const QString& sucursal,
                                           double& existencia, double& precio)
{
    // Uses QryExistencia and not qryTemp, so rows a caller has open in qryTemp survive this call.
    // When there is no row, existencia and precio keep the values they came with.
    Cierra cierre(*QryExistencia);
    if (!AbreConRenglon(*QryExistencia,
                        "SELECT precio_venta, existencia FROM  articulos_existencias  WHERE "
                        "cod_articulo = " + Quote(articulo) + " AND cod_atributo1 = "
                            + Quote(atributo1) + " AND cod_atributo2 = " + Quote(atributo2)
                            + " AND sucursal = " + Quote(sucursal)))
        return false;
    // 4-decimal fixed point, as the price and stock columns are read elsewhere
    existencia = RedondeaDecimales(4, QryExistencia->FieldByName("existencia").AsFloat());
    precio = RedondeaDecimales(4, QryExistencia->FieldByName("precio_venta").AsFloat());
    return true;
}

bool TDMCorvanta::PiezasPorEmpaque(const QString& articulo, const QString& atributo1,
                                   const QString& atributo2, int& piezas)
{
    // One piece per package is the neutral value, set first so that a caller who multiplies by
    // piezas gets the plain quantity when the article has no row.
    piezas = 1;
    Cierra cierre(*QryExistencia);
    if (!AbreConRenglon(*QryExistencia,
                        "SELECT piezas_por_empaque  FROM  articulos_existencias  WHERE "
                        "cod_articulo = " + Quote(articulo) + " AND cod_atributo1 = "
                            + Quote(atributo1) + " AND cod_atributo2 = " + Quote(atributo2)))
        return false;
    piezas = QryExistencia->FieldByName("piezas_por_empaque").AsInteger();
    return true;
}

void TDMCorvanta::TotalesComponentes(const QString& kit, double& totalPrecio,
                                     double& totalCostoPromedio,
                                     double& totalCostoUltimaEntrada,
                                     double& totalCostoReposicion)
{
    // Zeroed before the query, so a failed statement leaves four zeros and not the totals of the
    // previous kit.
    totalPrecio = totalCostoPromedio = totalCostoUltimaEntrada = totalCostoReposicion = 0;
    Cierra cierre(*qryTemp);
    // Each total adds quantity times unit value over the kit's components at this branch: 2 pieces
    // at 10 and 1 at 5 give 25. The join matches the component and both attributes, so a component
    // without a row at this branch adds nothing. The columns are unqualified, so a name present in
    // both tables would make the statement ambiguous. An aggregate without GROUP BY returns a row
    // even for a kit without components.
    if (!AbreConRenglon(
            *qryTemp,
            "SELECT SUM(cantidad * precio) AS total_pv, SUM(cantidad * costo_promedio) AS "
            "total_cp,  SUM(cantidad * costo_ultima_entrada) AS total_cu, SUM(cantidad * "
            "costo_reposicion) AS total_cr FROM articulos_componentes, articulos_existencias "
            "WHERE cod_articulo_base = " + Quote(kit)
                + " AND cod_componente=cod_articulo"
                  " AND cod_compo_atributo1=cod_atributo1"
                  " AND cod_compo_atributo2=cod_atributo2"
                  " AND sucursal=" + Quote(gSucursal)))
        return;
    totalPrecio = qryTemp->FieldByName("total_pv").AsFloat();
    totalCostoPromedio = qryTemp->FieldByName("total_cp").AsFloat();
    totalCostoUltimaEntrada = qryTemp->FieldByName("total_cu").AsFloat();
    totalCostoReposicion = qryTemp->FieldByName("total_cr").AsFloat();
}

void TDMCorvanta::ImpuestosDepartamento(const QString& departamento, QString& codigoIva,
                                        QString& textoIva, QString& codigoIeps,
                                        QString& textoIeps)
{
    codigoIva.clear();
    textoIva.clear();
    codigoIeps.clear();
    textoIeps.clear();
    {
        // This inner block ends the guard before the rates are looked up: the lambda below reopens
        // the same qryTemp, so both codes must be copied and the query closed first.
        Cierra cierre(*qryTemp);
        // Departments are the categories of definition "1"; the same category code under another
        // definition is a different category.
        if (!AbreConRenglon(*qryTemp,
                            "SELECT cod_iva,cod_ieps FROM categorias_maestro WHERE "
                            "cod_categoria = " + Quote(departamento)
                                + " AND   cod_definicion = " + Quote("1")))
            return;
        codigoIva = qryTemp->FieldByName("cod_iva").AsString();
        codigoIeps = qryTemp->FieldByName("cod_ieps").AsString();
    }
    // Builds the rate text for one tax code and kind. A rate of 16 gives "  (16%)" and 16.5 gives
    // "  (16.5%)", since the 'g' format drops trailing zeros. A code missing from impuestos gives
    // an empty text while the code itself stays returned.
    auto texto = [this](const QString& codigo, const char* tipo) {
        Cierra cierre(*qryTemp);
        if (!AbreConRenglon(*qryTemp, "SELECT porcentaje FROM impuestos WHERE cod_impuesto= "
                                          + Quote(codigo) + " and iva_o_ieps= " + Quote(tipo)))
            return QString();
        return "  (" + QString::number(qryTemp->FieldByName("porcentaje").AsFloat(), 'g', 15)
               + "%)";
    };
    // A department without this tax skips the query and keeps the empty text.
    if (!codigoIva.isEmpty())
        textoIva = texto(codigoIva, "I");
    if (!codigoIeps.isEmpty())
        textoIeps = texto(codigoIeps, "E");
}

bool TDMCorvanta::ImpuestoSinUso(const QString& impuesto, const QString& tipo,
                                 QString& descripcion)
{
    // The kind picks the column to search: "I" looks in cod_iva and any other text in cod_ieps.
    // The same condition serves both tables, which share these column names.
    const QString condicion = tipo == QLatin1String("I") ? " WHERE cod_iva= " + Quote(impuesto)
                                                         : " WHERE cod_ieps= " + Quote(impuesto);
    // One row is enough to prove the tax is in use. The limit is written in two places because
    // databases differ: some take it before the column list, others at the end of the statement.
    auto primero = [&condicion](const char* tabla) {
        const QString t = QString::fromLatin1(tabla);
        return "select " + data::dialect::Top(TipoBase(), 1) + "* from " + t + condicion +
               data::dialect::Limit(TipoBase(), 1);
    };
    // Articles are searched before categories, so when both use the tax, descripcion names an
    // article.
    if (LeeTexto(*qryTemp, primero("articulos_maestro"), "descripcion_larga", descripcion))
        return false;
    if (LeeTexto(*qryTemp, primero("categorias_maestro"), "descripcion", descripcion))
        return false;
    return true;
}

// --- duplicate checks ------------------------------------------------------------

namespace {

// True when sql finds another holder (its column campo) of codigo, which
// aviso is then given; a blank code is never repeated.
template <typename Aviso>
bool CodigoRepetido(data::Query& q, const QString& codigo, const QString& sql, const char* campo,
                    Aviso aviso)
{
    // Many records may have no code, and those blanks must not count as repeats of each other.
    // Only this test ignores spaces; the statement compares the code as it was passed.
    if (QuitaEspacios(codigo).isEmpty())
        return false;
    QString otro;
    if (!LeeTexto(q, sql, campo, otro))
        return false;
    // The notice comes after the holder has been copied and qryTemp closed, so no query stays open
    // while a dialog waits for the user.
    aviso(otro);
    return true;
}

void AvisaCodigoBarras(const QString& codigoBarras, const QString& otro)
{
    ui::Message("El código de barras: " + codigoBarras
                + ", ya lo tiene registrado el artículo: " + otro);
}

} // namespace

bool TDMCorvanta::CodigoBarrasRepetidoEnArticulo(const QString& articulo,
                                                 const QString& codigoBarras,
                                                 const QString& atributo2)
{
    // Looks inside the same article at this branch for a row with another second attribute. With
    // barcode 750 on size M, asking for size L finds it, and the message names the article itself.
    // CodigoBarrasRepetido covers the other articles.
    return CodigoRepetido(
        *qryTemp, codigoBarras,
        "SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo = " + Quote(articulo)
            + " AND  cod_barras = " + Quote(codigoBarras) + " AND cod_atributo2 <> "
            + Quote(atributo2) + " AND sucursal = " + Quote(gSucursal),
        "cod_articulo", [&](const QString& otro) { AvisaCodigoBarras(codigoBarras, otro); });
}

bool TDMCorvanta::CodigoBarrasRepetido(const QString& articulo, const QString& codigoBarras)
{
    // Excludes the article's own rows, so saving it again with its barcode is no repeat. There is
    // no branch condition: a holder at any branch counts.
    return CodigoRepetido(
        *qryTemp, codigoBarras,
        "SELECT cod_articulo FROM articulos_existencias WHERE cod_articulo <> " + Quote(articulo)
            + " AND  cod_barras = " + Quote(codigoBarras),
        "cod_articulo", [&](const QString& otro) { AvisaCodigoBarras(codigoBarras, otro); });
}

bool TDMCorvanta::CodigoAlternoRepetido(bool muestraMensaje, const QString& articulo,
                                        const QString& codigoAlterno)
{
    return CodigoRepetido(
        *qryTemp, codigoAlterno,
        "SELECT cod_articulo FROM articulos_maestro WHERE cod_articulo<>" + Quote(articulo)
            + " AND cod_alterno=" + Quote(codigoAlterno),
        "cod_articulo", [&](const QString& otro) {
            // The flag silences only the message; the result is the same, so a caller can test a
            // code quietly and decide for itself.
            if (muestraMensaje)
                ui::Message("El código alterno: " + codigoAlterno
                            + ", ya lo tiene registrado el artículo: " + otro);
        });
}

bool TDMCorvanta::CodigoAlternoClienteRepetido(const QString& numeroCliente,
                                               const QString& codigoAlterno)
{
    // Searches the customers of all branches and excludes by number alone, so the customer being
    // edited does not collide with its own code.
    return CodigoRepetido(
        *qryTemp, codigoAlterno,
        "SELECT numero_cliente FROM clientes WHERE codigo_alterno= " + Quote(codigoAlterno)
            + " AND numero_cliente<>" + Quote(numeroCliente),
        "numero_cliente", [&](const QString& otro) {
            ui::Message("El codigo alterno " + codigoAlterno + ", ya está asignado al cliente "
                        + otro);
        });
}
