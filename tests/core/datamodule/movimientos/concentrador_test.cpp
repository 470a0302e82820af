/*
 * Checks, against a real test database, how TDMComun logs changes per branch for the exchange with
 * a head office, how it zips a month of invoice files, and which processes
 * LlenaProcesosConcentrador puts in a combo. The fixture empties the tables, points the
 * process-wide settings at a temporary directory and connects a fresh module. A test then sets the
 * branch globals, calls the module and reads the tables back as one sorted text through Filas.
 * Failures the module swallows are looked for in the log files of the work directory.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMComunConcentrador.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Zip.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

using test::InsertaFila;

// Date given by the clock that MonthlyInvoiceArchive installs in Reloj.Ahora; the lambda reads it
// at each call, so assigning it moves the clock.
QDate gHoy;

// The inner query must name its single column f. Rows are sorted by that text, so insertion order
// does not matter, and coalesce turns the null that group_concat gives for no rows into "".
QString Filas(const QString& sql)
{
    return test::Valor("select coalesce(group_concat(f order by f separator ' '),'') from (" + sql +
                       ") t").toString();
}

QString Archivos() { return Filas("select concat(sucursal,':',cod_articulo,':',accion_cm) f from concentrador_modificados_articulos"); }
// An empty codigo2 shows as two colons in a row, as in "prov:002:P1::A".
QString Otros() { return Filas("select concat(id_tabla,':',sucursal,':',codigo1,':',codigo2,':',accion_cm) f from concentrador_modificados"); }

class ConcentradorTest : public ::testing::Test {
protected:
    // The order matters: the connection settings come before ConectaDMComun, and Matriz needs a
    // connected dm because it reloads DataGenerales through it.
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = trabajo.path() + "/";
        gTipoBaseDatos = 1;
        test::FijaConexionPrueba();
        for (const char* t : {"concentrador_modificados", "concentrador_modificados_articulos",
                              "concentrador_modificados_movimientos", "sucursales", "generales"})
            ASSERT_EQ(test::Exec(QString("delete from ") + t), "");
        // head office 001; 002 takes part in the exchange, 003 has no server,
        // 004 no database
        const QList<QStringList> sucursales = {
            {"001", "srv1", "base1"}, {"002", "srv2", "base2"}, {"003", "", "base3"}, {"004", "srv4", ""}};
        for (const QStringList& s : sucursales)
            ASSERT_EQ(InsertaFila("sucursales", {{"id_sucursal", s[0]}, {"servidor", s[1]}, {"base_datos", s[2]}}), "");
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        Matriz("001");
        gEnlaceConcentrador = 1;
        gRegistraMovimientosConcentrador = false;
    }
    // The globals outlive the fixture, so they are put back here or the next test would inherit
    // them; resetting Reloj also drops a clock that a test installed.
    void TearDown() override
    {
        test::DescartaDMComun(dm);
        gEnlaceConcentrador = 0;
        gRegistraMovimientosConcentrador = false;
        gUsaFacturaElectronica = false;
        Reloj = {};
    }

    // Replaces the generales row and reopens DataGenerales, since the dataset would otherwise
    // still hold the row fetched before. A failed assertion leaves only this helper, not the test
    // that called it.
    void Matriz(const QString& matriz)
    {
        ASSERT_EQ(test::Exec("delete from generales"), "");
        ASSERT_EQ(InsertaFila("generales", {{"numero_sucursal", "001"}, {"sucursal_matriz", matriz}}), "");
        QString error;
        ASSERT_TRUE(dm->AbreConsulta(false, false, *dm->DataGenerales, "select * from generales", error));
    }

    // Everything the daily logs of the work directory hold.
    QString Bitacora() const
    {
        // Stays empty when there is no log file, which the tests read as "nothing was logged".
        QString texto;
        for (const QString& f : QDir(trabajo.path()).entryList({"*.LOG"}, QDir::Files)) {
            QFile archivo(trabajo.filePath(f));
            if (archivo.open(QIODevice::ReadOnly))
                texto += QString::fromLatin1(archivo.readAll());
        }
        return texto;
    }

    // A new directory for each test, as the fixture object is built anew. It is declared before
    // dm, so it is removed after dm is destroyed.
    QTemporaryDir trabajo;
    std::unique_ptr<TDMComun> dm;
};

TEST_F(ConcentradorTest, ChangesAreLoggedForTheBranchesThatReceiveThem)
{
    struct Caso {
        const char* que;
        const char* sucursal;   // gSucursal
        const char* matriz;     // generales.sucursal_matriz
        int enlace;
        const char* articulos;  // rows after an article change
        const char* otros;      // rows after a supplier change at the head office
    };
    // From 001 only 002 gets rows: 003 lacks a server, 004 a database, and 001 itself is not
    // listed. From 004 the two logs differ: the article log wants server and database, the general
    // one still records the change.
    const Caso casos[] = {
        {"head office: every branch with server and database", "001", "001", 1, "002:A1:A", "prov:002:P1::A"},
        {"branch: itself when its row has both", "002", "001", 1, "002:A1:A", "prov:002:P1::A"},
        {"branch without a database: articles not, others yes", "004", "001", 1, "", "prov:004:P1::A"},
        {"exchange off", "002", "001", 0, "", ""},
        {"no head office", "002", "", 1, "", ""},
    };
    for (const Caso& c : casos) {
        // Both tables are emptied each round, or rows of the previous case would show up in this
        // one's text.
        ASSERT_EQ(test::Exec("delete from concentrador_modificados_articulos"), "");
        ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
        gSucursal = c.sucursal;
        gEnlaceConcentrador = c.enlace;
        // The head office reaches the two calls by different ways: the article change takes no
        // such argument, while RegistraModificacion is also handed it as its last one.
        Matriz(c.matriz);
        dm->RegistraArticuloModificado("A1", "A");
        dm->RegistraModificacion("prov", "P1", "", "A", c.matriz);
        EXPECT_EQ(Archivos(), c.articulos) << c.que;
        EXPECT_EQ(Otros(), c.otros) << c.que;
    }
}

TEST_F(ConcentradorTest, RepeatedChangeIsNotAFaultButAFailingInsertIsLogged)
{
    gSucursal = "001";
    dm->RegistraArticuloModificado("A1", "B");
    dm->RegistraArticuloModificado("A1", "B");
    // DataGenerales still says 001 here. In the "no head office" case above, where the stored
    // value is empty too, the same empty argument records nothing.
    dm->RegistraModificacion("usua", "JUAN", "", "A", "");   // empty head office: this branch
    dm->RegistraModificacion("usua", "JUAN", "", "A", "");
    EXPECT_EQ(Archivos(), "002:A1:B");
    EXPECT_EQ(Otros(), "usua:001:JUAN::A");
    // Has to be read before the failing insert below, because the log text accumulates through the
    // test.
    EXPECT_EQ(Bitacora(), "");

    // a key longer than its column: the server refuses the row
    dm->RegistraModificacion("prov", QString(30, 'X'), "", "A", "001");
    EXPECT_EQ(Otros(), "usua:001:JUAN::A");
    // The logged statement is matched up to the key only. Its branch is 002 because the change is
    // made at head office 001.
    EXPECT_TRUE(Bitacora().contains("insert into concentrador_modificados values ('prov','002','" +
                                    QString(30, 'X')))
        << Bitacora().toStdString();
}

// Movement 15 is registered while the switch is still off from SetUp and leaves no row; 16 is
// registered twice and leaves one, under the branch's own number 002.
TEST_F(ConcentradorTest, MovementChangesOnlyWhenTheBranchSendsThem)
{
    gSucursal = "002";
    dm->RegistraMovimientoModificado(15, "A");
    gRegistraMovimientosConcentrador = true;
    dm->RegistraMovimientoModificado(16, "B");
    dm->RegistraMovimientoModificado(16, "B");
    EXPECT_EQ(Filas("select concat(sucursal,':',id_movimiento,':',accion_cm) f from "
                    "concentrador_modificados_movimientos"),
              "002:16:B");
    EXPECT_EQ(Bitacora(), "");
}

// --- zip files ---------------------------------------------------------------------

QByteArray Entrada(const QString& zip, const QString& nombre)
{
    // Stays empty if the read fails. The check is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    QByteArray datos;
    QString error;
    EXPECT_TRUE(files::ReadZipEntry(zip, nombre, datos, error)) << error.toStdString();
    return datos;
}

QStringList Entradas(const QString& zip)
{
    QStringList nombres;
    QString error;
    EXPECT_TRUE(files::ZipEntryNames(zip, nombres, error)) << error.toStdString();
    return nombres;
}

void Escribe(const QString& ruta, const QByteArray& datos)
{
    // Creates the year and month folders on the way, since opening a file for writing does not.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// The requested month is March in both rounds; the clock's day decides whether February is
// archived too. On day 2 both archives appear, on day 15 only March's.
TEST_F(ConcentradorTest, MonthlyInvoiceArchive)
{
    QTemporaryDir cfd, respaldo;
    ASSERT_EQ(test::Exec("update sucursales set cfd_directorio_archivos=" +
                         data::Quote(cfd.path() + "/") + " where id_sucursal='001'"),
              "");
    gSucursal = "001";
    gUsaFacturaElectronica = true;
    gDirectorioRespaldo = respaldo.path() + "/";
    Reloj.Ahora = [] { return QDateTime(gHoy, QTime(10, 0)); };
    // Each file holds its own relative path, so an entry's content tells which file it came from.
    // OTRO.XML, CFDB2.TXT and 2B2.TXT are the ones that must stay out of March's archive.
    for (const char* f : {"2024/02/CFDA1.XML", "2024/02/CFDA1.PDF", "2024/03/CFDB2.XML",
                          "2024/03/cfdb2.pdf", "2024/03/1B2.TXT", "2024/03/OTRO.XML",
                          "2024/03/CFDB2.TXT", "2024/03/2B2.TXT"})
        Escribe(cfd.filePath(f), QByteArray("contenido ") + f);

    struct Caso {
        int dia;
        QString mensaje;
        QStringList marzo, febrero;   // entries; febrero empty = no archive
    };
    // The comparison is ordered and case-sensitive: the PDF must keep its lower-case name, and the
    // text file comes last.
    const QStringList marzo = {"CFDB2.XML", "cfdb2.pdf", "1B2.TXT"};
    const Caso casos[] = {
        {2, "CFDs respaldados en CFDs_001_202403.ZIP", marzo, {"CFDA1.XML", "CFDA1.PDF"}},
        {15, "CFDs respaldados en CFDs_001_202403.ZIP", marzo, {}},
    };
    for (const Caso& c : casos) {
        // Without this the February archive made on day 2 would still be there on day 15 and break
        // the check that it is absent.
        QDir(respaldo.path()).removeRecursively();
        QDir().mkpath(respaldo.path());
        gHoy = QDate(2024, 3, c.dia);
        QString mensaje;
        dm->RespaldaCFDsMes(mensaje, QDate(2024, 3, 20));
        EXPECT_EQ(mensaje, c.mensaje) << c.dia;
        EXPECT_EQ(Entradas(respaldo.filePath("CFDs_001_202403.ZIP")), c.marzo) << c.dia;
        EXPECT_EQ(Entrada(respaldo.filePath("CFDs_001_202403.ZIP"), "1B2.TXT"),
                  "contenido 2024/03/1B2.TXT");
        EXPECT_EQ(QFile::exists(respaldo.filePath("CFDs_001_202402.ZIP")), !c.febrero.isEmpty()) << c.dia;
        // Listing an archive that does not exist would itself count as a failure in Entradas.
        if (!c.febrero.isEmpty()) {
            EXPECT_EQ(Entradas(respaldo.filePath("CFDs_001_202402.ZIP")), c.febrero);
        }
    }

    // a month without its folder, and a base folder that is not there
    QString mensaje;
    dm->RespaldaCFDsMes(mensaje, QDate(2024, 5, 1));
    EXPECT_EQ(mensaje, "No existe Directorio de CFDs para respaldar " + cfd.path() + "/2024/05/");
    ASSERT_EQ(test::Exec("update sucursales set cfd_directorio_archivos='/no/existe/' where id_sucursal='001'"), "");
    dm->RespaldaCFDsMes(mensaje, QDate(2024, 3, 20));
    EXPECT_EQ(mensaje, "No existe Directorio de CFDs para respaldar: /no/existe/");
    // mensaje still holds the previous error, so the empty result shows that the call clears it
    // when electronic invoicing is off.
    gUsaFacturaElectronica = false;
    dm->RespaldaCFDsMes(mensaje, QDate(2024, 3, 20));
    EXPECT_EQ(mensaje, "");
}

// Runs without the fixture and needs no database. With the three features off there are 43 items,
// with all on 48, so five depend on them; both counts include the blank first item.
TEST(ProcesosConcentrador, OptionalProcessesFollowTheFeatures)
{
    struct Caso { bool monedero, farmacia, regalos; int cuantos; };
    for (const Caso& c : {Caso{false, false, false, 43}, Caso{true, true, true, 48}}) {
        gUsaMonedero = c.monedero;
        gEsFarmacia = c.farmacia;
        gUsaMesaRegalos = c.regalos;
        QComboBox combo;
        // A leftover item: it must be gone after the fill, or it would take index 0 from the blank
        // one.
        combo.addItem("viejo");
        LlenaProcesosConcentrador(combo);
        EXPECT_EQ(combo.count(), c.cuantos);
        EXPECT_EQ(combo.itemText(0), "");
        EXPECT_EQ(combo.itemText(1), "AUDITORIA");
        EXPECT_EQ(combo.itemText(combo.count() - 1), "USUARIOS_MODIFICADOS");
        EXPECT_EQ(combo.findText("PLAN_COMPRAS") >= 0, c.monedero);
        EXPECT_EQ(combo.findText("DOCTORES") >= 0, c.farmacia);
    }
    gUsaMonedero = gEsFarmacia = gUsaMesaRegalos = false;
}

} // namespace
