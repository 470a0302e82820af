// A till all day: 5,000 sales in one process of the point of sale's own
// window, as a day brings them (lines by bar code and by the F2 search, a
// weighed article, a promotion by tender, cards through the terminal's seam,
// a suspended sale resumed, pickups, an invoice every hundred sales) and the
// cashier's cut at the end. The last 500 sales against the first 500, and
// the resident memory from sale 500 to the last.
//
// CORVANTA_BENCH_VENTAS sets another number of sales (a quick check).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

#include "BaseBench.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/startup/CvnPrograma.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "platform/ui/DialogScript.h"
#include "pos/cut/CvnBuscaCortes.h"
#include "pos/cut/CvnCortesCaja.h"
#include "pos/cut/CvnRecoleccion.h"
#include "pos/payments/CvnPagos.h"
#include "pos/payments/CvnTerminalBancaria.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/till/CvnVentas.h"

using ui::testing::Script;

namespace {

const char* kBase = "cvn_bench_dia";
constexpr int kTramo = 500;   // sales of the first and of the last stretch

std::unique_ptr<TDMVenta> gVenta;
std::unique_ptr<TfrmVentas> gVentana;
int gArticulo = 1;
int gAprobaciones = 0;

double MemoriaResidenteMb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double CpuDelHiloMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool Ejecuta(const QString& sql)
{
    if (DMComun->Conexion0()->Execute(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(DMComun->Conexion0()->LastError()));
    return false;
}

QVariant Valor(const QString& sql)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    if (!q.Open() || q.IsEmpty())
        return {};
    return q.Fields(0).AsVariant();
}

// --- the window, driven by keys as a cashier drives it -------------------------

void Activa()
{
    gVentana->activateWindow();
    QApplication::setActiveWindow(gVentana.get());
    QApplication::processEvents();
}

void Tecla(QKeyCombination tecla)
{
    QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
    Activa();
}

// Typed into the column of the current line, then Enter.
void Teclea(const QString& texto, int columna = 1)
{
    QTableView* g = gVentana->GridVentas;
    g->setCurrentIndex(g->model()->index(gVenta->DataGridVenta->RecNo() - 1, columna));
    for (QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Tecla(Qt::Key_Return);
}

void Inicia(const QString& codigo)
{
    gVentana->cmbOperacion->setFocus();
    gVentana->cmbOperacion->setEditText(codigo);
    QTest::keyClick(gVentana->cmbOperacion, Qt::Key_Return);
    Activa();
}

// What the cashier answers the windows of the sale in hand with.
struct Plan {
    QString pago = QStringLiteral("EFE");   // the tender of the rest; empty: the sale is suspended
    QString busca;                          // the code the F2 search finds
    QStringList otras;                      // windows no answer was meant for
};
Plan gPlan;

// Any window the sale shows, answered by its class as the cashier does: the
// order the windows come in is the program's.
int Responde(QDialog& d)
{
    const QString clase = QString::fromLatin1(d.metaObject()->className());
    if (qobject_cast<TFrmIdentificacion*>(&d)) {
        gUsuario = "03";
        return 1;
    }
    if (clase == QLatin1String("TFrmPideVendedor"))
        return 2;   // no seller
    if (clase == QLatin1String("TFrmAviso"))
        return 1;
    if (auto* f = qobject_cast<TFrmGeneraImpresion*>(&d)) {
        QTest::mouseClick(f->BtnImprimir, Qt::LeftButton);   // the cut's report, printed
        return 1;
    }
    if (d.objectName() == QLatin1String("frmBuscaPromocionesPagos"))
        return 1;   // the promotion offered
    if (auto* f = qobject_cast<TFrmPagos*>(&d)) {
        if (gPlan.pago.isEmpty()) {
            f->MnuVentaPendienteClick();
            return ui::testing::DialogResult;
        }
        data::DataSet& fp = *gVenta->DataFormasPago;
        if (!fp.Locate("Sigla", gPlan.pago))
            return 0;
        // the rest on the tender's row (F7), then F3
        f->GridPagos->setCurrentIndex(f->ModeloPagos->index(fp.CurrentRow(), kColImporte));
        QTest::keyClick(f->GridPagos, Qt::Key_F7);
        QTest::keyClick(f->GridPagos, Qt::Key_F3);
        return ui::testing::DialogResult;
    }
    if (auto* b = qobject_cast<TFrmBuscaArticulos*>(&d)) {
        // the code typed, Enter, the first row chosen
        b->edtBuscar->clear();
        QTest::keyClicks(b->edtBuscar, gPlan.busca);
        QTest::keyClick(b->edtBuscar, Qt::Key_Return);
        QTest::keyClick(b->edtBuscar, Qt::Key_Down);
        QTest::keyClick(b->GridArticulos, Qt::Key_Return);
        return ui::testing::DialogResult;
    }
    if (auto* f = qobject_cast<TFrmPideCliente*>(&d)) {
        // the invoice's customer by its number, Enter on its row
        f->edtBuscar->setText("77");
        QTest::keyClick(f->edtBuscar, Qt::Key_Return);
        f->GridClientes->setFocus();
        QTest::keyClick(f->GridClientes, Qt::Key_Return);
        return ui::testing::DialogResult;
    }
    if (auto* f = dynamic_cast<TfrmDatosFactura*>(&d)) {
        QTest::mouseClick(f->BtnImprimir, Qt::LeftButton);
        return ui::testing::DialogResult;
    }
    if (auto* f = qobject_cast<TFrmBuscaVentasPendientes*>(&d)) {
        f->accept();   // the one suspended
        return ui::testing::DialogResult;
    }
    if (auto* f = qobject_cast<TFrmRecoleccion*>(&d)) {
        data::DataSet& fp = *DMVenta->DataFormasPago;
        if (!fp.Locate("Sigla", "EFE"))
            return 0;
        f->Grid->setCurrentIndex(f->Modelo->index(fp.CurrentRow(), 2));
        fp.Edit();
        fp.FieldByName("CantPagada").SetAsFloat(100);
        QTest::mouseClick(f->BtnTotal, Qt::LeftButton);
        return ui::testing::DialogResult;
    }
    gPlan.otras << clase + " " + d.windowTitle();
    return 0;
}

// The next `n` windows are answered by Responde.
void Espera(Script& script, int n)
{
    for (int i = 0; i < n; ++i)
        script.Modal(Responde);
}

// Everything the script shows went as expected; else the sale's report.
bool Bien(const Script& script, int venta, const char* paso)
{
    if (script.Failures().isEmpty() && gPlan.otras.isEmpty())
        return true;
    std::fprintf(stderr, "venta %d, %s: %s\n%s\n", venta, paso, qPrintable(gPlan.otras.join(" | ")),
                 qPrintable(script.Report()));
    return false;
}

// --- the store --------------------------------------------------------------------

bool PreparaTienda()
{
    // the cashier 03 signs in; rights are asked of nobody else
    const QStringList sentencias = {
        "update fun_funciones set con_clave='N', registra_auditoria='N' where id_funcion<>1",
        "delete from fun_derechos where grupo_usuario='U' and clave='03'",
        "insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values ('U','03',1,'S','N')",
        "update fun_usuarios set estatus='A', intentos_uso_clave=0, fecha_expira='2099-12-31', grupo=''"
        " where clave_usuario='03'",
        "update generales set pedir_fondo_inicio='N', tope_aviso_recoleccion=0, aplica_nuevos_precios='N',"
        " permite_vender_sin_existencia='S', hay_articulos_usan_bascula='S', cantidad_minima=0.001,"
        " cantidad_maxima=1000",
        "update impresoras set vista_previa='N'",
        "update movimientos_tipos set formato_impresion='FACTURA_GRAFICA.FDI' where codigo_movimiento='012'",
        // the customer of the invoices
        "insert into clientes (numero_cliente, sucursal, nombre, rfc) values (77, '001', 'CLIENTE FACTURA',"
        " 'XAXX010101000')",
        // the card is read and authorised by the bank's terminal
        "update pagos set pide_lectura_banda='S', es_tarjeta_credito='S', imprime_voucher='N',"
        " pide_numero_doc='N', pide_autorizacion='N', num_digitos_autoriza=0, comision_bancaria=0"
        " where cod_pago='BAN'",
        // a weighed article and one whose sale earns a promotion paying cash
        "insert into articulos_maestro (cod_articulo, descripcion_larga, descripcion_corta, cod_iva,"
        " inventariable, activo, tipo_articulo, usa_bascula) values"
        " ('GRANEL', 'FRIJOL A GRANEL', 'FRIJOL', 'A', 'S', 'S', 'N', 'S'),"
        " ('PANTALLA', 'PANTALLA DE 50 PULGADAS', 'PANTALLA', 'A', 'S', 'S', 'N', 'N')",
        "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2,"
        " cod_barras, precio_venta, costo_promedio, existencia) values"
        " ('GRANEL', '001', '', '', '', 32, 20, 1000), ('PANTALLA', '001', '', '', '', 9000, 7000, 1000)",
        "insert into promociones_fin_venta (fecha_hora_inicio, fecha_hora_fin, cod_pago, cod_articulo,"
        " porcentaje_descuento, aplicar_con_otras_promociones, importe_venta_minimo,"
        " importe_venta_maximo) values ('2000-01-01 00:00:00', '2099-12-31 23:59:59', 'EFE', 'PANTALLA', 5,"
        " 'S', 0, 1000000)",
    };
    for (const QString& s : sentencias)
        if (!Ejecuta(s))
            return false;
    return DMComun->CargaGenerales();
}

// The program's start in the order of its entry.
bool AbreCaja()
{
    if (!IniciaModulosBench("VENTAS"))
        return false;
    CreaDMCorvanta();
    RegistraBuscaCambiosPrecios();
    if (!PreparaTienda())
        return false;
    gVenta = std::make_unique<TDMVenta>();
    gVentana = std::make_unique<TfrmVentas>();
    gVentana->show();
    Activa();
    gVentana->cmbOperacion->setFocus();
    QApplication::processEvents();
    gUsaAutorizacionBancaria = true;
    // the bank's terminal approves every card
    ServiciosTerminalBancaria.TransaccionTerminal = [](QChar tipo, bool& aprobado, QString& mensaje, double) {
        aprobado = false;
        mensaje.clear();
        data::DataSet& fp = *DMVenta->DataFormasPago;
        if (fp.FieldByName("Sigla").AsString() != QLatin1String("BAN") || tipo != QLatin1Char('V'))
            return true;
        ++gAprobaciones;
        const QString seguimiento = QString::number(10000000 + gAprobaciones);
        fp.Edit();
        fp.FieldByName("NumTarjeta").SetAsString("************1111");
        fp.FieldByName("TrackDos").SetAsString("************1111");
        fp.FieldByName("NumAutorizacion").SetAsString("A" + QString::number(gAprobaciones));
        fp.FieldByName("FechaVence").SetAsString("1230");
        fp.FieldByName("IdSeguimientoBanco").SetAsString(seguimiento);
        fp.FieldByName("FormaLecturaTarjeta").SetAsString("S");
        fp.Post();
        aprobado = true;
        return true;
    };
    return true;
}

// --- a sale as the day brings it -------------------------------------------------------

bool Venta(int n)
{
    Script script;
    gPlan = Plan();
    // the first sale signs the cashier in; every sale asks for its seller,
    // an invoice for its customer too
    const bool factura = n % 100 == 0;
    Espera(script, (n == 1 ? 2 : 1) + (factura ? 1 : 0));
    Inicia(factura ? "012" : "010");
    // three articles by bar code
    for (int i = 0; i < 3; ++i) {
        Teclea(BarrasBench(gArticulo));
        gArticulo = SiguienteBench(gArticulo);
    }
    // one by the F2 search
    if (n % 10 == 3) {
        gPlan.busca = "V" + QString::number(gArticulo);
        gArticulo = SiguienteBench(gArticulo);
        Espera(script, 1);
        gVentana->GridVentas->setFocus();
        Tecla(Qt::Key_F2);
    }
    // a weighed article: its grams typed into the quantity
    if (n % 20 == 7) {
        Teclea("GRANEL");
        data::DataSet& g = *gVenta->DataGridVenta;
        const int codigo = g.FieldByName("Codigo").Index();
        for (int fila = 0; fila < g.RecordCount(); ++fila)
            if (g.RowValue(fila, codigo).toString() == QLatin1String("GRANEL")) {
                QTableView* v = gVentana->GridVentas;
                v->setCurrentIndex(v->model()->index(fila, 0));   // "Cantidad"
                for (QChar c : QStringLiteral("0.755"))
                    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                Tecla(Qt::Key_Return);
            }
    }
    // a screen: paid in cash it earns the tender's promotion
    const bool promocion = n % 50 == 11;
    if (promocion)
        Teclea("PANTALLA");
    if (!Bien(script, n, "renglones"))
        return false;
    const int renglones = gVenta->DataGridVenta->RecordCount();
    if (renglones < 3) {
        std::fprintf(stderr, "venta %d: %d renglones\n%s\n", n, renglones, qPrintable(script.Report()));
        return false;
    }

    // suspended, then resumed from the selector (F9) and paid
    if (n % 100 == 50) {
        gPlan.pago.clear();
        Espera(script, 1);
        gVentana->GridVentas->setFocus();
        Tecla(Qt::Key_F3);
        if (!Bien(script, n, "suspendida"))
            return false;
        gPlan.pago = QStringLiteral("EFE");
        Espera(script, 1);   // the suspended sales
        gVentana->cmbOperacion->setFocus();
        Tecla(Qt::Key_F9);
        if (!Bien(script, n, "recuperada"))
            return false;
        if (gVenta->DataGridVenta->RecordCount() < renglones) {
            std::fprintf(stderr, "venta %d: recuperada con %d renglones\n%s\n", n,
                         gVenta->DataGridVenta->RecordCount(), qPrintable(script.Report()));
            return false;
        }
    }

    gPlan.pago = !promocion && n % 5 == 2 ? QStringLiteral("BAN") : QStringLiteral("EFE");
    // the payment window; with the screen, the promotion and its notice;
    // an invoice's data
    Espera(script, (promocion ? 3 : 1) + (factura ? 1 : 0));
    gVentana->GridVentas->setFocus();
    Tecla(Qt::Key_F3);
    if (!Bien(script, n, "pago"))
        return false;
    if (gVenta->DataGridVenta->RecordCount() != 0 || !gVentana->cmbOperacion->isEnabled()) {
        std::fprintf(stderr, "venta %d: no se registró\n%s\n", n, qPrintable(script.Report()));
        return false;
    }

    // a pickup of cash now and then (F6 from the selector)
    if (n % 250 == 0) {
        Espera(script, 1);
        gVentana->cmbOperacion->setFocus();
        Tecla(Qt::Key_F6);
        if (!Bien(script, n, "recolección"))
            return false;
    }
    if (script.Done())
        return true;
    std::fprintf(stderr, "venta %d: respuestas sin tomar\n%s\n", n, qPrintable(script.Report()));
    return false;
}

// The cashier's cut at the end of the day, from the cuts panel.
bool Corte()
{
    Script script;
    script.Yes();   // his assignment ends to take the cut
    script.Modal([](QDialog& d) {
        auto* f = qobject_cast<TFrmBuscaCortes*>(&d);
        if (!f)
            return 0;
        if (!DMComun->DataCorteResumen->Locate("cajero_corte", "03"))
            return 0;
        QTest::mouseClick(f->BtnAceptar, Qt::LeftButton);
        if (f->isVisible())
            QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        auto* f = qobject_cast<TFrmCortesCaja*>(&d);
        if (!f)
            return 0;
        QTest::mouseClick(f->BtnTotal, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    script.Modal(6);   // "Estan los datos correctos ?"
    Espera(script, 1);   // the cut's report
    gVentana->MnuCortesFinTurnoClick();
    Activa();
    return Bien(script, 0, "corte");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int ventas = qEnvironmentVariableIsSet("CORVANTA_BENCH_VENTAS")
                           ? qEnvironmentVariableIntValue("CORVANTA_BENCH_VENTAS")
                           : 5000;
    // a quick check with fewer sales compares its first and last quarters
    const int tramo = std::min(kTramo, ventas / 4);
    if (tramo < 1) {
        std::fprintf(stderr, "se necesitan al menos 4 ventas\n");
        return 1;
    }
    QTemporaryDir carpeta;
    if (!PreparaBaseBench(kBase, carpeta.path()) || !LlenaCatalogoBench(kBase, "V", {"001"}))
        return 1;
    // the invoices print with the demo's text format
    {
        QDir().mkpath(carpeta.path() + "/scripts");
        files::IniFile ini(carpeta.path() + "/CORVANTASQL.INI");
        ini.WriteString("Directorios", "DirectorioScripts", carpeta.path() + "/scripts/");
        if (!QFile::copy(CORVANTA_SOURCE_DIR "/scripts/demo-formatos/FACTURA_GRAFICA.fdi",
                         carpeta.path() + "/scripts/FACTURA_GRAFICA.fdi") ||
            !ini.Save())
            return 1;
    }
    if (!AbreCaja())
        return 1;

    std::vector<double> ms, cpu;
    ms.reserve(ventas);
    cpu.reserve(ventas);
    double memoria500 = 0;
    QElapsedTimer total;
    total.start();
    for (int n = 1; n <= ventas; ++n) {
        QElapsedTimer reloj;
        reloj.start();
        const double cpuAntes = CpuDelHiloMs();
        if (!Venta(n))
            return 1;
        ms.push_back(reloj.nsecsElapsed() / 1e6);
        cpu.push_back(CpuDelHiloMs() - cpuAntes);
        if (n == tramo)
            memoria500 = MemoriaResidenteMb();
        if (qEnvironmentVariableIsSet("CORVANTA_BENCH_MEMORIA") && n % 100 == 0) {
            const struct mallinfo2 m = mallinfo2();
            std::fprintf(stderr, "venta %d: %.1f MB residentes, %.1f MB en uso del montículo, %lld widgets, %.1f ms\n",
                         n, MemoriaResidenteMb(), (m.uordblks + m.hblkhd) / 1048576.0,
                         static_cast<long long>(QApplication::allWidgets().size()), ms.back());
        }
    }
    const double memoriaFinal = MemoriaResidenteMb();
    // what is still held after the day, for a heap profiler (nothing freed)
    if (qEnvironmentVariableIsSet("CORVANTA_BENCH_SIN_LIBERAR"))
        std::_Exit(0);
    const double segundos = total.elapsed() / 1e3;
    QElapsedTimer reloj;
    reloj.start();
    const bool corte = Corte();
    const double msCorte = reloj.elapsed();

    double primeras = 0, ultimas = 0, cpuPrimeras = 0, cpuUltimas = 0;
    for (int i = 0; i < tramo; ++i) {
        primeras += ms[i];
        ultimas += ms[ventas - tramo + i];
        cpuPrimeras += cpu[i];
        cpuUltimas += cpu[ventas - tramo + i];
    }
    const int registradas =
        Valor("select count(*) from movimientos_maestro where cod_movimiento in ('010','012')").toInt();
    std::printf("%d ventas en %.1f s (%.1f ms cada una); primeras %d: %.1f ms cada una, últimas %d: %.1f ms; "
                "corte %.0f ms; %d ventas registradas, %d pagos con tarjeta aprobados\n",
                ventas, segundos, segundos * 1e3 / ventas, tramo, primeras / tramo, tramo, ultimas / tramo,
                msCorte, registradas, gAprobaciones);
    std::printf("razón %.2f (meta <= 1.1)\n", ultimas / primeras);
    // the till's own work, which the machine's load changes less than the clock
    std::printf("CPU del hilo de la ventana: primeras %.1f ms cada una, últimas %.1f ms (%.2f)\n",
                cpuPrimeras / tramo, cpuUltimas / tramo, cpuUltimas / cpuPrimeras);
    std::printf("memoria residente: %.1f MB en la venta %d, %.1f MB en la %d: crece %.1f MB (meta < 20 MB)\n",
                memoria500, tramo, memoriaFinal, ventas, memoriaFinal - memoria500);
    const bool bien = corte && registradas == ventas;
    if (!bien)
        std::fprintf(stderr, "el día no terminó como debía\n");
    ServiciosTerminalBancaria = {};
    gVentana.reset();
    gVenta.reset();
    LiberaModulosBench();
    return bien ? 0 : 1;
}
