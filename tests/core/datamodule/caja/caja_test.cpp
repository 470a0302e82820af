/*
 * Tests how a start-up ties the workstation to its row in cajas, and how the company data in
 * generales and sucursales is loaded into the program's globals. The fixtures connect to a test
 * database, empty the tables involved and set the globals the tests depend on, while Estacion
 * supplies the workstation name through environment variables. A dialog script collects the
 * notices, so tests can compare their exact text. For races between two registrations, a hook that
 * runs just before the insert lets a test put another row in at that moment.
 */
#include <QDateTime>
#include <QSysInfo>
#include <optional>
#include <gtest/gtest.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnCaja.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

namespace {

// Listed in the order in which they name the workstation. Estacion saves and restores by position
// in this array.
const char* const kVariables[] = {"NODO", "CLIENTNAME", "COMPUTERNAME"};

// Sets the workstation variables for one test and puts them back after.
class Estacion {
public:
    Estacion()
    {
        // An unset variable is kept as nullopt and an empty one as an empty value, so the
        // destructor can tell which to remove and which to set back.
        for (const char* v : kVariables)
            guardadas_ << (qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
    }
    ~Estacion()
    {
        // The bound is the number of names in kVariables and must change with it, or a variable
        // added there would not be restored.
        for (int i = 0; i < 3; ++i) {
            if (guardadas_[i])
                qputenv(kVariables[i], *guardadas_[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }
    // Sets all three variables, the omitted ones to empty, so a name from the real machine cannot
    // take part. It is static so that hooks can switch workstation in the middle of a
    // registration; restoring still needs a live Estacion.
    static void Fija(const QString& nodo, const QString& cliente = {}, const QString& equipo = {})
    {
        qputenv("NODO", nodo.toUtf8());
        qputenv("CLIENTNAME", cliente.toUtf8());
        qputenv("COMPUTERNAME", equipo.toUtf8());
    }

private:
    QList<std::optional<QByteArray>> guardadas_;
};

// The Estacion member puts the environment back when each test object is destroyed, also after a
// failed assertion.
class CajaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVN_REQUIRE_DATABASE();
        ASSERT_FALSE(test::CreaBaseCorvanta().isEmpty());
        // These globals outlive a test in the same process, so they are set again here.
        // NoTillNumberAbove255 changes the module and the login test changes the fingerprint flag.
        gTipoBaseDatos = 1;
        gModulo = "VENTAS";
        gHuellaHabilitada = false;
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
        // With no tills left, the first one registered gets number 1, which several tests expect.
        ASSERT_EQ(test::Exec("delete from cajas"), "");
        QString impresora;
        ImpresoraActual(impresora);
        // Remembered because a machine without a printer adds one notice to the first
        // registration, and FirstStartCreatesTillOneWithItsDefaults counts notices.
        sinImpresora = impresora.isEmpty();
    }

    void TearDown() override
    {
        // Cleared even if the test failed before the hook ran: the hooks capture local variables
        // of the test by reference and must not be called once it has ended.
        gAntesDeInsertarCaja = nullptr;
        test::DescartaDMComun(dm);
    }

    // What the seam recorded, without the no-printer notice of machines
    // that have no printer.
    QStringList Avisos(const ui::testing::Script& script) const
    {
        QStringList t = script.Texts();
        // removeAll compares whole strings, so this text must match the program's notice exactly,
        // line break included. Otherwise the notice stays in the list and tests fail on machines
        // without a printer.
        t.removeAll("No hay impresoras definidas para esta computadora.\r\n"
                    "Agregue una en la configuración de impresoras del sistema (CUPS) o indique su nombre en la variable PRINTER");
        return t;
    }

    // The condition goes into the SQL as it is; the default counts every till.
    static int Cajas(const QString& condicion = "1=1")
    {
        return test::Valor("select count(*) from cajas where " + condicion).toInt();
    }

    Estacion estacion;
    std::unique_ptr<TDMComun> dm;
    bool sinImpresora = false;
};

TEST(NombreEstacion, WhichVariableNamesTheWorkstation)
{
    Estacion estacion;
    struct Caso { const char* nodo; const char* cliente; const char* equipo; const char* nombre; };
    // NODO wins over the others, a CLIENTNAME of "console" in any mix of case is passed over for
    // COMPUTERNAME, and the answer is in upper case.
    const Caso casos[] = {
        {"caja01", "TERMINAL7", "PC-OFICINA", "CAJA01"},
        {"", "terminal7", "PC-OFICINA", "TERMINAL7"},
        {"", "console", "pc-oficina", "PC-OFICINA"},
        {"", "CoNsOlE", "PC-OFICINA", "PC-OFICINA"},
        {"", "", "pc-oficina", "PC-OFICINA"},
    };
    for (const Caso& c : casos) {
        Estacion::Fija(c.nodo, c.cliente, c.equipo);
        EXPECT_EQ(NombreEstacionTrabajo(), c.nombre) << c.nodo << "/" << c.cliente << "/" << c.equipo;
    }
    // With no usable variable the name falls back to the host name.
    Estacion::Fija("", "CONSOLE", "");
    EXPECT_EQ(NombreEstacionTrabajo(), QSysInfo::machineHostName().toUpper());
    // The comparison above would also hold if both names were empty, so this rules that out.
    EXPECT_FALSE(NombreEstacionTrabajo().isEmpty());
}

// The start registers the till before and after the upgrade: a machine
// without a printer is told so once.
TEST_F(CajaTest, WithoutAPrinterTheNoticeComesOnceAtStart)
{
    Estacion::Fija("CAJA01");
    // Read before the variables are changed. A null value marks one that was not set, which the
    // restoring destructor removes instead of setting to empty.
    const QByteArray impresora = qgetenv("PRINTER"), servidor = qgetenv("CUPS_SERVER");
    qunsetenv("PRINTER");
    // A socket path with no server behind it, so a default printer known to the machine's own
    // print server is not found.
    qputenv("CUPS_SERVER", "/sin/servidor/de/impresion");
    // Restoring in a destructor also covers the early exits below: the skip and the failed
    // assertions both return from the test.
    struct Restaura {
        QByteArray impresora, servidor;
        ~Restaura()
        {
            if (impresora.isNull())
                qunsetenv("PRINTER");
            else
                qputenv("PRINTER", impresora);
            if (servidor.isNull())
                qunsetenv("CUPS_SERVER");
            else
                qputenv("CUPS_SERVER", servidor);
        }
    } restaura{impresora, servidor};
    QString actual;
    ImpresoraActual(actual);
    // If a printer is reported even so, the notice cannot be expected and the test has nothing to
    // check.
    if (!actual.isEmpty())
        GTEST_SKIP() << "el sistema de impresión da una impresora: " << actual.toStdString();
    ui::testing::Script script;
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    // Compares the whole list after two registrations, so a repeated notice fails as well as a
    // missing one.
    EXPECT_EQ(script.Texts(), QStringList{"No hay impresoras definidas para esta computadora.\r\n"
                                          "Agregue una en la configuración de impresoras del sistema (CUPS) o indique su nombre en la variable PRINTER"});
}

TEST_F(CajaTest, FirstStartCreatesTillOneWithItsDefaults)
{
    Estacion::Fija("CAJA01");
    ui::testing::Script script;
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    EXPECT_EQ(gCaja, 1);
    EXPECT_EQ(gNombreCaja, "CAJA01");
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
    // Counts the unfiltered texts: the notice about printers must come once if there is none, and
    // not at all otherwise.
    EXPECT_EQ(script.Texts().size(), sinImpresora ? 1 : 0);

    QString impresora;
    ImpresoraActual(impresora);
    const QString p = impresora.left(50);
    const std::pair<const char*, QString> esperado[] = {
        {"numero", "1"}, {"nombre", "CAJA01"}, {"tipo_operacion_mas_comun", "010"},
        {"muestra_existencias_pantalla", "C"}, {"forma_vender", "A"},
        {"cambia_cajero_cada_venta", "N"}, {"tipo_de_maquina", "P"}, {"tipo_impresora", ""},
        {"tipo_teclado", "P"}, {"tipo_lector_banda_magnetica", "1"}, {"modelo_impresor", "3"},
        {"imprime_corte_inicial", "N"}, {"codigo_imprimir", "N"}, {"respalda_venta", "N"},
        {"genera_auditoria", "N"}, {"forma_operar_usuarios", "0"}, {"huella_remota", "N"},
        {"timeout_huella_remota", "0"}, {"leyenda_arriba1", ""}, {"leyenda_arriba2", ""},
        {"leyenda_arriba3", ""}, {"leyenda_abajo1", ""}, {"leyenda_abajo2", ""},
        {"leyenda_abajo3", ""}, {"impresora_ticket", p}, {"impresora_cortes", p},
        {"impresora_catalogos", p}, {"impresora_reportes", p}, {"impresora_facturas", p},
        {"impresora_endosos", ""}, {"impresora_pedidos", p}, {"impresora_etiquetas", ""},
        {"id_impresora_ticket", "EPSONT"}, {"id_impresora_cortes", "EPSONT"},
        {"id_impresora_catalogos", "LASER"}, {"id_impresora_reportes", "LASER"},
        {"id_impresora_facturas", "EPSONF"}, {"id_impresora_endosos", "EPSONT"},
        {"id_impresora_pedidos", "LASER"}, {"id_impresora_etiquetas", "EPSONT"},
        {"minutos_importacion", "0"}};
    // DataCajas stays on the till's row for the rest of the run.
    ASSERT_EQ(dm->DataCajas->RecordCount(), 1);
    // Makes the list above complete: a column added to cajas fails here until its default is
    // written down too.
    EXPECT_EQ(dm->DataCajas->FieldCount(), int(std::size(esperado)));
    for (const auto& [campo, valor] : esperado)
        EXPECT_EQ(dm->DataCajas->FieldByName(campo).AsString(), valor) << campo;

    // The second registration of the start-up finds the same till.
    ASSERT_TRUE(dm->RegistraCaja());
    EXPECT_EQ(gCaja, 1);
    EXPECT_EQ(Cajas(), 1);
}

// PRINTER may name a capture folder deeper than the column: cut, it would
// name another folder, so the till is registered without it and the user
// told; a name that fits is stored whole.
TEST_F(CajaTest, APrinterNameLongerThanItsColumnIsNotStoredCut)
{
    // The members read PRINTER when the object is created, so it has to be declared before the
    // first qputenv below.
    struct Impresora {
        QByteArray antes = qgetenv("PRINTER");
        bool habia = qEnvironmentVariableIsSet("PRINTER");
        ~Impresora() { habia ? qputenv("PRINTER", antes) : qunsetenv("PRINTER"); }
    } restaura;
    const QString cabe = "/home/tienda/.local/share/corvanta/impresora/";
    const QString larga = "/home/tienda/sucursal-norte/.local/share/corvanta/impresora/";
    // The column holds 50 characters. These two checks keep one path below the limit and the other
    // above it if the texts are ever edited.
    ASSERT_EQ(cabe.size(), 45);
    ASSERT_EQ(larga.size(), 60);
    // Joins the six printer columns with bars, so six empty ones read as five bars and nothing
    // else.
    const auto impresoras = [](int caja) {
        return test::Valor("select concat(impresora_ticket,'|',impresora_cortes,'|',impresora_catalogos,'|',"
                           "impresora_reportes,'|',impresora_facturas,'|',impresora_pedidos) from cajas where numero="
                           + QString::number(caja))
            .toString();
    };

    qputenv("PRINTER", larga.toUtf8());
    Estacion::Fija("CAJA01");
    ui::testing::Script script;
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    EXPECT_EQ(gCaja, 1);
    EXPECT_EQ(impresoras(1), "|||||");
    EXPECT_EQ(script.Texts(), QStringList{"El nombre de la impresora " + larga +
                                          " tiene más de 50 caracteres y no se guarda en la caja CAJA01.\r\n"
                                          "Indique uno más corto en la variable PRINTER o en el catálogo de cajas"});

    qputenv("PRINTER", cabe.toUtf8());
    // A new workstation name creates a second row, so the printers read back come from this
    // registration and not from CAJA01.
    Estacion::Fija("CAJA02");
    ui::testing::Script otra;
    ASSERT_TRUE(dm->RegistraCaja()) << otra.Report().toStdString();
    EXPECT_EQ(gCaja, 2);
    EXPECT_EQ(impresoras(2), QStringList(6, cabe).join('|'));
    EXPECT_TRUE(otra.Texts().isEmpty()) << otra.Report().toStdString();
}

TEST_F(CajaTest, TillStoredWithLeadingZerosIsFound)
{
    // The stored name carries six zeros in front of the workstation's name. It must be matched as
    // it stands, keeping number 7, with no new till added.
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 7}, {"nombre", "000000CAJA01"},
                                          {"forma_operar_usuarios", "0"}}),
              "");
    Estacion::Fija("CAJA01");
    ui::testing::Script script;
    ASSERT_TRUE(dm->RegistraCaja());
    EXPECT_EQ(gCaja, 7);
    // The global takes the name as stored, zeros included, not the one in NODO.
    EXPECT_EQ(gNombreCaja, "000000CAJA01");
    EXPECT_EQ(Cajas(), 1);
}

