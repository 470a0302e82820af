/*
 * Shows the suppliers of an article in a modal window and changes an article's active flag. Both
 * functions leave through SinBaseDatos when DMComun is missing. The flag change goes from locating
 * the article to the question, then to the right, and opens its transaction last, so no
 * transaction waits on the user.
 */
#include "backoffice/articles/CvnDialogosArticulo.h"

#include "backoffice/articles/CvnPideEstatusArticulo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include <QGroupBox>
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "backoffice/articles/CvnVerificaProvedores.h"

bool MuestraProvedoresArticulo(const QString& codigo, const QString& descripcion)
{
    if (!DMComun)
        return SinBaseDatos();
    TfrmVerificaProvedores forma(codigo, descripcion);
    ui::RunModal(forma);
    // True tells that the window was shown, whatever the user did in it.
    return true;
}

bool CambiaEstatusArticulo(const QString& llaveArticulo)
{
    if (!DMComun)
        return SinBaseDatos();
    QString codigo, a1, a2, error;
    DMComun->SeparaLlaveArticulo(llaveArticulo, codigo, a1, a2);
    if (!DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
        MuestraAviso(false, false, QString::fromUtf8("Codigo de artículo ") + codigo + " no existente");
        return false;
    }
    const data::DataSet& articulo = *DMComun->DataArticulos;
    // A blank flag counts as "S", so choosing "S" for such an article is no change and writes
    // nothing.
    QString anterior = articulo.FieldByName("activo").AsString().trimmed();
    if (anterior.isEmpty())
        anterior = QStringLiteral("S");
    TfrmEstatusArticulo forma;
    forma.setWindowTitle(QString::fromUtf8("Artículo ") + articulo.FieldByName("descripcion_larga").AsString().trimmed());
    forma.rdgEstatus->setTitle(QString::fromUtf8("Estatus de artículo ") + codigo);
    forma.FijaEstatus(anterior);
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    const QString nuevo = forma.Estatus();
    if (nuevo == anterior)
        return false;
    gDatosAuditoria = "Articulo " + codigo.trimmed() + " Activo=" + nuevo;
    if (!TieneDerecho(gUsuario, 223))
        return false;
    // the status and its change-log row stand or fall together
    data::Connection& c = *DMComun->Conexion0();
    movimientos::Transaccion t(c);
    bool ok = t.Inicia(error) && c.Execute("update articulos_maestro set activo=" + data::Quote(nuevo) +
                                           ", modificado=" + data::Quote(QStringLiteral("S")) +
                                           " where cod_articulo = " + data::Quote(codigo));
    // A failed Inicia leaves its text in error; when error is still empty it was the update that
    // failed, and its text comes from the connection.
    if (ok) {
        DMComun->RegistraArticuloModificado(codigo, QStringLiteral("A"));
        ok = t.Confirma(error);
    } else if (error.isEmpty()) {
        error = c.LastError();
    }
    if (!ok) {
        // The rollback comes before the notice, so the transaction is not held open while the user
        // reads it.
        t.Deshace();
        MuestraAviso(false, false, error);
    }
    return ok;
}
