/*
 * Answers whether a record with a given key is present, one statement per catalogue table. Nearly
 * all checks hand their SQL to HayRenglon on the shared qryTemp and pass back its result, so a
 * caller must not be reading qryTemp at the time. Three go further: ExisteTipoMovimiento and
 * ExisteCuentaContable also return fields of the row, and ExisteDoctor leaves its row open in
 * QryDoctoresAux. Keys are compared by equality on every part given, without wildcards or nearest
 * matches.
 */
#include "core/datamodule/CvnDMCatalogo.h"

#include "core/datamodule/CvnDMCatalogoInterno.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using data::Quote;
using namespace dmcatalogo;

// --- existence checks --------------------------------------------------------

bool TDMCorvanta::ExisteCaja(qint16 numero)
{
    // Only the presence of a row matters, so the statement selects the key itself and no value is
    // read from it.
    return HayRenglon(*qryTemp, "SELECT numero FROM  cajas WHERE numero = " + Quote(numero));
}

bool TDMCorvanta::ExisteNombreCaja(const QString& nombre)
{
    // The till's own row counts too: asking with the unchanged name of an existing till gives
    // true, so a caller that edits one has to compare with the old name first.
    return HayRenglon(*qryTemp, "SELECT nombre FROM  cajas WHERE nombre = " + Quote(nombre));
}

bool TDMCorvanta::ExisteDoctor(const QString& cedula)
{
    // Returns before touching QryDoctoresAux, which then still holds whatever the previous call
    // left in it; read it only after a true result.
    if (cedula.isEmpty())
        return false;
    // There is no Cierra guard here, unlike in ExisteCuentaContable: the caller reads the doctor's
    // fields from the open row, and a guard would close it before the return.
    return AbreConRenglon(*QryDoctoresAux, "SELECT * FROM doctores WHERE cedula= " + Quote(cedula));
}

bool TDMCorvanta::ExisteCliente(int numeroCliente, const QString& sucursal)
{
    // Number and branch form the key together: customer 15 of another branch does not make 15
    // exist here.
    return HayRenglon(*qryTemp, "SELECT numero_cliente FROM  clientes WHERE numero_cliente = "
                                    + Quote(numeroCliente) + " AND sucursal= " + Quote(sucursal));
}

bool TDMCorvanta::ExisteTipoMovimiento(const QString& codigo, QString& tipoOperacion)
{
    // Cleared first, so that an unknown code does not leave the operation type of the movement
    // asked for before.
    tipoOperacion.clear();
    // One query answers both questions: the result says whether the type exists and tipoOperacion
    // receives its kind of operation.
    return LeeTexto(*qryTemp,
                    "SELECT codigo_movimiento,tipo_de_operacion FROM movimientos_tipos WHERE "
                    "codigo_movimiento = " + Quote(codigo),
                    "tipo_de_operacion", tipoOperacion);
}

bool TDMCorvanta::ExisteFormaPago(const QString& codigo)
{
    return HayRenglon(*qryTemp, "SELECT cod_pago FROM  pagos WHERE cod_pago = " + Quote(codigo));
}

bool TDMCorvanta::ExisteFuncion(const QString& idFuncion)
{
    return HayRenglon(*qryTemp, "SELECT id_funcion FROM  fun_funciones WHERE id_funcion = "
                                    + Quote(idFuncion));
}

bool TDMCorvanta::ExisteGrupoUsuarios(const QString& grupo)
{
    // Asks for the group's own record; whether anyone belongs to it is a separate question,
    // answered by GrupoTieneUsuarios.
    return HayRenglon(*qryTemp, "SELECT clave_grupo FROM  fun_grupos WHERE clave_grupo = "
                                    + Quote(grupo));
}

bool TDMCorvanta::ExisteImpresora(const QString& idImpresora)
{
    return HayRenglon(*qryTemp, "SELECT id_impresora FROM  impresoras WHERE id_impresora = "
                                    + Quote(idImpresora));
}

bool TDMCorvanta::ExisteSucursal(const QString& sucursal)
{
    return HayRenglon(*qryTemp, "SELECT id_sucursal FROM  sucursales WHERE id_sucursal = "
                                    + Quote(sucursal));
}

