// A head-office gift card paid with: the head office commits first, and a
// link lost at any step leaves the card and the sale agreeing (or a pending
// reconciliation in the log when the head office cannot be reached to undo).
#include "RegistroCorte.h"

#include <QFile>

#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "platform/data/FaultInjection.h"

using ui::testing::Script;

namespace {

// An account of its own for the head-office link, so KILL USER can end its sessions by name
// without looking up their ids.
const char* const kUsuarioMatriz = "cvn_matriz";
// The payment carries all 13 digits; the head office's table holds the same card as id_tarjeta 5.
const QString kTarjeta = "0000000000005";

enum class Paso { Conexion, Canje, ConfirmaMatriz, ConfirmaLocal, Deshace };

bool EsMatriz(const data::Connection& c) { return c.Name() == "ADOConectOtraSucursal"; }

// The head office's sessions go; with `cerrada` it cannot be reached again.
void CortaMatriz(bool cerrada)
{
    // The drop goes first so a killed session cannot log in again in between. Dropping an account
    // does not end its open sessions, so the kill is still needed.
    if (cerrada)
        test::Exec(QString("DROP USER IF EXISTS '%1'@'localhost'").arg(kUsuarioMatriz));
    test::Exec(QString("KILL USER %1").arg(kUsuarioMatriz));
}

} // namespace

// Gives the till a head office to reach: a second database on the test server, registered as
// branch 000, and a tender, TRC, paid with its cards.
class TarjetaMatriz : public RegistroCorte {
protected:
    void SetUp() override
    {
        RegistroCorte::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        matriz = test::CreaBaseCorvantaExtra("matriz");
        ASSERT_FALSE(matriz.isEmpty());
        AbreUsuarioMatriz();
        Ejecuta("delete from sucursales where id_sucursal='000'");
        Ejecuta("insert into sucursales (id_sucursal, nombre, servidor, base_datos, provider, "
                "usuario) values ('000','MATRIZ'," + data::Quote(test::Server().socket) + "," +
                data::Quote(matriz) + ",'MSDASQL.1','" + kUsuarioMatriz + "')");
        Ejecuta("update generales set sucursal_matriz='000'");
        Ejecuta("delete from pagos where cod_pago='TRC'");
        Ejecuta("insert into pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, "
                "tipo_pago, tipo_cambio, limite_pago) values ('TRC','TARJETA MATRIZ',4,'N','C',1,"
                "50000)");
        // Loaded after the writes above, so that the new branch, setting and tender are taken in.
        ASSERT_TRUE(DMComun->CargaGenerales());
        ASSERT_TRUE(CargaFormasPago(data::Fragment()));
        AbreCorte("03", 0);
    }

    void TearDown() override
    {
        // The hooks go first, since a test stopped by an ASSERT may leave them set and they would
        // cut the cleanup's own statements.
        data::SetCommitFault({});
        data::SetStatementFault({});
        // An account belongs to the server, not to a database, so it is dropped by name.
        test::Exec(QString("DROP USER IF EXISTS '%1'@'localhost'").arg(kUsuarioMatriz));
        Reloj = {};
        RegistroCorte::TearDown();
    }

    // Repeatable: a closed cut drops the account and its grants with it, so each case calls this
    // to restore both.
    void AbreUsuarioMatriz()
    {
        Ejecuta(QString("CREATE USER IF NOT EXISTS '%1'@'localhost'").arg(kUsuarioMatriz));
        Ejecuta(QString("GRANT ALL ON `%1`.* TO '%2'@'localhost'").arg(matriz, kUsuarioMatriz));
    }

    // Branch and movement that redeemed the card: "|0" while unredeemed, "001|" and the movement's
    // id afterwards.
    QString Canje()
    {
        return Texto("select concat(sucursal_canjea,'|',id_movimiento_canjea) from `" + matriz +
                     "`.tarjetas_regalo where id_tarjeta=5");
    }

    // The session of the till's posting connection.
    static QString SesionLocal()
    {
        // Asked on the posting connection itself, because connection_id() answers for the session
        // that runs it.
        data::Query q(DMComun->Conexion0());
        q.SetSQL("select connection_id() as id");
        EXPECT_TRUE(q.Open()) << q.LastError().toStdString();
        return q.FieldByName("id").AsString();
    }

    QString matriz;
};

