#include "support/FixtureMovimientos.h"

#include "platform/data/Sql.h"

namespace test {

namespace {

QString Valores(const QList<QString>& valores)
{
    return " values (" + QStringList(valores).join(',') + ")";
}

QString Q(const QString& v)
{
    return data::Quote(v);
}

QString Q(double v)
{
    return data::Quote(v);
}

QString Q(const QDateTime& v)
{
    return data::Quote(v);
}

} // namespace

FixtureMovimientos& FixtureMovimientos::Sql(const QString& sentencia)
{
    sentencias_ << sentencia;
    return *this;
}

FixtureMovimientos& FixtureMovimientos::Sucursal(const QString& codigo, const QString& nombre)
{
    return Sql("insert into sucursales (id_sucursal,nombre)" + Valores({Q(codigo), Q(nombre)}));
}

FixtureMovimientos& FixtureMovimientos::Impuesto(const QString& codigo, const QString& descripcion,
                                                 double porcentaje, const QString& ivaOIeps)
{
    Sql("delete from impuestos where cod_impuesto = " + Q(codigo));
    return Sql("insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps)" +
               Valores({Q(codigo), Q(descripcion), Q(porcentaje), Q(ivaOIeps)}));
}

FixtureMovimientos& FixtureMovimientos::Tipo(const QString& codigo, const QString& descripcion,
                                             const QString& operacion)
{
    Sql("delete from movimientos_tipos where codigo_movimiento = " + Q(codigo));
    return Sql("insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion)" +
               Valores({Q(codigo), Q(descripcion), Q(operacion)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Articulo& a)
{
    return Sql("insert into articulos_maestro (cod_articulo,descripcion_larga,cod_provedor,cod_cate1,"
               "tipo_articulo)" +
               Valores({Q(a.codigo), Q(a.descripcion), Q(a.proveedor), Q(a.categoria1), Q(a.tipo)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Movimiento& m)
{
    return Sql("insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,"
               "fecha_hora_movim,fecha_hora_corte,cajero_corte,num_documento,total_movimiento)" +
               Valores({Q(double(m.id)), Q(m.sucursal), Q(m.tipo), Q(m.fecha), Q(m.fecha), Q(m.cajero),
                        Q(double(m.documento)), Q(m.total)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Linea& l)
{
    return Sql("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,"
               "cod_articulo_base,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps,"
               "es_un_componente,cuantos_gratis,valor_descuentos,importe_descuento_monedero,"
               "cod_atributo1,cod_atributo2,observaciones,costo_promedio,costo_ultima_entrada,precio,"
               "cod_depto)" +
               Valores({Q(double(l.movimiento)), Q(l.sucursal), Q(double(l.renglon)), Q(l.articulo),
                        Q(l.base.isEmpty() ? l.articulo : l.base), Q(l.cantidad), Q(l.totalNeto),
                        Q(l.iva), Q(l.ieps), Q(l.codigoIva), Q(l.codigoIeps),
                        Q(QString(l.componente ? "S" : "N")), Q(l.gratis), Q(l.descuentos),
                        Q(l.monedero), Q(l.atributo1), Q(l.atributo2), Q(l.observaciones),
                        Q(l.costoPromedio), Q(l.costoUltima), Q(l.precio), Q(l.depto)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Pago& p)
{
    return Sql("insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,"
               "id_movimiento,fecha_hora_movim,id_pago,sigla_pago,importe_pago_pesos)" +
               Valores({Q(p.sucursal), Q(p.fecha), Q(QString("C1")), Q(1.0), Q(double(p.movimiento)),
                        Q(p.fecha), Q(double(p.id)), Q(p.sigla), Q(p.importe)}));
}

FixtureMovimientos& FixtureMovimientos::Apartado(int numero, const QStringList& articulos,
                                                 const QString& estatus)
{
    Sql("insert into apartados_maestro (num_apartado,estatus)" +
        Valores({Q(double(numero)), Q(estatus)}));
    int renglon = 0;
    for (const QString& a : articulos)
        Sql("insert into apartados_articulos (num_apartado,id_apartado,cod_articulo,cantidad)" +
            Valores({Q(double(numero)), Q(double(++renglon)), Q(a), Q(1.0)}));
    return *this;
}

FixtureMovimientos& FixtureMovimientos::Agrega(const PagoApartado& p)
{
    return Sql("insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,"
               "fecha_hora_movim,fecha_hora_corte)" +
               Valores({Q(double(p.apartado)), Q(double(p.id)), Q(p.importe), Q(p.sucursal),
                        Q(p.fecha), Q(p.fecha)}));
}

FixtureMovimientos& FixtureMovimientos::TipoInventario(const QString& codigo,
                                                       const QString& descripcion,
                                                       const QString& operacion,
                                                       const QString& tipoMovim,
                                                       const QString& pideProveedor)
{
    Sql("delete from movimientos_tipos where codigo_movimiento = " + Q(codigo));
    return Sql("insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,"
               "tipo_movim,pide_provedor)" +
               Valores({Q(codigo), Q(descripcion), Q(operacion), Q(tipoMovim), Q(pideProveedor)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const ArticuloInventario& a)
{
    return Sql("insert into articulos_maestro (cod_articulo,descripcion_larga,cod_provedor,cod_cate1,"
               "cod_subcate1,inventariable,tiene_componentes,activo,tipo_articulo)" +
               Valores({Q(a.codigo), Q(a.descripcion), Q(a.proveedor), Q(a.categoria1),
                        Q(QString(a.atributos ? "S" : "")), Q(a.inventariable), Q(a.tieneComponentes),
                        Q(a.activo), Q(QString("N"))}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Existencia& e)
{
    return Sql("insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,"
               "existencia,piezas_por_empaque,costo_promedio,costo_ultima_entrada,precio_venta,"
               "cod_promocion,cod_promocion_fija)" +
               Valores({Q(e.articulo), Q(e.atributo1), Q(e.atributo2), Q(e.sucursal), Q(e.existencia),
                        Q(double(e.piezas)), Q(e.costoPromedio), Q(e.costoUltima), Q(e.precio),
                        Q(e.promocion), Q(e.promocionFija)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const MovimientoInventario& m)
{
    return Sql("insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,"
               "fecha_hora_movim,fecha_hora_corte,total_movimiento,total_iva,total_ieps)" +
               Valores({Q(double(m.id)), Q(m.sucursal), Q(m.tipo), Q(m.operacion), Q(m.fecha),
                        Q(m.corte.isValid() ? m.corte : m.fecha), Q(m.total), Q(m.iva), Q(m.ieps)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const LineaInventario& l)
{
    return Sql("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,"
               "cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,"
               "existencia_atributo,costo_promedio,costo_ultima_entrada,precio,es_un_componente,"
               "total_neto,valor_iva,valor_ieps,codigo_iva)" +
               Valores({Q(double(l.movimiento)), Q(l.sucursal), Q(double(l.renglon)), Q(l.articulo),
                        Q(l.articulo), Q(l.atributo1), Q(l.atributo2), Q(l.cantidad),
                        Q(l.existenciaArticulo), Q(l.existenciaAtributo), Q(l.costoPromedio),
                        Q(l.costoUltima), Q(l.precio), Q(QString(l.componente ? "S" : "N")),
                        Q(l.totalNeto), Q(l.iva), Q(l.ieps), Q(l.codigoIva)}));
}

FixtureMovimientos& FixtureMovimientos::ConteoTerminado(const QString& sucursal,
                                                        const QDateTime& fecha)
{
    return Sql("insert into conteos_maestro (sucursal,fecha,conteo,estatus)" +
               Valores({Q(sucursal), Q(fecha), Q(1.0), Q(QString("T"))}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Conteo& c)
{
    return Sql("insert into conteos_detalle (sucursal,fecha,conteo,cod_articulo,cod_atributo1,"
               "cod_atributo2,cantidad)" +
               Valores({Q(c.sucursal), Q(c.fecha), Q(1.0), Q(c.articulo), Q(c.atributo1),
                        Q(c.atributo2), Q(c.cantidad)}));
}

FixtureMovimientos& FixtureMovimientos::Agrega(const Cobro& c)
{
    const QString llave = Q(c.sucursal) + "," + Q(double(c.cliente)) + "," + Q(c.sucursal) + "," +
                          Q(double(c.operacion));
    Sql("insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,"
        "id_movim_opera,estatus) select " + llave + "," + Q(c.estatus) +
        " from dual where not exists (select * from clientes_cobrar_maestro where sucursal = " +
        Q(c.sucursal) + " and numero_cliente = " + Q(double(c.cliente)) +
        " and id_movim_opera = " + Q(double(c.operacion)) + ")");
    return Sql("insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,"
               "id_movim_opera,fecha_opera,importe_opera)" +
               Valores({Q(c.sucursal), Q(double(c.cliente)), Q(c.sucursal), Q(double(c.operacion)),
                        Q(c.fecha), Q(c.importe)}));
}

FixtureMovimientos& FixtureMovimientos::Proveedor(const QString& codigo, const QString& nombre)
{
    return Sql("insert into provedores_maestro (cod_provedor,nombre)" + Valores({Q(codigo), Q(nombre)}));
}

FixtureMovimientos& FixtureMovimientos::Definicion(const QString& nivel, const QString& descripcion)
{
    Sql("delete from categorias_definicion where cod_definicion = " + Q(nivel));
    return Sql("insert into categorias_definicion (cod_definicion,descripcion)" +
               Valores({Q(nivel), Q(descripcion)}));
}

FixtureMovimientos& FixtureMovimientos::Categoria(const QString& nivel, const QString& codigo,
                                                  const QString& descripcion)
{
    return Sql("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion)" +
               Valores({Q(nivel), Q(codigo), Q(descripcion)}));
}

FixtureMovimientos FixtureMovimientos::Costos()
{
    FixtureMovimientos f = Base();
    f.Proveedor("PR1", "PROVEEDOR UNO").Proveedor("PR2", "PROVEEDOR DOS");
    f.Definicion("1", "DEPARTAMENTO").Categoria("1", "ROPA", "ROPA").Categoria("1", "BAÑO", "BAÑO");
    f.Impuesto("B", "IVA 8%", 8, "I");
    for (const auto& [articulo, costo] : {std::pair{"CAMISA", 20.0}, {"JABON", 5.0}, {"KIT", 30.0}})
        f.Sql("update movimientos_detalle set costo_promedio = " + Q(costo) +
              ", costo_ultima_entrada = " + Q(costo + 1) + " where codigo_articulo = " +
              Q(QString(articulo)) + " and es_un_componente = 'N'");
    return f;
}

FixtureMovimientos FixtureMovimientos::Base()
{
    const QDate marzo(2024, 3, 5);
    auto a = [&](int dia, int hora) { return QDateTime(marzo.addDays(dia), QTime(hora, 0)); };
    FixtureMovimientos f;
    f.Sucursal("001", "CENTRO").Sucursal("002", "NORTE");
    f.Impuesto("A", "IVA 16%", 16, "I").Impuesto("P", "IEPS 8%", 8, "E");
    f.Tipo("010", "VENTA MOSTRADOR", "V").Tipo("020", "DEVOLUCION", "T");
    f.Agrega(Articulo{"CAMISA", "CAMISA MANGA LARGA", "PR1", "ROPA"})
        .Agrega(Articulo{"JABON", "JABON DE TOCADOR", "PR2", "BAÑO"})
        .Agrega(Articulo{"KIT", "KIT DE BAÑO", "PR2", "BAÑO"})
        .Agrega(Articulo{"TOALLA", "TOALLA", "PR2", "BAÑO"});
    f.Agrega(Movimiento{.id = 1, .fecha = a(0, 10), .documento = 1, .total = 150});
    f.Agrega(Linea{.movimiento = 1, .renglon = 1, .articulo = "CAMISA", .cantidad = -2, .totalNeto = 58,
                   .iva = 8, .codigoIva = "A", .atributo1 = "ROJ", .atributo2 = "CH"});
    f.Agrega(Linea{.movimiento = 1, .renglon = 2, .articulo = "JABON", .cantidad = -3, .totalNeto = 27,
                   .ieps = 2, .codigoIeps = "P", .gratis = -1});
    f.Agrega(Linea{.movimiento = 1, .renglon = 3, .articulo = "KIT", .cantidad = -1, .totalNeto = 65,
                   .iva = 8.97, .codigoIva = "A"});
    f.Agrega(Linea{.movimiento = 1, .renglon = 4, .articulo = "TOALLA", .base = "KIT",
                   .componente = true});
    f.Agrega(Linea{.movimiento = 1, .renglon = 5, .articulo = "JABON", .base = "KIT",
                   .componente = true});
    f.Agrega(Pago{.movimiento = 1, .sigla = "EFE", .importe = 100, .fecha = a(0, 10)});
    f.Agrega(Pago{.movimiento = 1, .sigla = "TAR", .importe = 50, .fecha = a(0, 10), .id = 2});
    f.Agrega(Movimiento{.id = 1, .sucursal = "002", .fecha = a(1, 11), .documento = 1, .total = 9});
    f.Agrega(Linea{.movimiento = 1, .sucursal = "002", .articulo = "JABON", .cantidad = -1,
                   .totalNeto = 9, .ieps = 0.67, .codigoIeps = "P"});
    f.Agrega(Pago{.movimiento = 1, .sucursal = "002", .sigla = "EFE", .importe = 9, .fecha = a(1, 11)});
    f.Apartado(1, {"TOALLA", "JABON"});
    f.Agrega(PagoApartado{.apartado = 1, .importe = 100, .fecha = a(0, 12)});
    f.Agrega(PagoApartado{.apartado = 1, .importe = 50, .fecha = a(1, 12), .id = 2});
    f.Agrega(PagoApartado{.apartado = 1, .sucursal = "002", .importe = 70, .fecha = a(1, 12), .id = 3});
    return f;
}

} // namespace test