bool TDMCorvanta::ExisteCuentaContable(const QString& cuenta, const QString& sucursal,
                                       const QString& tipoPoliza, QString& descripcion,
                                       QString& tipoCuenta)
{
    // Only the description is reset. A caller that reuses tipoCuenta has to check the result
    // before trusting it, as it may still belong to the previous account.
    descripcion.clear();
    QString sql = "SELECT cuenta_poliza,descripcion,tipo_cuenta FROM cuentas_contables WHERE "
                  "cuenta_poliza = " + Quote(cuenta) + " AND sucursal= " + Quote(sucursal);
    // The filter on the policy type is added only when one is given, and only its first character
    // is used: "AB" filters just as "A" does. The emptiness test also protects at(0), which needs
    // at least one character. With the filter, an account that exists but does not accept that
    // type counts as not found.
    if (!tipoPoliza.isEmpty())
        sql += " AND " + CondicionTipoPoliza("tipo_poliza", tipoPoliza.at(0));
    // Declared before the query is opened, so qryTemp is closed on both returns. The fields are
    // read by hand because two columns are needed and LeeTexto delivers one.
    Cierra cierre(*qryTemp);
    if (!AbreConRenglon(*qryTemp, sql))
        return false;
    // Both texts are copied while the row is open, since the guard closes qryTemp when the method
    // ends.
    descripcion = qryTemp->FieldByName("descripcion").AsString();
    tipoCuenta = qryTemp->FieldByName("tipo_cuenta").AsString();
    return true;
}

bool TDMCorvanta::ExisteGrupoClientes(const QString& grupo)
{
    // Concerns customer groups, kept apart from the user groups that ExisteGrupoUsuarios looks up
    // in fun_grupos.
    return HayRenglon(*qryTemp, "SELECT num_grupo FROM  clientes_grupos WHERE num_grupo = "
                                    + Quote(grupo));
}

bool TDMCorvanta::ExisteMotivoDevolucion(const QString& motivo)
{
    return HayRenglon(*qryTemp, "SELECT cod_motivo FROM  motivos_devolucion WHERE cod_motivo = "
                                    + Quote(motivo));
}

bool TDMCorvanta::ExisteUsuario(const QString& usuario)
{
    return HayRenglon(*qryTemp, "SELECT clave_usuario FROM  fun_usuarios WHERE clave_usuario = "
                                    + Quote(usuario));
}

bool TDMCorvanta::GrupoTieneUsuarios(const QString& grupo)
{
    // Searches from the users' side and does not look at fun_grupos, so one user row that carries
    // the group is enough, even if the group has no record of its own.
    return HayRenglon(*qryTemp,
                      "SELECT clave_usuario FROM fun_usuarios WHERE grupo=" + Quote(grupo));
}

bool TDMCorvanta::ExisteDefinicionCategoria(const QString& definicion)
{
    // Checks the definition only; a true result does not mean that it has categories.
    return HayRenglon(*qryTemp,
                      "SELECT cod_definicion FROM  categorias_definicion WHERE cod_definicion = "
                          + Quote(definicion));
}

bool TDMCorvanta::ExisteCategoria(const QString& definicion, const QString& categoria)
{
    // A category code has meaning only within its definition: code "10" under definition "1" does
    // not exist for definition "2", so both parts are compared.
    return HayRenglon(*qryTemp,
                      "SELECT cod_definicion FROM  categorias_maestro WHERE cod_definicion = "
                          + Quote(definicion) + " AND  cod_categoria = " + Quote(categoria));
}

bool TDMCorvanta::ExisteImpuesto(const QString& impuesto)
{
    // Compares the code alone and not its kind, so a VAT code and an IEPS code both count as
    // existing.
    return HayRenglon(*qryTemp, "SELECT cod_impuesto FROM  impuestos WHERE cod_impuesto = "
                                    + Quote(impuesto));
}

bool TDMCorvanta::ExisteProveedor(const QString& proveedor)
{
    return HayRenglon(*qryTemp,
                      "SELECT cod_provedor FROM  provedores_maestro WHERE cod_provedor = "
                          + Quote(proveedor));
}

