/*
 * Builds the shared queries from tables at construction, opens the database connections, and gives
 * look-ups and updates one helper each that report failures the same way. The constructor ties the
 * queries to ADOConnectionCorvanta, but the quotation and receivable look-ups point their dataset
 * at Conexion0() just before opening it, so a dataset's connection can change between calls. A
 * look-up answers true or false and leaves its rows in the shared dataset, where the caller reads
 * them until the next call reopens it. AbreConexion must have filled slot 0 before EjecutaSQL or
 * those look-ups can work, and DataGenerales must be open before article keys can be split.
 */
#include "core/datamodule/CvnDMComun.h"

#include <QImage>
#include <algorithm>
#include <QRegularExpression>
#include <QSqlDatabase>

#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

// The constructor does not assign this pointer; the destructor clears it. SeparadorArticulos reads
// the module through it, so while it is null article keys are handled as if no separator existed.
TDMComun* DMComun = nullptr;   // estado: proceso: the data module, made at start

namespace {

// One row of the construction table. The pointer to member lets a single loop in the constructor
// create and configure every listed query without naming each one in code.
struct DefinicionDataSet {
    std::unique_ptr<data::Query> TDMComun::*miembro;
    const char* nombre;
    const char* sql;
    int tiempoEspera; // 0: the connection's
};

// A data::Query member that has no row here stays a null pointer, so a new one in the class needs
// its row too. The SQL is only the starting text: nothing is opened at construction, and
// AbreConsulta replaces it with the text it is given.
const DefinicionDataSet kDataSets[] = {
    {&TDMComun::DataGenerales, "DataGenerales", "select * from generales", 0},
    {&TDMComun::DataFunciones, "DataFunciones", "select * from fun_funciones", 0},
    {&TDMComun::DataUsuarios, "DataUsuarios", "select * from fun_usuarios", 0},
    {&TDMComun::DataDerechos, "DataDerechos", "select * from fun_derechos", 0},
    {&TDMComun::DataGrupos, "DataGrupos", "select * from fun_grupos", 0},
    {&TDMComun::DataCajas, "DataCajas", "select * from cajas", 0},
    {&TDMComun::DataPagos, "DataPagos", "select * from pagos where cod_pago='' order by orden_despliegue", 0},
    {&TDMComun::DataImpresoras, "DataImpresoras", "select * from impresoras where id_impresora=''", 0},
    {&TDMComun::DataMotivosCancela, "DataMotivosCancela", "select * from motivos_devolucion", 0},
    {&TDMComun::DataCorteResumen, "DataCorteResumen", "select * from cortes_resumen where sucursal=''", 600},
    {&TDMComun::DataCorteEntregas, "DataCorteEntregas", "select * from cortes_entregas where sucursal=''", 600},
    {&TDMComun::DataCorteDetalle, "DataCorteDetalle", "select * from cortes_detalle where sucursal=''", 600},
    {&TDMComun::DataTipoMov, "DataTipoMov", "select * from movimientos_tipos", 0},
    {&TDMComun::DataPromociones, "DataPromociones", "select * from promociones order by cod_promocion", 0},
    {&TDMComun::DataClientes, "DataClientes", "select * from clientes where numero_cliente=0", 0},
    {&TDMComun::DataArticulos, "DataArticulos", "select * from articulos_maestro", 0},
    {&TDMComun::DataDefCategorias, "DataDefCategorias", "select * from categorias_definicion", 0},
    {&TDMComun::DataPreciosVariables, "DataPreciosVariables", "select * from articulos_precios_variables", 0},
    {&TDMComun::DataImpuestos, "DataImpuestos", "select * from impuestos", 0},
    {&TDMComun::DataComponentes, "DataComponentes", "select * from articulos_componentes", 0},
    {&TDMComun::DataClientesGrupos, "DataClientesGrupos", "select * from clientes_grupos", 0},
    {&TDMComun::DataMovMaestro, "DataMovMaestro", "select * from movimientos_maestro where sucursal = ''", 600},
    {&TDMComun::DataMovDetalle, "DataMovDetalle", "select * from movimientos_detalle where sucursal = ''", 600},
    {&TDMComun::DataCotizaMaestro, "DataCotizaMaestro", "select * from cotiza_maestro where num_cotiza='0'", 0},
    {&TDMComun::DataCotizaDetalle, "DataCotizaDetalle", "select * from cotiza_detalle where num_cotiza='0'", 0},
    {&TDMComun::DataSeries, "DataSeries", "select * from articulos_series where cod_articulo=''", 0},
    {&TDMComun::DataCategorias, "DataCategorias", "select * from categorias_maestro where cod_definicion=''", 0},
    {&TDMComun::DataClientesCobrarMaestro, "DataClientesCobrarMaestro", "select * from clientes_cobrar_maestro where sucursal=''", 0},
    {&TDMComun::DataClientesPuntos, "DataClientesPuntos", "select * from clientes_puntos where tarjeta_cf=''", 0},
    {&TDMComun::DataSucursales, "DataSucursales", "select * from sucursales where id_sucursal=''", 0},
    {&TDMComun::DataProvedores, "DataProvedores", "select * from provedores_maestro where cod_provedor=''", 0},
    {&TDMComun::DataProvedoresCostos, "DataProvedoresCostos", "select * from provedores_costos where cod_provedor=''", 0},
    {&TDMComun::DataExistencias, "DataExistencias", "select * from articulos_existencias where cod_articulo=''", 0},
    {&TDMComun::DataConteosMaestros, "DataConteosMaestros", "select * from conteos_maestro", 0},
    {&TDMComun::DataConteosDetalles, "DataConteosDetalles", "select * from conteos_detalle where sucursal=''", 0},
    {&TDMComun::DataPromocionesOtorgadas, "DataPromocionesOtorgadas", "select * from promociones_otorgadas where sucursal=''", 0},
    {&TDMComun::DataClientesCobrarDetalle, "DataClientesCobrarDetalle", "select * from clientes_cobrar_detalle where sucursal=''", 0},
    {&TDMComun::DataPagosRestringidos, "DataPagosRestringidos", "select * from pagos_restringidos where cod_pago=''", 0},
    {&TDMComun::DataCostosDetalle, "DataCostosDetalle", "select * from cambios_costos_detalle", 0},
    {&TDMComun::DataCostosMaestro, "DataCostosMaestro", "select * from cambios_costos_maestro", 0},
    {&TDMComun::DataFarmacias, "DataFarmacias", "select * from importacion_farmacias where cod_provedor=''", 0},
    {&TDMComun::DataImportacionDescuentos, "DataImportacionDescuentos", "select * from importacion_descuentos", 0},
    {&TDMComun::DataImportacionExcepciones, "DataImportacionExcepciones", "select * from importacion_excepciones where cod_provedor=''", 0},
    {&TDMComun::DataImportacionRangosPromociones, "DataImportacionRangosPromociones", "select * from importacion_rangos_promociones", 0},
    {&TDMComun::DataImportacionOfertas, "DataImportacionOfertas", "select * from importacion_ofertas where cod_articulo=''", 0},
    {&TDMComun::DataPromocionesFinVenta, "DataPromocionesFinVenta", "select * from promociones_fin_venta order by sucursal", 0},
    // scratch queries
    {&TDMComun::qryTemp, "qryTemp", "", 0},
    {&TDMComun::QryTemp1, "QryTemp1", "", 0},
    {&TDMComun::qryCorte, "qryCorte", "", 0},
    {&TDMComun::QueryFechaDB, "QueryFechaDB", "", 60},
    {&TDMComun::qryConcentrador, "qryConcentrador", "", 0},
    {&TDMComun::QryCambioPrecios, "QryCambioPrecios", "", 0},
    {&TDMComun::QueryPlanCompras, "QueryPlanCompras", "", 0},
    {&TDMComun::qryImportacionAutomatica, "qryImportacionAutomatica", "", 0},
    {&TDMComun::qryComponentes, "qryComponentes", "", 0},
    {&TDMComun::QryPromocionesExcepciones, "QryPromocionesExcepciones", "", 0},
    {&TDMComun::qryExistenciasTransito, "qryExistenciasTransito", "", 0},
    {&TDMComun::QryFolios, "QryFolios", "", 0},
    {&TDMComun::QrySucursales, "QrySucursales", "", 0},
};

// The same idea for plain datasets, which get a name but no connection, SQL or timeout.
struct DefinicionConjunto {
    std::unique_ptr<data::DataSet> TDMComun::*miembro;
    const char* nombre;
};

const DefinicionConjunto kConjuntos[] = {
    {&TDMComun::DataGridSeriesAsignadas, "DataGridSeriesAsignadas"},
    {&TDMComun::DataGridSeriesDisponibles, "DataGridSeriesDisponibles"},
    {&TDMComun::DataGridComponentes, "DataGridComponentes"},
    {&TDMComun::DataBuscaArticulos, "DataBuscaArticulos"},
};

} // namespace

