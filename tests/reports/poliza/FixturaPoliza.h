#pragma once
// The seeded day of the accounting-entry tests: two branches' charts with the
// same numbers; a sale of 150 on two tenders with its cost, a credit sale of
// 80, a sale of 10 dollars at 20, a pick-up, two customer payments, a layaway
// payment, a service order received and one delivered against its earlier
// advance; one cashier's cut with a surplus and a shortage; a transfer from
// 001 to 002, both branches on one inter-branch account. Prices include VAT
// (16 %). The day balances at 674.40.
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "platform/data/DataSet.h"
#include "platform/data/FaultInjection.h"
#include "reports/CvnPolizaContable.h"
#include "tests/reports/ModuloReporte.h"

namespace poliza_prueba {

inline void SinFilas() {}

inline const QDate kDia(2010, 12, 31);

class Poliza : public test::ModuloReporte<SinFilas> {
protected:
    void SetUp() override
    {
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        PreparaReporte("update generales set hora_inicio_nuevo_dia = '1900-01-01 00:00:00', "
                       "precios_con_impuesto_incluido = 'S', sucursal_matriz = '000'");
        for (const char* t : {"cuentas_contables", "cuentas_contables_movimientos", "pagos",
                              "cortes_entregas", "cortes_detalle", "movimientos_maestro",
                              "movimientos_detalle", "categorias_maestro", "apartados_pagos",
                              "apartados_maestro", "apartados_articulos", "ordenes_servicio",
                              "pedidos_maestro", "movimientos_monedero"})
            Ejecuta(QString("delete from ") + t);
        // the same chart numbers in two branches, 002 with other names
        for (const char* suc : {"001", "002"}) {
            const QString s = suc;
            const QString n = s == "001" ? "" : " 2";
            Cuenta("1101", "CAJA" + n, "C", "I", s);
            Cuenta("1102", "BANCOS TARJETAS" + n, "C", "I", s);
            Cuenta("1103", "CLIENTES CREDITO" + n, "C", "I", s);
            Cuenta("1104", "CAJA DOLARES" + n, "C", "I", s);
            Cuenta("4101", "VENTAS ROPA" + n, "A", "I", s);
            Cuenta("2101", "ABONOS CLIENTES" + n, "A", "I", s);
            Cuenta("2105", "ANTICIPO APARTADOS" + n, "A", "I", s);
            Cuenta("2106", "ANTICIPO ORDENES" + n, "A", "I", s);
            Cuenta("5101", "COSTO DE VENTAS" + n, "C", "I", s);
            Cuenta("1151", "INVENTARIO" + n, "A", "I", s);
            // one row serving income and purchase entries
            Cuenta("6101", "FALTANTE/SOBRANTE" + n, "A", "IO", s);
            Cuenta("6201", "DIFERENCIA REDONDEO" + n, "A", "I", s);
            Cuenta("1301", "INTERSUCURSALES" + n, "A", "N", s);
        }
        Ejecuta("delete from sucursales where id_sucursal in ('001','002')");
        Ejecuta("insert into sucursales (id_sucursal,nombre,cuenta_poliza) values "
                "('001','CENTRO','1301'),('002','NORTE','1301')");
        Ejecuta("delete from impuestos where cod_impuesto='1'");
        Ejecuta("insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values "
                "('1','IVA 16',16,'V')");
        Ejecuta("delete from articulos_maestro where cod_articulo in ('ABR','REP1')");
        Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_corta,descripcion_larga,"
                "cod_cate1,cod_iva) values ('ABR','ABRIGO','ABRIGO DE LANA','ROP','1'),"
                "('REP1','REPARACION','REPARACION DE ROPA','ROP','1')");
        Ejecuta("delete from clientes where numero_cliente in (7,8,9)");
        Ejecuta("insert into clientes (numero_cliente,sucursal,nombre,cuenta_contable) values "
                "(7,'001','CLIENTE SIETE','2101-07'),(8,'001','CLIENTE OCHO','1103-08')");
        Ejecuta("insert into pagos (cod_pago,descripcion,cuenta_poliza,afecta_saldos) values "
                "('EFE','EFECTIVO','1101','0'),('TAR','TARJETA','1102','0'),"
                "('CRE','CREDITO','1103','1'),('DLS','DOLARES','1104','0')");
        Ejecuta("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,"
                "cuenta_ingresos) values ('1','ROP','ROPA','4101')");
        // sales: 150 at 10:00 (EFE 100, TAR 50; its cost 60), 80 on credit to
        // customer 8, 200 paid with 10 dollars, and 29 at the delivery of an
        // order whose advance was taken on an earlier day
        Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
                "fecha_hora_movim,fecha_hora_corte,cod_movimiento) values "
                "(1,'001','V','2010-12-31 10:00:00','2010-12-31 20:00:00','010'),"
                "(4,'001','V','2010-12-31 11:00:00','2010-12-31 20:00:00','010'),"
                "(6,'001','V','2010-12-31 12:00:00','2010-12-31 20:00:00','010'),"
                "(7,'001','V','2010-12-31 15:00:00','2010-12-31 20:00:00','010')");
        Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,cod_depto,"
                "codigo_articulo,cantidad,total_neto,costo_promedio) values "
                "(1,'001',1,'ROP','CAM',-2,150,30),(4,'001',1,'ROP','CAM',-1,80,0),"
                "(6,'001',1,'ROP','CAM',-1,200,0),(7,'001',1,'ROP','REP1',-1,29,0)");
        // cuts: cash of the sale 100, customer payments 30 and 15, the layaway
        // payment 58, the order advance 46.40 and a pick-up 20: 269.40 due,
        // 279.40 delivered (surplus 10); cards 46 of 50 (shortage 4); 10 dollars
        Ejecuta("insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,"
                "sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos,imp_por_entregar_dolares,"
                "imp_entregado_dolares) values "
                "('001','2010-12-31 20:00:00','C1',1,'EFE',269.40,279.40,0,0),"
                "('001','2010-12-31 20:00:00','C1',1,'TAR',50,46,0,0),"
                "('001','2010-12-31 20:00:00','C1',1,'DLS',0,0,10,10)");
        // the rate is this branch's latest of the day: 20 (not 19 of an earlier
        // cut, not 99 of branch 002)
        Ejecuta("insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,"
                "id_movimiento,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento,tipo_cambio,"
                "numero_cliente,sucursal_cliente) values "
                "('001','2010-12-31 20:00:00','C1',1,1,1,'EFE',100,'010',1,0,''),"
                "('001','2010-12-31 20:00:00','C1',1,1,2,'TAR',50,'010',1,0,''),"
                "('001','2010-12-31 20:00:00','C1',1,2,1,'EFE',20,'REC',1,0,''),"
                "('001','2010-12-31 20:00:00','C1',1,3,1,'EFE',30,'ABON',1,7,'001'),"
                "('001','2010-12-31 20:00:00','C1',1,8,1,'EFE',15,'ABON',1,9,'001'),"
                "('001','2010-12-31 20:00:00','C1',1,4,1,'CRE',80,'010',1,8,'001'),"
                "('001','2010-12-31 20:00:00','C1',1,6,1,'DLS',200,'010',20,0,''),"
                "('001','2010-12-31 12:00:00','C1',0,98,1,'DLS',0,'010',19,0,''),"
                "('002','2010-12-31 21:00:00','C2',1,6,1,'DLS',990,'010',99,0,'')");
        // a layaway of 116 received on the 20th, paid 58 today; another
        // branch's payment does not count
        Ejecuta("insert into apartados_maestro (num_apartado,fecha_hora_recibe,estatus,"
                "total_apartado) values (1,'2010-12-20 10:00:00','A',116),"
                "(2,'2010-12-20 10:00:00','A',100)");
        Ejecuta("insert into apartados_pagos (num_apartado,fecha_hora_movim,importe_pago,"
                "cod_movimiento,sucursal) values (1,'2010-12-31 13:00:00',58,'APA','001'),"
                "(2,'2010-12-31 13:00:00',30,'APA','002')");
        Ejecuta("insert into apartados_articulos (num_apartado,id_apartado,cantidad,cod_articulo,"
                "total) values (1,1,1,'ABR',116),(2,1,1,'ABR',100)");
        // service orders: one received today with 46.40, one received on the
        // 20th with 29 and delivered today
        Ejecuta("insert into ordenes_servicio (numero_orden,estatus_orden,fecha_hora_recibe,"
                "fecha_hora_entrega,anticipo_recibe,total,cantidad_articulos,cod_articulo,"
                "opera_recibe) values "
                "(1,'R','2010-12-31 11:00:00','1900-01-01 00:00:00',46.40,100,1,'REP1','ORD'),"
                "(2,'E','2010-12-20 11:00:00','2010-12-31 15:00:00',29,29,1,'REP1','ORD')");
        // a completed transfer of 500 from 001 to 002
        Ejecuta("insert into pedidos_maestro (id_pedido,sucursal,fecha_hora_pedido,estatus,"
                "sucursal_origen,sucursal_destino,total_pedido) values "
                "(1,'001','2010-12-31 12:00:00','C','001','002',500),"
                "(1,'002','2010-12-31 12:00:00','C','001','002',500)");
    }
    void TearDown() override
    {
        data::SetStatementFault({});
        ModuloReporte::TearDown();
    }
    void Cuenta(const QString& cuenta, const QString& desc, const QString& lado,
                const QString& tipo, const QString& suc, const QString& t1 = {}, double p1 = 0,
                const QString& t2 = {}, double p2 = 0, const QString& clase = {})
    {
        Ejecuta("insert into cuentas_contables (cuenta_poliza,descripcion,tipo_cuenta,tipo_poliza,"
                "sucursal,cuenta_transfiere1,ptje_transfiere1,cuenta_transfiere2,ptje_transfiere2,"
                "tipo_transferencia) values ('" + cuenta + "','" + desc + "','" + lado + "','" +
                tipo + "','" + suc + "','" + t1 + "'," + QString::number(p1) + ",'" + t2 + "'," +
                QString::number(p2) + ",'" + clase + "')");
    }
    std::unique_ptr<poliza::TPolizaContable> Nueva(QChar tipo = 'I', const QString& suc = "001")
    {
        auto p = std::make_unique<poliza::TPolizaContable>(dm->Conexion0(),
                                                           *dmReporte->DataCuentasParciales);
        p->opciones.tipo = tipo;
        p->opciones.sucursal = suc;
        p->opciones.inicio = QDateTime(kDia, QTime(0, 0));
        p->opciones.fin = QDateTime(kDia, QTime(23, 59, 59));
        p->opciones.doctosCredito = false;
        p->opciones.costo = 0;
        return p;
    }
    // The grid as "C cuenta importe" / "A cuenta importe" lines.
    static QStringList Lineas(poliza::TPolizaContable& p)
    {
        QStringList l;
        for (const char* s : {"c", "a"})
            for (p.cuentas.First(); !p.cuentas.Eof(); p.cuentas.Next()) {
                const QString c = p.cuentas.FieldByName(QString("cuenta_") + s).AsString();
                if (!c.isEmpty())
                    l << QString(s).toUpper() + " " + c + " " +
                             QString::number(
                                 p.cuentas.FieldByName(QString("importe_") + s).AsFloat(), 'f', 2);
            }
        return l;
    }
    // The partials as "base|sub-account|name|side|amount", sorted.
    static QStringList Parciales(poliza::TPolizaContable& p)
    {
        QStringList l;
        data::DataSet& d = p.parciales;
        for (d.First(); !d.Eof(); d.Next())
            l << d.FieldByName("CuentaBase").AsString() + "|" +
                     d.FieldByName("SubCuenta").AsString() + "|" +
                     d.FieldByName("Nombre").AsString() + "|" +
                     d.FieldByName("TipoCuenta").AsString() + "|" +
                     QString::number(d.FieldByName("ImporteParcial").AsFloat(), 'f', 2);
        l.sort();
        return l;
    }
};

} // namespace poliza_prueba
