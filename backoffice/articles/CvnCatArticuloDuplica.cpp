// Ctrl+D: a new article as a copy of the one shown, which the form then shows.
#include "backoffice/articles/CvnCatArticulo.h"

#include <QLineEdit>

#include "backoffice/articles/CvnDuplicaArticulo.h"
#include "backoffice/articles/CvnPideNuevoCodigo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

// Makes a copy of the shown article under a code the user gives, then puts the form on the copy.
// It runs only while no operation is under way and an active article is shown to a user with the
// right. The source code is kept apart from the new one, since PideNuevoCodigo starts from it and
// may change it.
void TfrmCatArticulo::DuplicaArticulo()
{
    data::Query* d = Datos();
    if (!Estado.isEmpty() || !d || !d->Active() || d->IsEmpty())
        return;
    const QString origen = d->FieldByName("cod_articulo").AsString();
    if (d->FieldByName("activo").AsString() != QLatin1String("S")) {
        MuestraMensaje(QStringLiteral("Articulo inactivo no se puede duplicar"));
        return;
    }
    if (!TieneDerecho(gUsuario, 223))
        return;
    QString codigo = origen;
    QString corta = d->FieldByName("descripcion_corta").AsString();
    QString larga = d->FieldByName("descripcion_larga").AsString();
    if (!PideNuevoCodigo(codigo, corta, larga))
        return;
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    QString error;
    // The leading :: reaches the free function; inside the class the plain name would mean this
    // method.
    if (!::DuplicaArticulo(*DMComun->Conexion0(), origen, codigo, corta, larga, ahora, error)) {
        EscribeBitacora("No se duplicó el artículo " + origen + " como " + codigo + ": " + error);
        ui::Message(error, {}, ui::Icon::Error);
        return;
    }
    // the whole list: a search may have left out the copy
    edtBusca->clear();
    RestauraConsulta();
    // Locate needs the list reopened first.
    Datos()->Locate("cod_articulo", codigo);
    HabilitaBotones(true);
}