TEST_F(CajaTest, LongWorkstationNameIsCutOnceAndFoundAgain)
{
    // 37 characters, of which the till keeps the first 20: "ESTACION-DE-TRABAJO-".
    const QString largo = "ESTACION-DE-TRABAJO-DEL-ALMACEN-NORTE";
    Estacion::Fija(largo.toLower());
    ui::testing::Script script;
    // The first pass creates the till and the next two must find it by the cut name. A search for
    // all 37 characters would miss it and add a row at each start.
    for (int arranque = 0; arranque < 3; ++arranque) {
        ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
        EXPECT_EQ(gCaja, 1);
        EXPECT_EQ(gNombreCaja, largo.left(20));
    }
    EXPECT_EQ(Cajas(), 1) << "every start must find the till it created";
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

TEST_F(CajaTest, TwoTillsRegisteringAtOnceGetTwoNumbers)
{
    // Till 1 is taken, so the next number for both registrations is 2.
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1}, {"nombre", "CAJA01"}}), "");
    auto otra = test::ConectaOtroDMComun();
    ASSERT_TRUE(otra);
    ui::testing::Script script;

    // CAJA03 reads the next number (2); before it inserts, CAJA02 on its own
    // connection registers with that same number.
    int leido = 0;
    // gCaja is shared by both modules in this process, so the other's number is copied before the
    // outer registration overwrites it.
    quint8 cajaOtra = 0;
    gAntesDeInsertarCaja = [&](int numero) {
        leido = numero;
        // Cleared first, because the nested registration inserts a till as well and would enter
        // the hook again.
        gAntesDeInsertarCaja = nullptr;
        Estacion::Fija("CAJA02");
        EXPECT_TRUE(otra->RegistraCaja());
        cajaOtra = gCaja;
        // The environment is shared too, so the name is put back for the registration that is
        // still under way.
        Estacion::Fija("CAJA03");
    };
    Estacion::Fija("CAJA03");
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    EXPECT_EQ(leido, 2);
    EXPECT_EQ(cajaOtra, 2);
    // Number 2 went to CAJA02 in the meantime, so CAJA03 has to move on to 3 instead of failing or
    // sharing the number.
    EXPECT_EQ(gCaja, 3);
    EXPECT_EQ(test::Valor("select numero from cajas where nombre='CAJA02'").toInt(), 2);
    EXPECT_EQ(test::Valor("select numero from cajas where nombre='CAJA03'").toInt(), 3);
    EXPECT_EQ(Cajas(), 3);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