// The connections are created first because the queries built in the body take a raw pointer to
// ADOConnectionCorvanta. The class also declares them before the queries, and members are
// destroyed in reverse order, so the queries go away while their connection still exists. Keep
// that order when moving members.
TDMComun::TDMComun(QObject* parent)
    : QObject(parent)
    , ADOConnectionCorvanta(std::make_unique<data::Connection>())
    , ADOConectOtraSucursal(std::make_unique<data::Connection>())
    , ADOCommandOtraSucursal(std::make_unique<data::Command>())
    , ADOCommand(std::make_unique<data::Command>())
{
    setObjectName("DMComun");
    ADOConnectionCorvanta->SetName("ADOConnectionCorvanta");
    ADOConectOtraSucursal->SetName("ADOConectOtraSucursal");
    // The link to another branch has fixed limits, 15 to connect and 60 for its command, instead
    // of the configured gTiempoEspera values used for the other connections.
    ADOConectOtraSucursal->SetConnectionTimeout(15);
    ADOCommandOtraSucursal->SetConnection(ADOConectOtraSucursal.get());
    ADOCommandOtraSucursal->SetCommandTimeout(60);
    // ADOCommand receives its long limit here but no connection; a routine that uses it has to set
    // one first.
    ADOCommand->SetCommandTimeout(1200);

    for (const DefinicionDataSet& def : kDataSets) {
        // This is a reference to the member itself, so the assignment below fills the class's own
        // pointer.
        auto& q = this->*def.miembro;
        q = std::make_unique<data::Query>(ADOConnectionCorvanta.get());
        q->SetName(def.nombre);
        q->SetSQL(def.sql);
        // A 0 in the table takes gTiempoEsperaComando as it stands at this moment. AbreConsulta
        // sets the limit again on each open, so a table value such as 600 lasts only until the
        // query goes through that helper. QueryFechaDB keeps its 60 in FechaHoraServidor, which
        // opens it directly.
        q->SetCommandTimeout(def.tiempoEspera > 0 ? def.tiempoEspera : gTiempoEsperaComando);
    }
    for (const DefinicionConjunto& def : kConjuntos) {
        auto& ds = this->*def.miembro;
        ds = std::make_unique<data::DataSet>();
        ds->SetName(def.nombre);
    }
    // These attach calculated fields and handlers to the datasets, so they must come after both
    // loops: before them the members are still null.
    PreparaCamposCalculadosBusquedas();
    PreparaCamposCalculadosMovimientos();
    PreparaCamposCalculadosArticulos();
}

