// The wholesaler order files: the golden DROGUEROS and FANASA files, what
// is refused into the log, and the browser's export of one or several
// orders (a row is marked exported only when its file got a line).
#include <QDir>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <csignal>
#include <sys/resource.h>

#include "Cuentas.h"
#include "backoffice/purchasing/CvnExportaMayoristas.h"
#include "core/util/CvnTiposPerfil.h"
#include "support/CasosDorados.h"

namespace {

using test::Num;
using test::Txt;

// Runs wholesaler orders through the real export window and checks the resulting file, the
// window's log and the exported marks in the database. Mayorista stores the single export
// configuration and Orden stores an order with its supplier codes; both must run before Exporta,
// which answers the window and returns its log. The configuration points at a temporary folder
// that belongs to one test, so whatever a loop pass leaves there is still present in the next
// pass. The last two tests go through the order browser instead of Exporta, and one test lowers
// the process's file size limit to make a write fail.
class Mayoristas : public test::Cuentas {
protected:
    void SetUp() override
    {
        test::Cuentas::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without a data
        // module this one must stop by itself before touching the database.
        if (!dm)
            return;
        gEsFarmacia = true;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(test::Exec("delete from importacion_farmacias"), "");
        ASSERT_EQ(test::Exec("delete from provedores_costos where cod_provedor='P01'"), "");
    }
    // Replaces the whole configuration table, so the last call decides the wholesaler. Only the
    // folder of nombre_archivo shows in the results: DROGUEROS files are named after the business
    // id (NEG01.ORD), FANASA files after the order id padded to eight digits (PEFN00000123).
    void Mayorista(const QString& nombre, const QString& negocio = "NEG01")
    {
        ASSERT_EQ(test::Exec("delete from importacion_farmacias"), "");
        ASSERT_EQ(test::InsertaFila("importacion_farmacias",
                                    {{"cod_provedor", "P01"}, {"mayorista", nombre}, {"proceso", "EXPORTA PEDIDOS"},
                                     {"id_negocio", negocio}, {"id_agente", "1"},
                                     {"nombre_archivo", dir.path() + "/pedidos.txt"}}),
                  "");
    }
    // Order id of P01 in a branch with lines "article:code:quantity;..."
    static void Orden(int id, const QString& lineas, const char* exportado = "N", const char* sucursal = "001")
    {
        // Id and branch together identify an order: the same id in another branch is left alone,
        // while repeating both replaces the order and its lines.
        const QString donde = QString(" where id_pedido=%1 and sucursal='%2'").arg(id).arg(sucursal);
        ASSERT_EQ(test::Exec("delete from pedidos_maestro" + donde), "");
        ASSERT_EQ(test::Exec("delete from pedidos_detalle" + donde), "");
        ASSERT_EQ(test::InsertaFila("pedidos_maestro",
                                    {{"id_pedido", id}, {"sucursal", sucursal}, {"estatus", "A"},
                                     {"cod_movimiento", "080"}, {"cod_provedor", "P01"}, {"exportado", exportado},
                                     {"fecha_hora_pedido", QDateTime(QDate(2024, 6, 3), QTime(9, 0))}}),
                  "");
        int renglon = 0;
        for (const QString& l : lineas.split(';')) {
            // Each line needs its three parts. An empty middle one is kept by split, so "1002::1"
            // gives article 1002 an empty supplier code and quantity 1.
            const QStringList p = l.split(':');
            ASSERT_EQ(test::InsertaFila("pedidos_detalle", {{"id_pedido", id}, {"sucursal", sucursal},
                                                            {"id_articulo", ++renglon}, {"codigo_articulo", p[0]},
                                                            {"cantidad_pedida", p[2].toDouble()}}),
                      "");
            // Supplier codes belong to the article, not to the order. Two orders may use the same
            // article, so its earlier row goes first and the last code given holds for both.
            test::Exec(QString("delete from provedores_costos where cod_provedor='P01' and cod_articulo_base='%1'")
                           .arg(p[0]));
            ASSERT_EQ(test::InsertaFila("provedores_costos", {{"cod_articulo_base", p[0]}, {"cod_provedor", "P01"},
                                                              {"cod_articulo_provedor", p[1]}}),
                      "");
        }
    }
    // The window's log and the lines written for order 123.
    QString Exporta(int& escritos, int id = 123)
    {
        ui::testing::Script script;
        QString log;
        // Queued before the export starts, because the window runs inside that call. The log has
        // to be copied here, while the window still exists.
        script.Modal([&](QDialog& d) {
            log = static_cast<TfrmExportaMayoristas&>(d).Memo1->toPlainText();
            return 2;
        });
        escritos = ExportaPedidoMayorista(id, "P01");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        return log;
    }
    QTemporaryDir dir;
};

TEST_F(Mayoristas, ArchivosDeSusCasos)
{
    for (const char* nombre : {"mayoristas_drogueros", "mayoristas_fanasa", "mayoristas_fanasa_redondeo"}) {
        SCOPED_TRACE(nombre);
        const test::CasoDorado caso("backoffice", nombre);
        const QMap<QString, QString> par = caso.Parametros();
        // The comparison takes the whole folder, so a NEG01.ORD left by the DROGUEROS case must
        // not be there when a FANASA case is compared.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        Mayorista(par.value("mayorista"));
        Orden(123, par.value("lineas"));
        int escritos = 0;
        const QString log = Exporta(escritos);
        EXPECT_TRUE(caso.ComparaCarpeta(dir.path())) << log.toStdString();
        if (par.value("mayorista") == "DROGUEROS") {
            // The count covers article lines that reached the file: 1002 has no supplier code, so
            // it is named in the log and left out while the rest is still written.
            EXPECT_EQ(escritos, 1);
            EXPECT_TRUE(log.contains("Articulo 1002 sin clave para el proveedor P01")) << log.toStdString();
            EXPECT_TRUE(log.contains("1 registros generados en " + dir.filePath("NEG01.ORD"))) << log.toStdString();
        } else {
            EXPECT_EQ(escritos, 2);
        }
    }
}

TEST_F(Mayoristas, LoQueNoCabeNoSeEscribe)
{
    // A bad line drops only itself, a bad business id stops the whole order. In the first case
    // 12500 needs five digits and is refused, yet 1002 is written, giving 1; CLAVE7X has seven
    // characters and was the only line, giving 0.
    const struct {
        const char* mayorista;
        const char* negocio;
        const char* lineas;
        int escritos;
        QString aviso;
    } casos[] = {
        {"DROGUEROS", "NEG01", "1001:AB12:12500;1002:CD34:2", 1, "Articulo 1001: cantidad excede 4 posiciones"},
        {"DROGUEROS", "NEG01", "1001:CLAVE7X:1", 0, "Articulo 1001: clave proveedor excede 6 posiciones"},
        {"FANASA", "NEG01", "1001:00A20045:1;1002:00070001:1", 1,
         QString::fromUtf8("Articulo 1001 clave inválida para FANASA")},
        {"DROGUEROS", "../x", "1001:AB12:1", 0, QString::fromUtf8("Id. Negocio ../x inválido para proveedor P01")},
        {"DROGUEROS", "", "1001:AB12:1", 0, "Id. Negocio indefinido para proveedor P01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aviso.toStdString());
        Mayorista(c.mayorista, c.negocio);
        Orden(123, c.lineas);
        int escritos = -1;
        const QString log = Exporta(escritos);
        EXPECT_EQ(escritos, c.escritos);
        EXPECT_TRUE(log.contains(c.aviso)) << log.toStdString();
    }
    // the FANASA trailer counts what was written
    QFile f(dir.filePath("PEFN00000123"));
    // This file comes from the one FANASA case; the DROGUEROS cases that follow it use another
    // name and leave it in place.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("\r\n888888 1 1\r\n"));
}

// Files may grow to `bytes` only while it lives: a write past it fails as on
// a full disk.
class LimiteDeArchivo {
public:
    // The limit applies to every file the process writes, not just the export, so an instance
    // should live only around the call under test.
    explicit LimiteDeArchivo(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Ignored, the oversized write returns an error that
        // the export can handle, so this must come before the limit is lowered.
        anterior_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &limite_);
        rlimit nuevo = limite_;
        // Only the soft limit changes. An unprivileged process cannot raise a lowered hard limit
        // again, and the destructor could not restore it.
        nuevo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &nuevo);
    }
    ~LimiteDeArchivo()
    {
        // Undone in reverse order: the limit goes back up before the signal regains its earlier
        // handling.
        setrlimit(RLIMIT_FSIZE, &limite_);
        std::signal(SIGXFSZ, anterior_);
    }

private:
    rlimit limite_{};
    void (*anterior_)(int) = nullptr;
};