TEST_F(CajaTest, TwoProgramsOfOneWorkstationShareTheTill)
{
    auto otra = test::ConectaOtroDMComun();
    ASSERT_TRUE(otra);
    ui::testing::Script script;
    gAntesDeInsertarCaja = [&](int) {
        gAntesDeInsertarCaja = nullptr;
        // The nested call creates till 1 under the same name. The outer one must then end on that
        // row instead of adding a second.
        EXPECT_TRUE(otra->RegistraCaja());   // same NODO
    };
    Estacion::Fija("CAJA01");
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    EXPECT_EQ(gCaja, 1);
    EXPECT_EQ(Cajas(), 1);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

TEST_F(CajaTest, BothCopiesOfOneWorkstationInsertedTheLowestStays)
{
    // Till 5 makes 6 the next number. The row added by the hook uses 3, so the numbers do not
    // collide and only the repeated name shows the duplicate.
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 5}, {"nombre", "OTRA"}}), "");
    ui::testing::Script script;
    // The other program's row lands while ours goes in with number 6.
    gAntesDeInsertarCaja = [](int numero) {
        EXPECT_EQ(numero, 6);
        EXPECT_EQ(test::InsertaFila("cajas", {{"numero", 3}, {"nombre", "CAJA01"}}), "");
    };
    Estacion::Fija("CAJA01");
    ASSERT_TRUE(dm->RegistraCaja()) << script.Report().toStdString();
    EXPECT_EQ(gCaja, 3);
    // Of 3 and 6 the lower number stays, and no second row with the name may be left behind.
    EXPECT_EQ(Cajas("nombre='CAJA01'"), 1);
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Report().toStdString();
}