TDMComun::~TDMComun()
{
    // Runs while the members are still alive, since the clean-up closes the scanner and a query
    // that belong to this object.
    DataModuleDestroy();
    // Only the published instance clears the global, so destroying a different module would leave
    // DMComun pointing at the live one.
    if (DMComun == this)
        DMComun = nullptr;
}

// Gives a borrowed pointer, or null while no slot exists. Conexiones keeps ownership, and
// AbreConexion(0, ...) replaces the object, so ask again after a reconnect instead of storing the
// result.
data::Connection* TDMComun::Conexion0() const
{
    return Conexiones.empty() ? nullptr : Conexiones.front().get();
}

void TDMComun::DataModuleDestroy()
{
    gImagenLogo = QImage();
    CierraScanner();
    if (QrySucursales)
        QrySucursales->Close();
}

// --- query helpers ---------------------------------------------------------

namespace {

// The two switches are independent. The dialog shows the error alone, while the log line joins the
// error and the statement, each passed through its masking function with the same SQL deciding
// whether masking applies.
void ReportaError(bool muestraError, bool registraError, const QString& error, const QString& sql)
{
    if (muestraError)
        ui::Message(error);
    if (registraError)
        MuestraAviso(true, true, TextoErrorParaBitacora(error, sql) + " " + TextoSQLParaBitacora(sql));
}

} // namespace