bool TDMCorvanta::ExisteArticuloSucursal(const QString& articulo, const QString& atributo1,
                                         const QString& atributo2, const QString& sucursal)
{
    // All four parts must match one stock row. An article kept by size is not found when asked for
    // with blank attributes, and one stocked only at another branch is not found here.
    return HayRenglon(*qryTemp,
                      "SELECT cod_articulo FROM  articulos_existencias WHERE cod_articulo = "
                          + Quote(articulo) + " AND   cod_atributo1 = " + Quote(atributo1)
                          + " AND   cod_atributo2 = " + Quote(atributo2)
                          + " AND   sucursal = " + Quote(sucursal));
}

bool TDMCorvanta::ExistePromocion(const QString& promocion)
{
    return HayRenglon(*qryTemp, "SELECT cod_promocion FROM  promociones WHERE cod_promocion = "
                                    + Quote(promocion));
}

bool TDMCorvanta::ExisteProveedorArticulo(const QString& proveedor, const QString& articuloBase)
{
    // The cost row is tied to the base article, so the answer is the same for all its attributes.
    return HayRenglon(*qryTemp,
                      "SELECT cod_provedor FROM provedores_costos WHERE cod_provedor = "
                          + Quote(proveedor) + " AND cod_articulo_base = " + Quote(articuloBase));
}

bool TDMCorvanta::ExistePagoRestringido(const QString& pago, const QString& movimiento)
{
    // A true result means that the pair is listed as restricted, not that the payment form is
    // allowed for the movement.
    return HayRenglon(*qryTemp, "SELECT cod_pago FROM pagos_restringidos WHERE cod_pago = "
                                    + Quote(pago) + " AND cod_movimiento = " + Quote(movimiento));
}

bool TDMCorvanta::ExisteComponente(const QString& kit, const QString& componente,
                                   const QString& atributo1, const QString& atributo2)
{
    // The attributes are part of the key: a kit may hold the same component in size M and in size
    // L as two rows, and each is checked on its own.
    return HayRenglon(*qryTemp,
                      "SELECT cod_articulo_base FROM articulos_componentes WHERE "
                      "cod_articulo_base= " + Quote(kit) + " AND cod_componente= "
                          + Quote(componente) + " AND cod_compo_atributo1= " + Quote(atributo1)
                          + " AND cod_compo_atributo2= " + Quote(atributo2));
}

bool TDMCorvanta::ExisteSerie(const QString& articulo, const QString& serie)
{
    // Serial numbers are checked per article: the same number registered under a different article
    // gives false.
    return HayRenglon(*qryTemp, "SELECT cod_articulo FROM articulos_series WHERE cod_articulo = "
                                    + Quote(articulo) + " AND numero_serie = " + Quote(serie));
}

bool TDMCorvanta::ExisteFolio(const QString& serie, int caja)
{
    // Each till has its own folio row for a series: series "A" at till 1 does not exist for till
    // 2.
    return HayRenglon(*qryTemp, "SELECT id_folio FROM folios WHERE id_folio = " + Quote(serie)
                                    + " AND  id_caja = " + Quote(caja));
}

bool TDMCorvanta::ExistePrecioVariable(const QString& articulo, const QString& atributo1,
                                       const QString& atributo2, const QString& sucursal,
                                       int cliente, int grupoClientes, double cantidadMinima)
{
    // All seven values are compared for equality because this looks for the same row and does not
    // choose a price. With a row for a minimum of 10, asking for 12 gives false, although a sale
    // of 12 would reach that minimum.
    return HayRenglon(*qryTemp,
                      "SELECT cod_articulo FROM articulos_precios_variables WHERE cod_articulo = "
                          + Quote(articulo) + " AND cod_atributo1= " + Quote(atributo1)
                          + " AND cod_atributo2= " + Quote(atributo2) + " AND sucursal= "
                          + Quote(sucursal) + " AND num_cliente = " + Quote(cliente)
                          + " AND num_grupo_clientes = " + Quote(grupoClientes)
                          + " AND cantidad_minima = " + Quote(cantidadMinima));
}