TEST_F(Mayoristas, UnErrorDeEscrituraNoDejaUnArchivoAMedias)
{
    for (const char* nombre : {"DROGUEROS", "FANASA"}) {
        SCOPED_TRACE(nombre);
        Mayorista(nombre);
        Orden(123, "1001:000100:5;1002:000200:7;1003:000300:9");
        const QString archivo = dir.filePath(QString(nombre) == "DROGUEROS" ? "NEG01.ORD" : "PEFN00000123");
        {
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("PEDIDO ANTERIOR\r\n");
        }
        int escritos = -1;
        QString log;
        {
            // A DROGUEROS line takes 34 bytes with its line end, so 40 lets the first through and
            // cuts the second of three. The block ends before the checks, lifting the limit for
            // the later export.
            const LimiteDeArchivo limite(40);
            log = Exporta(escritos);
        }
        EXPECT_EQ(escritos, 0);
        EXPECT_TRUE(log.contains(QString::fromUtf8("No se generó el archivo ") + archivo)) << log.toStdString();
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("PEDIDO ANTERIOR\r\n"));
        f.close();
        // Hidden files are listed too, so a partial file left under any other name, even one
        // starting with a dot, fails the test.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(archivo).fileName()});
        // with room the whole file takes the name
        log = Exporta(escritos);
        EXPECT_EQ(escritos, 3) << log.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // DROGUEROS writes just the three article lines; FANASA adds two of its own, the trailer
        // among them. Neither adds to the returned count of 3.
        EXPECT_EQ(f.readAll().count("\r\n"), QString(nombre) == "DROGUEROS" ? 3 : 5);
        // The next wholesaler uses another file name, and its folder check accepts a single file.
        QFile::remove(archivo);
    }
}