// True means that the statement ran, not that it found rows: an empty result also returns true, so
// callers check IsEmpty or RecordCount themselves. The query is closed before its text changes,
// and on success it is left open for the caller to read and close. On success error is empty,
// which lets a caller tell "no rows" from "failed".
bool TDMComun::AbreConsulta(bool muestraError, bool registraError, data::Query& consulta,
                            const QString& sql, QString& error)
{
    error.clear();
    consulta.Close();
    consulta.SetCommandTimeout(gTiempoEsperaComando);
    consulta.SetSQL(sql);
    if (consulta.Open())
        return true;
    error = consulta.LastError();
    ReportaError(muestraError, registraError, error, sql);
    return false;
}

// Uses a temporary command on Conexion0(), so no shared query is disturbed. It reports only
// success or failure, not how many rows were touched; an update that matches nothing still counts
// as success if the server accepts it.
bool TDMComun::EjecutaSQL(bool muestraError, bool registraError, const QString& sql,
                          QString& error)
{
    error.clear();
    data::Command comando(Conexion0());
    comando.SetCommandTimeout(gTiempoEsperaComando);
    if (comando.Execute(sql))
        return true;
    error = comando.LastError();
    // Gives the failure a text when the command supplies none, so that false does not come back
    // with an empty error.
    if (error.isEmpty())
        error = "Sin conexión a la base de datos";
    ReportaError(muestraError, registraError, error, sql);
    return false;
}

namespace {

// Columns that hold passwords (scrambled or not), and the tables whose
// rows are inserted by position with a password among the values.
bool LlevaClave(const QString& sql)
{
    // The word boundaries count the underscore as a letter: "clave" matches alone, but
    // "clave_articulo" does not, while any name containing "password" does. The whole statement is
    // searched, quoted values included, so an innocent text with one of these words also turns
    // masking on.
    static const QRegularExpression conClave(
        R"(\b(clave|clave_secreta|clave_conexion_vpn|[a-z_]*password[a-z_]*)\b)",
        QRegularExpression::CaseInsensitiveOption);   // mayúsculas: nombres de columna en SQL
    // An insert without a column list never names the password column, so the table name has to
    // give it away. The optional character before it accepts the bracket or backtick quoting, as
    // in "insert into [sucursales] values (...)".
    static const QRegularExpression insertaConClave(
        R"(\binsert\s+into\s+[\[`]?(fun_usuarios|sucursales)\b)",
        QRegularExpression::CaseInsensitiveOption);   // mayúsculas: nombres de tabla en SQL
    return conClave.match(sql).hasMatch() || insertaConClave.match(sql).hasMatch();
}

// Matches one SQL text value with its quotes. A doubled quote counts as content, so 'O''Brien' is
// a single match and not two.
const QRegularExpression& Literal()
{
    static const QRegularExpression literal("'(?:[^']|'')*'");
    return literal;
}

} // namespace

