#pragma once
// The seeded day of the accounting-entry tests: two branches' charts with the
// same numbers, a sale of 150 on two tenders with its cost, a pick-up, a
// customer payment, and one cashier's cut with a surplus and a shortage.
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
        PreparaReporte("update generales set hora_inicio_nuevo_dia = '1900-01-01 00:00:00'");
        for (const char* t : {"cuentas_contables", "cuentas_contables_movimientos", "pagos",
                              "cortes_entregas", "cortes_detalle", "movimientos_maestro",
                              "movimientos_detalle", "categorias_maestro", "apartados_pagos",
                              "apartados_maestro", "apartados_articulos", "ordenes_servicio"})
            Ejecuta(QString("delete from ") + t);
        // the same chart numbers in two branches, 002 with other names
        for (const char* suc : {"001", "002"}) {
            const QString s = suc;
            const QString n = s == "001" ? "" : " 2";
            Cuenta("1101", "CAJA" + n, "C", "I", s);
            Cuenta("1102", "BANCOS TARJETAS" + n, "C", "I", s);
            Cuenta("4101", "VENTAS ROPA" + n, "A", "I", s);
            Cuenta("2101", "ABONOS CLIENTES" + n, "A", "I", s);
            Cuenta("5101", "COSTO DE VENTAS" + n, "C", "I", s);
            Cuenta("1151", "INVENTARIO" + n, "A", "I", s);
            Cuenta("6101", "FALTANTE/SOBRANTE" + n, "A", "I", s);
            Cuenta("6201", "DIFERENCIA REDONDEO" + n, "A", "I", s);
        }
        Ejecuta("insert into pagos (cod_pago,descripcion,cuenta_poliza,afecta_saldos) values "
                "('EFE','EFECTIVO','1101','0'),('TAR','TARJETA','1102','0')");
        Ejecuta("insert into categorias_maestro (cod_definicion,cod_categoria,descripcion,"
                "cuenta_ingresos) values ('1','ROP','ROPA','4101')");
        // a sale of 150 at 10:00: EFE 100, TAR 50; its cost 60
        Ejecuta("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
                "fecha_hora_movim,fecha_hora_corte,cod_movimiento) values "
                "(1,'001','V','2010-12-31 10:00:00','2010-12-31 20:00:00','010')");
        Ejecuta("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,cod_depto,"
                "codigo_articulo,cantidad,total_neto,costo_promedio) values "
                "(1,'001',1,'ROP','CAM',-2,150,30)");
        // cuts: cash of the sale 100, a customer payment 30 and a pick-up 20:
        // 150 due, 160 delivered (surplus 10); cards 46 of 50 (shortage 4)
        Ejecuta("insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,"
                "sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos) values "
                "('001','2010-12-31 20:00:00','C1',1,'EFE',150,160),"
                "('001','2010-12-31 20:00:00','C1',1,'TAR',50,46)");
        Ejecuta("insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,"
                "id_movimiento,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento,tipo_cambio,"
                "numero_cliente,sucursal_cliente) values "
                "('001','2010-12-31 20:00:00','C1',1,1,1,'EFE',100,'010',1,0,''),"
                "('001','2010-12-31 20:00:00','C1',1,1,2,'TAR',50,'010',1,0,''),"
                "('001','2010-12-31 20:00:00','C1',1,2,1,'EFE',20,'REC',1,0,''),"
                "('001','2010-12-31 20:00:00','C1',1,3,1,'EFE',30,'ABON',1,7,'001')");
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
};

} // namespace poliza_prueba
