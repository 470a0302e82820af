#pragma once
// The payment dialog on the till of ImpresionCaja: cashier 03 with an open
// cut, one line of 1001 at the price given, the tenders of the seed (EFE
// cash, BAN bank card) and the rights the dialog asks for given without a
// password. The dialog only takes the tenders, and CobraOperacion posts
// them on the cashier's cut.
#include <QApplication>
#include <QModelIndex>
#include <QTableView>
#include <QTest>
#include <optional>

#include "ImpresionCaja.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DialogScript.h"
#include "pos/cut/CvnCorte.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnPagosInterno.h"
#include "pos/till/CvnTerminaVenta.h"
#include "support/EditoresAjenos.h"

class DialogoPagos : public ImpresionCaja {
protected:
    void SetUp() override
    {
        ImpresionCaja::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* t : {"movimientos_maestro", "movimientos_detalle", "cortes_resumen",
                              "cortes_detalle", "folios", "ventas_pendientes", "pagos_restringidos",
                              "pagos_restringidos_clientes"})
            Ejecuta(QString("delete from ") + t);
        Ejecuta("delete from fun_funciones where id_funcion in (7,10,11,12,13,27,50)");
        for (int f : {7, 10, 11, 12, 13, 27, 50})
            Ejecuta(QString("insert into fun_funciones (id_funcion, descripcion, con_clave, "
                            "registra_auditoria) values (%1, 'funcion %1', 'N', 'N')")
                        .arg(f));
        if (test::Valor("select count(*) from sucursales where id_sucursal='001'").toInt() == 0)
            Ejecuta("insert into sucursales (id_sucursal, nombre) values ('001', 'CENTRO')");
        if (test::Valor("select count(*) from fun_usuarios where clave_usuario='03'").toInt() == 0)
            Ejecuta("insert into fun_usuarios (clave_usuario, nombre, estatus, grupo) values "
                    "('03', 'CAJERO TRES', 'A', '')");
        Ejecuta("update articulos_existencias set existencia=10 where sucursal='001' and "
                "cod_articulo='1001'");
        // the seed's two tenders as they come, whatever an earlier test changed
        Ejecuta("delete from pagos where cod_pago not in ('EFE','BAN')");
        Ejecuta("update pagos set comision_bancaria=0, max_ptje_cambio=0, pide_lectura_banda='N', "
                "pide_numero_doc='N', num_digitos_doc=0, pide_autorizacion='N', imprime_voucher='N'");
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        pagos::gPausaTerminalMs = 5;
        gUsaAutorizacionBancaria = false;
        FijaEncabezado("Cajero", "03");
        FijaEncabezado("NombreCajero", "CAJERO TRES");
        // the cashier's cut, opened now as his assignment leaves it
        QDateTime ahora = QDateTime::currentDateTime();
        ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
        QString mensaje;
        const int folio = ObtieneFolio("FCC", 0, mensaje);
        ASSERT_GT(folio, 0) << mensaje.toStdString();
        ASSERT_TRUE(RegistraCorteResumen(folio, "03", "CAJERO TRES", ahora, "VP", 'A', gCaja, 1, 0,
                                         mensaje))
            << mensaje.toStdString();
        gFolioCorte = folio;
        gFechaHoraCorte = ahora;
        editores_.emplace();
    }

    void TearDown() override
    {
        // the tender grid handed an editor it had let go fails the test,
        // also when the late commit comes once the test's keys are over
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        editores_.reset();
        forma.reset();
        gFolioCorte = 0;
        gFechaHoraCorte = QDateTime();
        ServiciosTerminalBancaria = {};
        pagos::gPausaTerminalMs = 500;
        gUsaAutorizacionBancaria = false;
        ImpresionCaja::TearDown();
    }

    // A sale of one article at `precio` (prices include tax: the total).
    void Venta(double precio)
    {
        AgregaRenglon("1001", 1, precio);
        Totaliza();
        ASSERT_DOUBLE_EQ(venta->DataVenta->FieldByName("Total").AsFloat(), precio);
    }

    void Tenders(const QString& sql)
    {
        Ejecuta(sql);
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
    }

    // The dialog shown (not modal), its opening done.
    void Abre()
    {
        forma = std::make_unique<TFrmPagos>();
        forma->show();
        QApplication::processEvents();
    }

    int Fila(const QString& sigla)
    {
        data::DataSet& fp = *venta->DataFormasPago;
        EXPECT_TRUE(fp.Locate("Sigla", sigla)) << sigla.toStdString();
        return fp.CurrentRow();
    }

    // Types the value into the cell and presses Enter, as the cashier does.
    void Captura(int fila, int columna, const QVariant& valor)
    {
        QModelIndex i = forma->ModeloPagos->index(fila, columna);
        forma->GridPagos->setCurrentIndex(i);
        venta->DataFormasPago->SetRecNo(fila + 1);
        ASSERT_TRUE(forma->ModeloPagos->setData(i, valor)) << fila << "," << columna;
        QTest::keyClick(forma->GridPagos, Qt::Key_Return);
    }

    double Importe(int fila)
    {
        return venta->DataFormasPago->RowValue(fila, venta->DataFormasPago->FieldByName("CantPagada").Index())
            .toDouble();
    }
    QString Celda(int fila, const char* campo)
    {
        return venta->DataFormasPago->RowValue(fila, venta->DataFormasPago->FieldByName(campo).Index())
            .toString();
    }

    static QStringList Avisos(const ui::testing::Script& s)
    {
        QStringList r;
        for (const auto& x : s.Records())
            if ((x.kind == ui::testing::Kind::Modal && x.className == QLatin1String("TFrmAviso")) ||
                x.kind == ui::testing::Kind::Message)
                r << x.text.trimmed();
        return r;
    }

    // What was posted on the cut: code and amount of each operation, in order.
    static QStringList Posteos()
    {
        QStringList r;
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select distinct id_movimiento, cod_movimiento, importe_venta from "
                 "cortes_detalle order by id_movimiento");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName("cod_movimiento").AsString().trimmed() + " " +
                     QString::number(q.FieldByName("importe_venta").AsFloat(), 'f', 2);
        return r;
    }

    std::unique_ptr<TFrmPagos> forma;
    std::optional<test::EditoresAjenos> editores_;
};