QString TextoSQLParaBitacora(const QString& sql)
{
    if (!LlevaClave(sql))
        return sql;
    // Every quoted value is masked: the statement's shape stays readable.
    QString texto = sql;
    // For example, "update fun_usuarios set clave='abc' where usuario='00'" is logged with '****'
    // in both places. Unquoted numbers stay as they are.
    texto.replace(Literal(), "'****'");
    return texto;
}

// The order of the passes matters: first the quoted remainder of a syntax error, then the
// statement's own values, then whatever is still between quotes. The remainder can hold an odd
// number of quotes, which would make the later quote matching pair the wrong ones.
QString TextoErrorParaBitacora(const QString& error, const QString& sql)
{
    if (!LlevaClave(sql))
        return error;
    QString texto = error;
    // A syntax error quotes the rest of the statement, quotes and all.
    static const QRegularExpression cerca(R"(near '.*' at line (\d+))",
                                          QRegularExpression::DotMatchesEverythingOption);
    // The greedy match runs to the last "' at line N", across line breaks, so quotes inside the
    // fragment do not end it early. The line number is kept through the capture.
    texto.replace(cerca, "near '****' at line \\1");
    // The statement's values wherever the message repeats them (SQL Server
    // puts a duplicate key's value in parentheses), then whatever the
    // message quotes: a value it cut short or converted.
    QStringList valores;
    auto literales = Literal().globalMatch(sql);
    while (literales.hasNext()) {
        // Drops the outer quotes and undoes the doubling, because a message may show the value as
        // stored: 'O''Brien' becomes O'Brien.
        const QString v = literales.next().captured().chopped(1).mid(1).replace("''", "'");
        if (v.size() >= 3)   // shorter ones would mask letters of the message
            valores << v;
    }
    // Longest first, because one value can contain another. With "abc" and "abcdef", replacing
    // "abc" first would turn "abcdef" into "****def" and leave its tail readable.
    std::sort(valores.begin(), valores.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& v : valores)
        texto.replace(v, "****");
    texto.replace(Literal(), "'****'");
    return texto;
}

// --- quantities and article keys -------------------------------------------

void TDMComun::MascaraCantidad(QString& mascara, double valor)
{
    mascara = (valor != static_cast<double>(static_cast<qint64>(valor))) ? gFormatoCantidad
                                                                          : gFormatoEntero;
}

void TDMComun::FormateaCantidad(QString& texto, double valor)
{
    QString mascara;
    MascaraCantidad(mascara, valor);
    texto = FormateaNumero(mascara, valor);
}

void TDMComun::MascaraCantidadReportes(QString& mascara, double valor)
{
    MascaraCantidad(mascara, valor);
}

void TDMComun::FormateaCantidadReportes(QString& texto, double valor)
{
    FormateaCantidad(texto, valor);
}

void TDMComun::FormateaImporteReportes(QString& texto, double valor)
{
    // Same exact test as in MascaraCantidad, but with the amount mask for fractions: 100.0 prints
    // as an integer and 99.5 with gFormatoImporte.
    const bool entero = valor == static_cast<double>(static_cast<qint64>(valor));
    texto = FormateaNumero(entero ? gFormatoEntero : gFormatoImporte, valor);
}

namespace {

// Read from the general data at each call, so a changed separator applies as soon as DataGenerales
// is reopened. Until that dataset is open the result is empty: SeparaLlaveArticulo then returns
// the whole key as the code, and UneLlaveArticulo joins the parts with nothing between them.
QString SeparadorArticulos()
{
    if (DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active())
        return DMComun->DataGenerales->FieldByName("separador_articulos").AsString();
    return QString();
}

} // namespace

