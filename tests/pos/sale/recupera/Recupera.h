/*
 * Test fixture that writes movements straight into the database, drives the recovery dialog by
 * script and reads back the sale it leaves. SetUp empties the movement tables, so a test starts
 * from the rows it inserts itself. Maestro and Detalle write a header and its lines, tied by the
 * same id; RecuperaCon then runs the recovery, and Lineas turns the resulting grid into strings to
 * compare. Headers must be in place before the dialog opens, since its code reads them from the
 * tables.
 */
#pragma once
// Past sales on this executable's database, recovered into a sale document
// whose lines go through the line validation, as the till does it.
#include <QDateTime>
#include <functional>

#include "core/util/CvnTiposSucursal.h"
#include "platform/ui/DialogScript.h"
#include "pos/sale/renglon/RenglonVenta.h"
#include "pos/till/CvnPideVentasRecuperar.h"

class Recupera : public RenglonVenta {
protected:
    void SetUp() override
    {
        RenglonVenta::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // checked here before going on to the database.
        if (HasFatalFailure())
            return;
        // Branch and till must match the "001" and 1 that Maestro and Detalle write in their rows.
        gSucursal = "001";
        gCaja = 1;
        gOperacionReimpresion = false;
        for (const char* t : {"movimientos_maestro", "movimientos_detalle", "cortes_resumen",
                              "cortes_detalle", "folios", "movimientos_facturas",
                              "articulos_componentes_edicion"})
            Ejecuta(QString("delete from ") + t);
        Ejecuta("delete from fun_funciones where id_funcion=56");
        hoy = QDateTime::currentDateTime();
        // Rebuilding the time from hour, minute and second drops the milliseconds, so hoy is a
        // whole second.
        hoy.setTime(QTime(hoy.time().hour(), hoy.time().minute(), hoy.time().second()));
    }

    void TearDown() override
    {
        gOperacionReimpresion = false;
        RenglonVenta::TearDown();
    }

    void Maestro(int id, const QString& codigo, int documento, double total,
                 const QDateTime& fecha, int factura = 0, double tipoCambio = 0,
                 const QString& moneda = {}, const QString& tipoOpera = "V")
    {
        // InsertaFila gives an empty string on success. A failure here returns from the helper
        // only, and the calling test runs on, marked as failed.
        ASSERT_EQ(test::InsertaFila("movimientos_maestro",
                                    {{"id_movimiento", id},
                                     {"sucursal", "001"},
                                     {"tipo_opera", tipoOpera},
                                     {"num_documento", documento},
                                     {"fecha_hora_movim", fecha},
                                     {"caja_movim", 1},
                                     {"cod_movimiento", codigo},
                                     {"num_factura", factura},
                                     {"total_movimiento", total},
                                     {"tipo_cambio", tipoCambio},
                                     {"moneda", moneda},
                                     {"fecha_hora_corte", fecha},
                                     {"cajero_corte", "03"},
                                     {"folio_corte", 1}}),
                  "");
    }

    // A line; sold quantities negative, returned positive (cancela: the sale).
    void Detalle(int id, int idArticulo, const QString& codigo, double cantidad, double precio,
                 int cancela = 0, double total = -1)
    {
        // A total of -1 means work it out: -5 at 6.5 gives 32.5, and a return of 2 gives -13. Any
        // other total is stored as passed.
        ASSERT_EQ(test::InsertaFila("movimientos_detalle",
                                    {{"id_movimiento", id},
                                     {"sucursal", "001"},
                                     {"id_articulo", idArticulo},
                                     {"id_movim_cancela", cancela},
                                     {"codigo_articulo", codigo},
                                     {"cantidad", cantidad},
                                     {"precio", precio},
                                     {"total_neto", total == -1 ? -cantidad * precio : total},
                                     {"codigo_iva", "A"}}),
                  "");
    }

    // Sale 500: 5 x 1001 at 6.50; return 501 of 2 of them.
    void Venta500()
    {
        Maestro(500, "010", 77, 32.5, hoy);
        Detalle(500, 1, "1001", -5, 6.5);
        // The return is a movement of its own whose line names sale 500, which leaves 3 of the 5
        // pieces unreturned.
        Maestro(501, "020", 78, -13, hoy);
        Detalle(501, 1, "1001", 2, 6.5, 500);
    }

    // RecuperaVentas with the dialog driven by `maneja`, which closes it.
    // The notices after it are closed as they come.
    bool RecuperaCon(ui::testing::Script& script, std::function<void(TFrmRecuperaVentas&)> maneja,
                     int avisos = 0)
    {
        // Answers are queued before RecuperaVentas runs, in the order the windows appear: first
        // the dialog, then the notices.
        script.Modal([maneja](QDialog& d) {
            maneja(static_cast<TFrmRecuperaVentas&>(d));
            if (d.isVisible())
                d.reject();
            return ui::testing::DialogResult;
        });
        Cierra(script, avisos);
        return RecuperaVentas();
    }

    static void Busca(TFrmRecuperaVentas& f, const QString& texto)
    {
        f.edtBuscar->setText(texto);
        f.BuscaDatos();
    }

    // Codes, quantities and prices of the sale's lines ("1001 3 6.5").
    QStringList Lineas() const
    {
        QStringList r;
        const data::DataSet& g = *venta->DataGridVenta;
        for (int fila = 0; fila < g.RecordCount(); ++fila) {
            auto v = [&](const char* c) { return g.RowValue(fila, g.FieldByName(c).Index()); };
            // Rows without a code, such as a blank entry row, are left out of the result.
            if (v("Codigo").toString().isEmpty())
                continue;
            r << QString("%1 %2 %3").arg(v("Codigo").toString()).arg(v("Cantidad").toDouble())
                     .arg(v("Precio").toDouble());
        }
        return r;
    }

    QDateTime hoy;
};