TEST_F(Mayoristas, ElExploradorJuntaLosPedidosDeUnProveedorYMarcaLosEscritos)
{
    Mayorista("DROGUEROS");
    Orden(123, "1001:AB12:5");
    Orden(124, "1001:AB12:7");
    Orden(125, "1002::1");   // writes nothing: stays not exported
    TFrmBuscaPedidos b;
    b.show();
    b.cmbEstatus->setCurrentText("Todos");
    b.CargaPedidos();
    ASSERT_EQ(pedidos->DataPedidoMaestro->RecordCount(), 3);
    QItemSelectionModel* s = b.GridPedidos->selectionModel();
    for (int f : {0, 1, 2})
        s->select(b.GridPedidos->model()->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui::testing::Script script;
    QString log;
    script.Modal([&](QDialog& d) {
        log = static_cast<TfrmExportaMayoristas&>(d).Memo1->toPlainText();
        return 2;
    });
    b.ExportarFarmaciasClick();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QFile f(dir.filePath("NEG01.ORD"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each order keeps its own line although the article is the same: the code is padded to six
    // places, the quantity to four digits (5 becomes 0005), and the line ends with the order
    // number, 123 or 124.
    EXPECT_EQ(f.readAll(), QByteArray("AB12  0005NEG01  001090000000123\r\nAB12  0007NEG01  001090000000124\r\n"))
        << log.toStdString();
    EXPECT_EQ(Txt("select group_concat(concat(id_pedido,exportado) order by id_pedido) from pedidos_maestro "
                  "where id_pedido between 123 and 125"),
              "123S,124S,125N");
}

TEST_F(Mayoristas, PedidoDeOtraSucursalNoSeExportaEnLaMatriz)
{
    // the head office lists branch 002's order 123 beside its own order 123
    gEnlaceConcentrador = 1;
    ASSERT_EQ(test::Exec("update generales set sucursal_matriz='001'"), "");
    dm->CargaGenerales();
    Mayorista("DROGUEROS");
    Orden(123, "1001:AB12:5");
    // Same id and article as the order above; only the quantity, 9 against 5, tells in the file
    // which branch's order was written.
    Orden(123, "1001:AB12:9", "N", "002");
    TFrmBuscaPedidos b;
    b.show();
    b.cmbSucursal->setCurrentText("    Todas");
    b.cmbEstatus->setCurrentText("Todos");
    b.CargaPedidos();
    data::Query& d = *pedidos->DataPedidoMaestro;
    ASSERT_EQ(d.RecordCount(), 2);
    QItemSelectionModel* s = b.GridPedidos->selectionModel();
    // Finds rows by id and branch, since the id alone matches both. All positions are collected
    // before the selection is touched, because Locate moves the query's current record.
    const auto selecciona = [&](const QList<const char*>& sucursales) {
        QList<int> filas;
        for (const char* suc : sucursales) {
            ASSERT_TRUE(d.Locate("id_pedido;sucursal", QVariantList{123, suc}));
            filas << d.CurrentRow();
        }
        s->clearSelection();
        for (int f : filas)
            s->select(b.GridPedidos->model()->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const QString archivo = dir.filePath("NEG01.ORD");
    for (const QList<const char*>& filas : {QList<const char*>{"002"}, QList<const char*>{"001", "002"}}) {
        SCOPED_TRACE(filas.size());
        QFile::remove(archivo);
        // Clears the marks of the previous pass. The reload must follow, and come before
        // selecciona, which looks up its rows in the reloaded query.
        ASSERT_EQ(test::Exec("update pedidos_maestro set exportado='N'"), "");
        b.CargaPedidos();
        selecciona(filas);
        ui::testing::Script script;
        QString log;
        script.Modal([&](QDialog& v) {
            log = static_cast<TfrmExportaMayoristas&>(v).Memo1->toPlainText();
            return 2;
        });
        b.ExportarFarmaciasClick();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_TRUE(log.contains("Pedido 123 de la sucursal 002: solo se exportan pedidos de esta sucursal"))
            << log.toStdString();
        // only this branch's order reaches the file, only its row is marked
        QFile f(archivo);
        // A file that was never created reads as empty, which is what the pass with only branch
        // 002 expects.
        const QByteArray escrito = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        EXPECT_EQ(escrito, filas.size() == 1 ? QByteArray() : QByteArray("AB12  0005NEG01  001090000000123\r\n"));
        // With 002 alone both rows stay N. With both selected, 001 turns S and 002 stays N, so the
        // mark is set by id and branch, not by id alone.
        EXPECT_EQ(Txt("select group_concat(concat(sucursal,exportado) order by sucursal) from pedidos_maestro "
                      "where id_pedido=123"),
                  filas.size() == 1 ? "001N,002N" : "001S,002N");
    }
}

} // namespace