// With "-" as separator, "A10-RED-XL" gives A10, RED and XL; "A10-RED" leaves atributo2 empty; and
// "A10-RED-XL-7" puts "XL-7" in atributo2, since only the first two separators split. A key
// without a separator comes back untrimmed as the code. Pass different strings for llave and the
// outputs, because they are written while llave is still being read.
void TDMComun::SeparaLlaveArticulo(const QString& llave, QString& codigo, QString& atributo1,
                                   QString& atributo2)
{
    codigo = llave;
    atributo1.clear();
    atributo2.clear();
    const QString separador = SeparadorArticulos();
    if (separador.isEmpty())
        return;
    int pos = llave.indexOf(separador);
    if (pos < 0)
        return;
    codigo = llave.left(pos).trimmed();
    // Only the separator's first character is taken off, as keys are built
    // with one-character separators.
    const QString resto = llave.mid(pos + 1);
    pos = resto.indexOf(separador);
    if (pos < 0) {
        atributo1 = resto.trimmed();
    } else {
        atributo1 = resto.left(pos).trimmed();
        atributo2 = resto.mid(pos + separador.size()).trimmed();
    }
}

// The reverse of SeparaLlaveArticulo: A10, RED and XL give "A10-RED-XL" with "-" as separator. A
// blank attribute adds neither text nor separator, so an article without attributes keeps its
// plain code as key.
void TDMComun::UneLlaveArticulo(const QString& codigo, const QString& atributo1,
                                const QString& atributo2, QString& llave)
{
    const QString separador = SeparadorArticulos().trimmed();
    llave = codigo.trimmed();
    if (!atributo1.trimmed().isEmpty())
        llave += separador + atributo1;
    if (!atributo2.trimmed().isEmpty())
        llave += separador + atributo2;
}

// --- connections -----------------------------------------------------------

bool TDMComun::AbreConexion(int indice, const QString& sufijoNombre, const QString& cadenaBase,
                            const QString& usuario, const QString& clave)
{
    if (indice < 0)
        return false;
    // Growing the list leaves null entries in any slots skipped, for example 0 and 1 when index 2
    // is opened first. Existing Connection objects do not move, since the vector only holds
    // pointers to them.
    if (static_cast<int>(Conexiones.size()) < indice + 1)
        Conexiones.resize(indice + 1);
    // Replaces and destroys the connection that was in this slot, so pointers to it obtained
    // earlier are no longer valid. The new object stays in the slot even when opening fails, so a
    // non-null Conexion0() does not prove that the database is connected.
    Conexiones[indice] = std::make_unique<data::Connection>();
    data::Connection& con = *Conexiones[indice];
    con.SetName("ADOConecta" + QString::number(indice) + sufijoNombre);
    con.SetConnectionTimeout(gTiempoEsperaConexion);
    con.SetCommandTimeout(gTiempoEsperaComando);
    con.Close();
    const QString texto = cadenaBase + ParteUsuarioConexion(usuario) + ParteClaveConexion(clave);
    if (con.Open(TipoBase(), texto, gSQLBaseDatos)) {
        con.SetCommandTimeout(gTiempoEsperaComando);
        return true;
    }
    // The base text carries neither user nor password.
    ui::Message(con.LastError() + "\r\n" + cadenaBase);
    return false;
}

bool TDMComun::ConectaBaseDatos()
{
    return AbreConexion(0, gNombreSucursal, gCadenaConexion, gSQLUser, gSQLPassword);
}

// Opens the connection the queries were given at construction, with the same credentials and
// database as slot 0. The object is reused, not replaced as in AbreConexion, because those queries
// hold its address.
bool TDMComun::ConectaPrincipal()
{
    data::Connection& con = *ADOConnectionCorvanta;
    con.SetConnectionTimeout(gTiempoEsperaConexion);
    const QString texto =
        gCadenaConexion + ParteUsuarioConexion(gSQLUser) + ParteClaveConexion(gSQLPassword);
    if (con.Open(TipoBase(), texto, gSQLBaseDatos)) {
        con.SetCommandTimeout(gTiempoEsperaComando);
        return true;
    }
    ui::Message(con.LastError() + "\r\n" + gCadenaConexion);
    return false;
}