TEST_F(TarjetaMatriz, ALinkLostAtEachStepNeverLeavesCardAndSaleApart)
{
    const QString perdida = QString::fromUtf8("Se perdió la conexión con el servidor de la base de datos");
    const QString servidor = "\r\n en servidor " + test::Server().socket + "  bd: " + matriz;
    struct Caso {
        Paso paso;
        QString aviso;      // how the notice begins
        bool canjeada;      // the card stays redeemed at the head office
    };
    // Notices are compared by their beginning because the last one goes on with a movement id not
    // known beforehand.
    const Caso casos[] = {
        {Paso::Conexion, "No se pudo conectar el servidor de la matriz \r\n" + test::Server().socket +
                             "\r\n para actualizar la tarjeta de regalo " + kTarjeta,
         false},
        {Paso::Canje, perdida + "\r\n al verificar tarjeta de regalo " + kTarjeta + servidor, false},
        {Paso::ConfirmaMatriz, perdida + "\r\n al confirmar la tarjeta de regalo " + kTarjeta + servidor,
         false},
        {Paso::ConfirmaLocal, perdida, false},
        {Paso::Deshace, perdida + "\r\nConciliación pendiente: la tarjeta de regalo " + kTarjeta +
                            " quedó canjeada en la matriz (servidor " + test::Server().socket +
                            "  bd: " + matriz + ") por el movimiento ",
         true},
    };
    // A fixed clock makes the log's name predictable: 7 April 2026 gives 20260407SQL.LOG.
    Reloj.Ahora = [] { return QDateTime(QDate(2026, 4, 7), QTime(9, 0)); };
    const QString bitacora = gDirectorioTrabajo + "20260407SQL.LOG";
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.paso));
        AbreUsuarioMatriz();
        Ejecuta("delete from `" + matriz + "`.tarjetas_regalo");
        Ejecuta("insert into `" + matriz + "`.tarjetas_regalo (sucursal_genera, id_tarjeta) values "
                "('000', 5)");
        // The cases share one log name, so an entry left by an earlier run would be taken for this
        // case's.
        QFile::remove(bitacora);
        NuevaVenta();
        Renglon("1001", 2, 6.5);
        Totales(13);
        Paga("TRC", 13, kTarjeta);
        const QString antes = Foto();
        // Read again for each case, since a killed session comes back under another id.
        const QString local = SesionLocal();

        switch (c.paso) {
        case Paso::Conexion:
            CortaMatriz(true);
            break;
        case Paso::Canje:
            data::SetStatementFault([](data::Connection& con, const QString& sql) {
                if (EsMatriz(con) && sql.contains("update tarjetas_regalo"))
                    CortaMatriz(false);
                return QString();
            });
            break;
        case Paso::ConfirmaMatriz:
            // Killed at its commit, the head office's session loses the uncommitted redemption, so
            // the card reads "|0" again.
            data::SetCommitFault([](data::Connection& con) {
                if (EsMatriz(con))
                    CortaMatriz(false);
                return QString();
            });
            break;
        case Paso::ConfirmaLocal:
        case Paso::Deshace:
            // The head office has already committed here, and only the till's session dies. In
            // ConfirmaLocal the head office still answers, so the redemption can be undone.
            data::SetCommitFault([local](data::Connection& con) {
                if (&con == DMComun->Conexion0())
                    test::Exec("KILL " + local);
                return QString();
            });
            // Deshace adds a second cut, at the statement that would clear the redemption. The
            // account goes too, so the undo cannot be retried over a new connection.
            if (c.paso == Paso::Deshace)
                data::SetStatementFault([](data::Connection& con, const QString& sql) {
                    if (EsMatriz(con) && sql.contains("id_movimiento_canjea=0 where"))
                        CortaMatriz(true);
                    return QString();
                });
            break;
        }
        Script script;
        script.Modal(1);
        int folio = 0, id = 0;
        const bool ok = Registra("010", folio, id, script);
        // Cleared before the checks, which run queries of their own.
        data::SetCommitFault({});
        data::SetStatementFault({});
        EXPECT_FALSE(ok);
        const QStringList avisos = Avisos(script);
        ASSERT_EQ(avisos.size(), 1) << script.Report().toStdString();
        // Carriage returns are dropped on both sides, so only the wording and the line feeds
        // count.
        EXPECT_TRUE(QString(avisos[0]).remove('\r').startsWith(QString(c.aviso).remove('\r')))
            << avisos[0].toStdString();
        // nothing of the sale here, and the card as the head office has it
        EXPECT_EQ(Foto(), antes);
        // The stranded redemption must name a real movement, not 0, or nobody could trace it to
        // reconcile it.
        if (c.canjeada) {
            EXPECT_TRUE(Canje().startsWith("001|")) << Canje().toStdString();
            EXPECT_NE(Canje(), "001|0");
        } else {
            EXPECT_EQ(Canje(), "|0");
        }
        QFile log(bitacora);
        // A log that cannot be opened counts as empty, which is right for the cases that expect no
        // pending entry.
        const QString escrito = log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : "";
        // The text searched for starts after the accented word, so the log's encoding does not
        // matter.
        EXPECT_EQ(escrito.contains("pendiente: la tarjeta de regalo " + kTarjeta), c.canjeada)
            << escrito.toStdString();
    }

    // with the link back the sale goes through, the card redeemed by it
    AbreUsuarioMatriz();
    // Clears the redemption the last case left behind. No new sale is begun: the one that just
    // failed is registered again.
    Ejecuta("update `" + matriz + "`.tarjetas_regalo set sucursal_canjea='', id_movimiento_canjea=0");
    Script script;
    int folio = 0, id = 0;
    ASSERT_TRUE(Registra("010", folio, id, script)) << script.Report().toStdString();
    EXPECT_EQ(Canje(), "001|" + QString::number(id));
    // One row in all, so none of the five failed attempts left a movement.
    EXPECT_EQ(Entero("select count(*) from movimientos_maestro"), 1);
}