bool TDMCorvanta::ExistePromocionFinVenta(const QString& sucursal, const QString& idCategoria,
                                          const QString& categoria, int cliente,
                                          int grupoClientes, double importeMinimo,
                                          double cantidadMinima)
{
    // The minimum amount and quantity belong to the key as well, so one customer and category can
    // have several steps. A row for 500 is not found when asked for with 600, and a customer or
    // group number matches only rows that store that same number.
    return HayRenglon(*qryTemp,
                      "SELECT sucursal FROM promociones_fin_venta WHERE sucursal= "
                          + Quote(sucursal) + " AND num_cliente = " + Quote(cliente)
                          + " AND num_grupo_clientes = " + Quote(grupoClientes)
                          + " AND id_categoria= " + Quote(idCategoria) + " AND cod_categoria= "
                          + Quote(categoria) + " AND importe_venta_minimo= "
                          + Quote(importeMinimo) + " AND cantidad_venta_minima= "
                          + Quote(cantidadMinima));
}

bool TDMCorvanta::ExisteExcepcionImportacion(const QString& proveedor, const QString& sucursal,
                                             const QString& idCategoria,
                                             const QString& categoria)
{
    // Exceptions for every branch are stored with an empty branch, so the word shown to the user
    // is translated before comparing. Only the exact text "TODAS" is translated; "Todas" would be
    // searched as a branch code.
    const QString suc = sucursal == QLatin1String("TODAS") ? QString() : sucursal;
    // The branch must be the same: an exception stored for every branch is not found when asked
    // for with one particular branch.
    return HayRenglon(*qryTemp, "SELECT * FROM importacion_excepciones  WHERE cod_provedor= "
                                    + Quote(proveedor) + " and sucursal=" + Quote(suc)
                                    + " and id_categoria= " + Quote(idCategoria)
                                    + " and cod_categoria= " + Quote(categoria));
}

bool TDMCorvanta::ExisteExcepcionRangoPromocion(const QString& proveedor,
                                                const QString& idCategoria,
                                                const QString& categoria)
{
    // These exceptions have no branch in their key; supplier, category definition and category are
    // enough.
    return HayRenglon(*qryTemp,
                      "SELECT * FROM importacion_excepciones_rangos_promociones where "
                      " cod_provedor= " + Quote(proveedor) + " and id_categoria= "
                          + Quote(idCategoria) + " and cod_categoria= " + Quote(categoria));
}

bool TDMCorvanta::ExisteDescuentoImportacion(const QString& proveedor, const QString& idCategoria,
                                             const QString& categoria)
{
    // Uses the same three-part key as ExisteExcepcionRangoPromocion but a table of its own, so a
    // combination can have a discount without being an exception, and the reverse.
    return HayRenglon(*qryTemp, "SELECT * FROM importacion_descuentos  WHERE cod_provedor= "
                                    + Quote(proveedor) + " and id_categoria= "
                                    + Quote(idCategoria) + " and cod_categoria= "
                                    + Quote(categoria));
}

bool TDMCorvanta::ExisteCorrida(const QString& corrida)
{
    // Asks for the heading of the size run only; a run without any attribute pair still exists.
    return HayRenglon(*qryTemp, "SELECT * FROM categorias_corridas_maestro  WHERE cod_corrida= "
                                    + Quote(corrida));
}

bool TDMCorvanta::ExisteAtributoCorrida(const QString& corrida, const QString& atributo1,
                                        const QString& atributo2)
{
    // The order of the pair matters: a row with "M" as first attribute and "RED" as second is not
    // found when they are passed swapped. The heading is not checked here, as ExisteCorrida does
    // that.
    return HayRenglon(*qryTemp, "SELECT * FROM categorias_corridas_detalle  WHERE cod_corrida= "
                                    + Quote(corrida) + " and cod_atributo1= " + Quote(atributo1)
                                    + " and cod_atributo2= " + Quote(atributo2));
}

bool TDMCorvanta::ExisteSustanciaArticulo(const QString& sustancia, const QString& articulo)
{
    // Checks the link between a substance and an article only. A false result does not say which
    // of them is unknown; for the substance itself, NombreSustancia gives the answer.
    return HayRenglon(*qryTemp,
                      "SELECT codigo_sustancia  FROM articulos_genericos WHERE codigo_sustancia= "
                          + Quote(sustancia) + " AND cod_articulo= " + Quote(articulo));
}