TEST_F(CajaTest, NoTillNumberAbove255)
{
    // The next number would be 256, one more than the 255 a quint8 can hold.
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 255}, {"nombre", "CAJA255"}}), "");
    Estacion::Fija("CAJANUEVA");
    {
        // The inner block ends this script before the second attempt opens its own, so the notices
        // of the two do not mix.
        ui::testing::Script script;
        EXPECT_FALSE(dm->RegistraCaja());
        EXPECT_EQ(Avisos(script), QStringList{"No se puede dar de alta la caja CAJANUEVA: ya existen "
                                              "cajas hasta el número 255 y el máximo es 255"});
        EXPECT_EQ(gCaja, 0);
    }
    gModulo = "CATALOGOS";   // the back office starts anyway, to configure tills
    ui::testing::Script script;
    EXPECT_TRUE(dm->RegistraCaja());
    // The back office gets true, but no till was created for it: only number 255 is there.
    EXPECT_EQ(Cajas(), 1);
}

TEST_F(CajaTest, LoginModeComesFromTheTillOnlyWithFingerprints)
{
    Estacion::Fija("CAJA01");
    struct Caso { const char* forma; bool huella; char esperado; };
    // Only "0", "1" and "2" are accepted; an empty or unknown value becomes '0'. Without
    // fingerprints the result is '0' whatever the till says, so "2" with false gives '0'.
    const Caso casos[] = {{"0", true, '0'}, {"1", true, '1'}, {"2", true, '2'}, {"", true, '0'},
                          {"3", true, '0'}, {"X", true, '0'}, {"2", false, '0'}, {"1", false, '0'}};
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 4}, {"nombre", "CAJA01"}}), "");
    ui::testing::Script script;
    for (const Caso& c : casos) {
        ASSERT_EQ(test::Exec(QString("update cajas set forma_operar_usuarios='%1'").arg(c.forma)), "");
        gHuellaHabilitada = c.huella;
        // '9' is not an expected result in any row, so a registration that leaves the global
        // untouched is noticed.
        gFormaIdentificacion = QChar('9');
        ASSERT_TRUE(dm->RegistraCaja());
        EXPECT_EQ(gFormaIdentificacion, QChar(c.esperado)) << c.forma << " " << c.huella;
    }
}

