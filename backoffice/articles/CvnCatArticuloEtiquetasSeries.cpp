// Side actions of the article form: labels of the shown article and the
// serial-number search.
#include "backoffice/articles/CvnCatArticulo.h"

#include <QLineEdit>

#include "backoffice/articles/CvnConsultaSatelite.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

// Ctrl+E: label printing of the current article.
void TfrmCatArticulo::CargaArticulosEtiquetas()
{
    const QString codigo = CodigoArticulo().trimmed();
    if (codigo.isEmpty())
        return;
    TfrmImprimeCodigoBarras etiquetas(this);
    if (etiquetas.CargaArticulosEtiquetas(0, QString(), QDateTime(), codigo))
        ui::RunModal(etiquetas);
}

// F2 in either serial-search edit: the serial numbers of every article,
// searched first by the edit's own column.
void TfrmCatArticulo::ConsultaSerie(QLineEdit* caja)
{
    // The search starts from what was typed in the edit and hands back a pair: the article in
    // codigo, the serial number in descripcion. A cancelled search leaves both edits as they were.
    QString codigo = caja->text().trimmed(), descripcion;
    if (!BuscaCatalogo(caja == edtBuscaSerieNumero ? 1 : 0, QString(), QString(),
                       QString::fromUtf8("Series de Artículos"), QStringLiteral("articulos_series"), codigo,
                       descripcion))
        return;
    edtBuscaSerieNumero->setText(descripcion.trimmed());
    edtSerieArticulo->setText(codigo.trimmed());
    focusNextChild();
}

// Both columns must match, so a number that belongs to another article does not count. A closed
// series query answers false.
bool TfrmCatArticulo::UbicaSerie(const QString& articulo, const QString& numero)
{
    return qrySeries->Active() &&
           qrySeries->Locate(QStringLiteral("cod_articulo;numero_serie"), QVariantList{articulo, numero});
}

// The form on that article alone, its series grid on the number; when
// either is missing the message says so and every article comes back.
void TfrmCatArticulo::MueveASerie(const QString& articulo, const QString& numero, QString& mensaje)
{
    // The shown code is read before the query closes, because the way back needs it for Locate.
    const QString anterior = CodigoArticulo();
    data::Query& d = *Datos();
    d.Close();
    d.ClearParams();
    d.SetSQL(QStringLiteral("SELECT * from articulos_maestro WHERE cod_articulo = :articulo ORDER BY cod_articulo"));
    d.SetParam(QStringLiteral("articulo"), articulo);
    d.Open();
    if (d.IsEmpty()) {
        mensaje = QStringLiteral("Articulo no existente");
    } else {
        // The article is shown before its serial is sought, as UbicaSerie looks at the rows
        // qrySeries holds. The mensaje that came in stays unless both are found, and a text left
        // in it is what triggers the way back below.
        MuestraDatosArticulo();
        if (UbicaSerie(articulo, numero))
            mensaje.clear();
    }
    if (!mensaje.isEmpty()) {
        // back to every article, on the one shown before
        d.Close();
        d.ClearParams();
        d.SetSQL(QStringLiteral("SELECT * from articulos_maestro ORDER BY cod_articulo"));
        d.Open();
        d.Locate(QStringLiteral("cod_articulo"), anterior);
        MuestraDatosArticulo();
    }
    HabilitaBotones(true);
}

// "Buscar" of the serial-number search.
void TfrmCatArticulo::BuscaSerie()
{
    // The search starts out as failed, and each branch clears the text when it succeeds.
    QString mensaje = QString::fromUtf8("Número de Serie no existente");
    const QString numero = edtBuscaSerieNumero->text().trimmed();
    const QString articulo = edtSerieArticulo->text().trimmed();
    const QString mostrado = CodigoArticulo();
    // Values are bound by position: the first goes to :p0, the second to :p1. The article of the
    // first row found is handed back.
    const auto serie = [](const QString& sql, const QVariantList& valores, QString& encontrado) {
        data::Query q(DMComun->Conexion0());
        q.SetSQL(sql);
        for (int i = 0; i < valores.size(); ++i)
            q.SetParam(QStringLiteral("p%1").arg(i), valores[i]);
        if (!q.Open() || q.IsEmpty())
            return false;
        encontrado = q.FieldByName(QStringLiteral("cod_articulo")).AsString().trimmed();
        return true;
    };
    // The article is already on the form, so moving the series cursor is enough and the query is
    // not reopened.
    if (!articulo.isEmpty() && articulo == mostrado) {
        if (UbicaSerie(articulo, numero))
            mensaje.clear();
    } else if (!articulo.isEmpty()) {
        MueveASerie(articulo, numero, mensaje);
    } else if (!numero.isEmpty()) {
        QString otro;
        // With a number alone the shown article is tried first. If it lacks the number, the table
        // is asked for an article that has it, and the form moves there.
        if (UbicaSerie(mostrado, numero))
            mensaje.clear();
        else if (serie(QStringLiteral("SELECT * FROM articulos_series WHERE numero_serie = :p0"), {numero}, otro)) {
            edtSerieArticulo->setText(otro);
            MueveASerie(otro, numero, mensaje);
        }
    } else {
        // With both edits empty the user picks from the catalogue. Cancelling clears the text, so
        // no message appears; a pick is looked up again in the table before the form moves.
        QString codigo, descripcion, otro;
        if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Numeros de serie"),
                           QStringLiteral("articulos_series"), codigo, descripcion)) {
            mensaje.clear();
        } else if (serie(QStringLiteral("SELECT * FROM articulos_series WHERE cod_articulo= :p0 and numero_serie = :p1"),
                         {codigo.trimmed(), descripcion.trimmed()}, otro)) {
            edtBuscaSerieNumero->setText(descripcion.trimmed());
            edtSerieArticulo->setText(otro);
            MueveASerie(otro, descripcion.trimmed(), mensaje);
        }
    }
    if (!mensaje.isEmpty())
        ui::Message(mensaje);
}
