// What the article form asks the server for, counted at the server: opening
// it, and showing the articles one after another by F12, whatever a kit's
// components or an article's suppliers are and however many articles the
// catalogue holds.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnCatArticulo.h"
#include "backoffice/articles/CvnConsultaSatelite.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "support/SentenciasServidor.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

void SiembraSentencias()
{
    // as the other suites of the form seed them: whichever runs first
    for (const int f : {222, 223, 263})
        ASSERT_EQ(test::SiembraFuncion(f, "ARTICULOS " + QString::number(f), true), "");
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001'"), "");
    ASSERT_EQ(test::Exec("insert into provedores_maestro (cod_provedor, nombre) select concat('WP', seq), "
                         "concat('PROVEEDOR W', seq) from seq_1_to_9"),
              "");
    // the purchase orders the serial numbers came in by
    ASSERT_EQ(test::Exec("insert into pedidos_maestro (id_pedido, sucursal, cod_provedor, fecha_hora_pedido) select "
                         "990000 + seq, '001', concat('WP', seq), '2026-03-05' from seq_1_to_9"),
              "");
}

class SentenciasArticulos : public test::ArnesCatalogo<TfrmCatArticulo, SiembraSentencias> {
protected:
    QString EntradaMenu() const override { return "mnuArticulos"; }
    QString NombreForma() const override { return "frmCatArticulo"; }

    static void Limpia()
    {
        for (const char* t : {"articulos_componentes where cod_articulo_base", "provedores_costos where cod_articulo_base",
                              "articulos_series where cod_articulo", "articulos_existencias where cod_articulo",
                              "articulos_maestro where cod_articulo"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t + " like 'W%'"), "");
    }
    // W001..W<n> at branch 001 and 002; from W010 on, every tenth a kit of
    // (n / 100 + 2) components, the one after it with as many suppliers and
    // the next with as many serial numbers, each from a purchase order: the
    // more articles, the more rows each of them has.
    static void Catalogo(int n)
    {
        Limpia();
        const QString w = "concat('W', lpad(a.seq, 3, '0'))";
        const QString hasta = " from seq_1_to_" + QString::number(n) + " a";
        const QString filas = QString::number(n / 100 + 2);
        for (const QString& sql : {
                 "insert into articulos_maestro (cod_articulo, descripcion_corta, descripcion_larga, cod_iva, "
                 "tiene_componentes) select " + w + ", concat('W', a.seq), concat('ARTICULO W', a.seq), 'A', "
                 "if(a.seq % 10 = 0, 'S', 'N')" + hasta,
                 "insert into articulos_existencias (cod_articulo, sucursal, cod_atributo1, cod_atributo2, "
                 "precio_venta) select " + w + ", s.suc, '', '', 10" + hasta +
                     ", (select '001' as suc union all select '002') s",
                 "insert into articulos_componentes (cod_articulo_base, cod_componente, cantidad, precio) select " +
                     w + ", concat('W', lpad(a.seq - c.seq, 3, '0')), 1, 2" + hasta + ", seq_1_to_" + filas +
                     " c where a.seq % 10 = 0",
                 "insert into provedores_costos (cod_articulo_base, cod_provedor, ultimo_costo, estatus) select " +
                     w + ", concat('WP', p.seq), 5, 'N'" + hasta + ", seq_1_to_" + filas +
                     " p where a.seq % 10 = 1 and a.seq > 10",
                 "insert into articulos_series (cod_articulo, numero_serie, id_pedido, disponible) select " + w +
                     ", concat('S', s.seq), 990000 + s.seq, 'S'" + hasta + ", seq_1_to_" + filas +
                     " s where a.seq % 10 = 2 and a.seq > 10",
             })
            ASSERT_EQ(test::Exec(sql), "");
    }
    static QString Primero(data::DataSet& d, const char* campo)
    {
        d.First();
        return d.FieldByName(QString::fromLatin1(campo)).AsString();
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        Limpia();
    }

    // The statements of each F12 from W001 to W022: plain articles, kits
    // (W010, W020), articles with suppliers (W011, W021) and with serial
    // numbers (W012, W022); what the grids show of them is checked too.
    QList<qint64> Paseo()
    {
        QList<qint64> r;
        // the main window's price-change notice reads the server every 5 s:
        // on a slow machine it would land inside an F12's count
        menu->TimerCambiosPrecios->stop();
        menu->TimerImportacion->stop();
        forma->sMnRefreshClick();
        // a kit first: the connections' statement time-outs settle on it
        EXPECT_TRUE(forma->Datos()->Locate("cod_articulo", "W010"));
        QApplication::processEvents();
        EXPECT_TRUE(forma->Datos()->Locate("cod_articulo", "W001"));
        QApplication::processEvents();
        for (int i = 2; i <= 22; ++i) {
            test::SentenciasServidor cuenta;
            Tecla("F12");
            QApplication::processEvents();
            r << cuenta.Desde();
            EXPECT_EQ(forma->Datos()->FieldByName("cod_articulo").AsString(), QString("W%1").arg(i, 3, 10, QChar('0')));
            if (i == 20) {
                const QString componente = Primero(*forma->qryComponente, "cod_componente");
                EXPECT_EQ(Primero(*forma->qryComponente, "descripcion"),
                          "ARTICULO W" + QString::number(componente.mid(1).toInt()));
            }
            if (i == 21) {
                EXPECT_EQ(Primero(*forma->qryProveedores, "nombreproveedor"), "PROVEEDOR W1");
            }
            if (i == 22) {
                EXPECT_EQ(Primero(*forma->qrySeries, "Proveedor"), "WP1 PROVEEDOR W1");
                EXPECT_EQ(Primero(*forma->qrySeries, "FechaPedido"), "05 Mar 2026");
            }
        }
        return r;
    }
};

TEST_F(SentenciasArticulos, MostrarOtroArticuloPideUnasPocasSentencias)
{
    ASSERT_NO_FATAL_FAILURE(Catalogo(40));
    const QList<qint64> pocos = Paseo();
    ASSERT_NO_FATAL_FAILURE(Catalogo(400));
    const QList<qint64> muchos = Paseo();
    // the rows of a kit or of its suppliers cost no statement each
    EXPECT_EQ(pocos, muchos);
    for (int i = 0; i < muchos.size(); ++i)
        EXPECT_LE(muchos[i], 10) << "W" << i + 2;
}

// The form's own reads (the menu's right check and audit aside): its lists,
// its rows and the first article, read once.
TEST_F(SentenciasArticulos, AbrirLaFormaLeeSuPrimerArticuloUnaVez)
{
    ASSERT_NO_FATAL_FAILURE(Catalogo(40));
    Tecla("F10");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(forma);
    test::SentenciasServidor cuenta;
    auto otra = std::make_unique<TfrmCatArticulo>();
    otra->show();
    QApplication::processEvents();
    const qint64 abrir = cuenta.Desde();
    // the same first article shown again, by keys
    otra->activateWindow();
    otra->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    cuenta.Reinicia();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    QApplication::processEvents();
    const qint64 mostrar = cuenta.Desde();
    EXPECT_EQ(otra->Datos()->RecNo(), 1);
    otra->Estado = QStringLiteral("SALIR");
    otra.reset();
    // its lists, the cost right asked and audited, and one showing
    EXPECT_LE(abrir - mostrar, 32) << abrir << " al abrir, " << mostrar << " al mostrar";
}

} // namespace