void TDMComun::FechaHoraServidor(QDateTime& fechaHora)
{
    // The local clock is the fallback, set before anything can fail, so the caller gets a time
    // even if the server cannot be read or returns an invalid date. A failed query is shown to the
    // user, but the caller is not told which clock was used.
    fechaHora = AhoraReloj();
    data::Query& q = *QueryFechaDB;
    // Works before slot 0 exists by falling back to the main connection.
    q.SetConnection(Conexion0() ? Conexion0() : ADOConnectionCorvanta.get());
    q.SetSQL(data::dialect::ServerDateTimeSelect(TipoBase()));
    if (q.Open()) {
        const QDateTime servidor = q.FieldByName("fecha").AsDateTime();
        if (servidor.isValid())
            fechaHora = servidor;
    } else {
        ui::Message(q.LastError());
    }
    q.Close();
}

// --- point of sale -----------------------------------------------------------

bool TDMComun::LocalizaCotizacion(const QString& numero, const QString& orden)
{
    // The sort word comes from the callers' code: only ASC or DESC.
    const QString palabra = orden.trimmed().toUpper() == "DESC" ? "DESC" : "ASC";
    const QString sql = data::dialect::DatePrefix(TipoBase()) +
                        " select * from cotiza_maestro where num_cotiza= " + data::Quote(numero) +
                        " order by num_cotiza " + palabra;
    DataCotizaMaestro->SetConnection(Conexion0());
    QString error;
    if (!AbreConsulta(true, false, *DataCotizaMaestro, sql, error))
        return false;
    return DataCotizaMaestro->RecordCount() == 1;
}

// There are two ways to search. With estatus given, idMovimiento is ignored and the customer's
// rows in that status are taken, except those whose id_movim_opera is 0; with estatus empty, the
// movement id alone selects. Several rows are accepted. Nothing is shown or logged, so on false
// the caller looks at error: empty means no row was found.
bool TDMComun::LocalizaCuentaCobrar(int numeroCliente, const QString& sucursalCliente,
                                    int idMovimiento, const QString& estatus, QString& error)
{
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                  " select * from clientes_cobrar_maestro where" +
                  " numero_cliente=" + data::Quote(numeroCliente) +
                  " and sucursal_cliente=" + data::Quote(sucursalCliente);
    if (!estatus.isEmpty())
        sql += " and estatus=" + data::Quote(estatus) + " and id_movim_opera<>0";
    else
        sql += " and id_movim_opera=" + data::Quote(idMovimiento);
    sql += " order by numero_cliente,sucursal_cliente,id_movim_opera,estatus";
    DataClientesCobrarMaestro->SetConnection(Conexion0());
    if (!AbreConsulta(false, false, *DataClientesCobrarMaestro, sql, error))
        return false;
    return DataClientesCobrarMaestro->RecordCount() > 0;
}

// Looks for the stock row of gSucursal with both attributes empty. When there is none the result
// is still true and precio keeps its previous value, so the caller should set a default
// beforehand.
bool TDMComun::PrecioVentaArticulo(const QString& codigo, double& precio, QString& error)
{
    const QString sql = data::dialect::DatePrefix(TipoBase()) +
                        "SELECT precio_venta FROM articulos_existencias  WHERE cod_articulo = " +
                        data::Quote(codigo) + " AND cod_atributo1= " + data::Quote(QString()) +
                        " AND cod_atributo2= " + data::Quote(QString()) +
                        " AND sucursal= " + data::Quote(gSucursal);
    // a failed read is the caller's to tell
    error.clear();
    // qryTemp is shared: opening it here discards any result another routine still had open on it,
    // and it is closed again before returning, on failure too.
    const bool ok = AbreConsulta(false, false, *qryTemp, sql, error);
    if (ok && !qryTemp->IsEmpty())
        precio = qryTemp->FieldByName("precio_venta").AsFloat();
    qryTemp->Close();
    return ok;
}