// --- general data --------------------------------------------------------------

class GeneralesTest : public CajaTest {
protected:
    void SetUp() override
    {
        CajaTest::SetUp();
        // A skip or failed assertion in the base SetUp returns only from that function. Without
        // this check the deletes below would run with no usable connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(test::Exec("delete from generales"), "");
        ASSERT_EQ(test::Exec("delete from sucursales"), "");
        // Emptied so that a branch seen later can only come from the load under test.
        gSucursal.clear();
        gNombreSucursal.clear();
    }
};

TEST_F(GeneralesTest, EmptyDatabaseGetsTheDefaultCompanyAndBranch)
{
    ui::testing::Script script;
    // One minute of slack here and in the upper limit below, so a small difference between clocks
    // does not fail the check of the closing time.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-60);
    // A leftover value: reading 0.0 afterwards shows that the call wrote the global and did not
    // just leave it alone.
    gVersionBaseDatos = 1.5;
    ASSERT_TRUE(dm->CargaGenerales()) << script.Report().toStdString();
    EXPECT_EQ(gVersionBaseDatos, 0.0);
    EXPECT_TRUE(gSucursal.isEmpty()) << "nothing else is loaded on this call";
    EXPECT_EQ(test::Valor("select count(*) from generales").toInt(), 1);

    data::Query g;
    g.SetConnection(dm->Conexion0());
    g.SetSQL("select * from generales");
    ASSERT_TRUE(g.Open()) << g.LastError().toStdString();
    const QString N = "N", S = "S";
    const std::pair<const char*, QString> esperado[] = {
        {"numero_sucursal", "001"}, {"sucursal_matriz", ""}, {"nombre_comercial", "Mi Empresa"},
        {"nombre_empresa", "Mi Empresa S.A. de C.V."}, {"direccion_fiscal", "Mi Direccion"},
        {"colonia_fiscal", "Mi Colonia"}, {"ciudad_fiscal", "Mi Ciudad"},
        {"cod_postal_fiscal", "Mi CP"}, {"sigla_rfc", "RFC"}, {"rfc", "MiRegFedCont"},
        {"telefono_empresa", "Mi Telefono"}, {"frecuencia_cambio_clave", "30"},
        {"decimales", "2"}, {"precios_con_impuesto_incluido", S},
        {"costos_con_impuesto_incluido", N}, {"separador_articulos", "."},
        {"nombre_localiza1", ""}, {"nombre_localiza2", ""}, {"nombre_articulo", "Articulo"},
        {"nombre_articulo_alterno", ""}, {"nombre_cajero", "Cajero"},
        {"nombre_vendedor", "Vendedor"}, {"terminologia_sucursal", "Sucursal"},
        {"cantidad_minima", "1"}, {"cantidad_maxima", "100"}, {"limite_precio_inferior", "0.01"},
        {"limite_precio_superior", "100000"},
        {"tope_aviso_recoleccion", "5000"}, {"copias_recolecciones", "0"},
        {"permite_vender_sin_existencia", S}, {"dias_sin_depurar", "120"},
        {"depurar_al_cerrar_el_dia", N}, {"forma_asignar_puntos_cf", S}, {"puntos_x_pesos", ""},
        {"pesos_x_puntos", ""}, {"puntos_minimos", "0"}, {"id_tarjeta_cf_valida", ""},
        {"tiempo_validez_puntos_cf", "0"}, {"veces_cf_dia_sin_clave", "0"},
        {"exige_captura_cf", N}, {"asigna_puntos_cf_al_redimir", N},
        {"importacion_automatica_cf", N}, {"pedir_nip_huella_cf", N},
        {"alta_movim_cualquier_dia", N}, {"op_recibe_pedido", ""}, {"op_surte_pedido", ""},
        {"importa_pedido_afecta_existencia", N}, {"exporta_pedido_afecta_existencia", N},
        {"muestra_codigo_articulo_pedidos", "A"}, {"muestra_costos_pedido_elabora", S},
        {"muestra_costos_pedido_recibe", S}, {"muestra_costos_pedido_surte", S},
        {"muestra_costos_inventario", S}, {"genera_pedido_cancelado", N},
        {"elige_oferta_de_lista", ""}, {"op_entrada_transferencia", ""},
        {"op_salida_transferencia", ""}, {"aplica_nuevos_precios", ""},
        {"exige_retiro_fodo_inicio", N}, {"redondea_ptje_descuentos", S},
        {"pedir_fondo_inicio", S}, {"simbolo_moneda", "$"}, {"unidad_monetaria", "PESOS"},
        {"extension_monetaria", "M.N."}, {"separador_numerico", ","},
        {"pedir_motivo_devolucion", N}, {"hay_articulos_usan_bascula", N},
        {"importa_existencia", N}, {"importa_inv_inicial", N}, {"importa_fecha_entrada", N},
        {"importa_fecha_salida", N}, {"importa_fecha_inicial", N},
        {"importa_costo_entrada", N}, {"importa_costo_medio", N},
        {"importa_costo_promedio_inicial", N}, {"importa_costo_reposicion", N},
        {"importa_localizaciones", N}, {"importa_max_min_reorden", N},
        {"importa_separador", "\t"}, {"dias_sugiere_compras", "0"}, {"elimina_cotizacion", N},
        {"sugiere_costo_pedido", "U"}, {"copias_cambio_documento", "0"},
        {"copias_retiro_fondo", "0"}, {"importe_maximo_fondo_inicio", "3000"},
        {"servidor_clientes", ""}, {"base_datos_clientes", ""}, {"usuario_clientes", ""},
        {"clave_clientes", ""}, {"provider_clientes", ""}, {"delegacion_fiscal", "Mi Delegacion"},
        {"maximo_intentos_uso_clave", "0"}, {"segundos_desasigna_usuarios", "0"},
        {"version_corvanta", "0"}, {"importa_cuentas_impuestos", S},
        {"importa_cuentas_categorias", S}, {"importa_cuentas_proveedores", S},
        {"importa_cuentas_pagos", S}, {"importa_cuentas_clientes", S},
        {"importa_cuentas_movimientos", S}, {"importa_cuentas_usuarios", S},
        {"importa_password_usuarios", S}};
    // Only the listed columns are compared. Unlike the test of the till's defaults there is no
    // count of fields, so a new column does not fail here.
    for (const auto& [campo, valor] : esperado)
        EXPECT_EQ(g.FieldByName(campo).AsString(), valor) << campo;
    // The two date columns are checked apart from the list: this one has a fixed default, while
    // the closing time is the moment of creation.
    EXPECT_EQ(g.FieldByName("hora_inicio_nuevo_dia").AsDateTime(),
              QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    const QDateTime corte = g.FieldByName("fecha_hora_corte_fin_dia").AsDateTime();
    EXPECT_GE(corte, antes);
    EXPECT_LE(corte, QDateTime::currentDateTime().addSecs(60));
    EXPECT_EQ(test::Valor("select count(*) from sucursales where id_sucursal='001'").toInt(), 1);

    // The next load of the same start-up takes the row and the branch.
    ASSERT_TRUE(dm->CargaGenerales());
    EXPECT_EQ(gSucursal, "001");
    EXPECT_EQ(gSucursalClientes, "001");
    EXPECT_EQ(gNombreSucursal, "Mi Sucursal");
    EXPECT_EQ(gNombreComercial, "Mi Empresa");
    EXPECT_EQ(gNombreEmpresa, "Mi Empresa S.A. de C.V.");
    // Built from the stored row: 2 decimals give two zeros after the point, and the currency mask
    // puts the symbol "$" and a space in front.
    EXPECT_EQ(gFormatoImporte, "#,##0.00");
    EXPECT_EQ(gFormatoMoneda, "$ #,##0.00");
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
    // The second load must reuse the rows the first one created, not add its own.
    EXPECT_EQ(test::Valor("select count(*) from generales").toInt(), 1);
    EXPECT_EQ(test::Valor("select count(*) from sucursales").toInt(), 1);
}

TEST_F(GeneralesTest, StoredVersionIsReadAsItIs)
{
    ui::testing::Script script;
    // The first load on the empty table creates the row that the updates below change.
    ASSERT_TRUE(dm->CargaGenerales());
    struct Caso { const char* guardada; double leida; bool carga; };
    // The program is version 2.68: an equal or older database loads, while 2.70 and 3.1 are
    // refused. The version read must reach the global in both cases.
    const Caso casos[] = {{"0", 0, true}, {"1.71", 1.71, true}, {"2.68", 2.68, true},
                          {"2.70", 2.70, false}, {"3.1", 3.1, false}};
    for (const Caso& c : casos) {
        // Drops the notices of the previous row, since each row compares the complete list.
        script.Clear();
        ASSERT_EQ(test::Exec(QString("update generales set version_corvanta=%1").arg(c.guardada)), "");
        EXPECT_EQ(dm->CargaGenerales(), c.carga) << c.guardada;
        EXPECT_DOUBLE_EQ(gVersionBaseDatos, c.leida) << c.guardada;
        if (c.carga)
            EXPECT_TRUE(script.Texts().isEmpty()) << script.Report().toStdString();
        else
            EXPECT_EQ(script.Texts(),
                      QStringList{QString("La base de datos es de la versión %1 y este programa es "
                                          "de la versión 2.68.\r\nInstale la versión del programa "
                                          "que corresponde a la base de datos.")
                                      .arg(c.leida, 0, 'f', 2)});
    }
    // 3.1 is the last value the loop stored, so it must still be there after the refused load.
    EXPECT_DOUBLE_EQ(test::Valor("select version_corvanta from generales").toDouble(), 3.1)
        << "a newer version is never written down";
}

TEST_F(GeneralesTest, MasksBranchNameAndReload)
{
    ui::testing::Script script;
    ASSERT_TRUE(dm->CargaGenerales());
    // Each change has a visible effect after the reload: the number masks, the current branch, and
    // the field separator with its file extension.
    ASSERT_EQ(test::Exec("update generales set decimales=0, numero_sucursal='002', "
                         "importa_separador='|'"), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", ""}}), "");
    // Both globals start with values other than those expected, so the reload has to replace them:
    // the tab becomes a bar and ".csv" becomes ".txt".
    gSeparadorCampos = QChar('\t');
    gExtensionArchivos = ".csv";
    script.Clear();
    ASSERT_TRUE(dm->RecargaGenerales());
    // With 0 decimals the mask keeps its point and has no digits after it.
    EXPECT_EQ(gFormatoImporte, "#,##0.");
    EXPECT_EQ(gFormatoMoneda, "$ #,##0.");
    EXPECT_EQ(gSucursal, "002");
    EXPECT_EQ(gSeparadorCampos, QChar('|'));
    EXPECT_EQ(gExtensionArchivos, ".txt");
    // A branch without a name causes a notice but does not stop the load, which returned true
    // above.
    EXPECT_EQ(script.Texts(),
              QStringList{QString::fromUtf8("Sucursal 002 sin nombre definido en catálogo de sucursales")});
    // Branch 001 from the first load and 002 from this test: the reload must not add another.
    EXPECT_EQ(test::Valor("select count(*) from sucursales").toInt(), 2);
}

TEST_F(GeneralesTest, LoadErrorAsksForTheProgramsVersion)
{
    // Moving the table away makes the load fail with a real database error.
    ASSERT_EQ(test::Exec("rename table generales to generales_aparte"), "");
    ui::testing::Script script;
    const bool ok = dm->CargaGenerales();
    // The table is put back before any check on the result, because a failed assertion would leave
    // the test and later tests would find no generales.
    ASSERT_EQ(test::Exec("rename table generales_aparte to generales"), "");
    EXPECT_FALSE(ok);
    ASSERT_EQ(script.Texts().size(), 1);
    // The single notice must name the table that could not be read and end with the request for
    // the program's version, taken from the window title.
    EXPECT_TRUE(script.Texts()[0].contains("generales")) << script.Report().toStdString();
    EXPECT_TRUE(script.Texts()[0].endsWith(QString::fromUtf8("\r\n Actualice los datos a la versión ") +
                                           TituloVentana(false)))
        << script.Report().toStdString();
}

} // namespace
