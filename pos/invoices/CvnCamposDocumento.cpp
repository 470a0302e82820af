/*
 * Small helpers between the data modules and a printed document: columns come out as text and
 * numbers in display form. Txt does the guarding against closed or empty data, and TipoMov relies
 * on it.
 */
#include "pos/invoices/CvnCamposDocumento.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

namespace campos_documento {

QString Txt(const data::DataSet* d, const char* campo)
{
    if (!d || !d->Active() || d->IsEmpty())
        return QString();
    const data::Field* f = d->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// Without DMComun the dataset passed is null, so the result is an empty string.
QString TipoMov(const char* campo) { return Txt(DMComun ? DMComun->DataTipoMov.get() : nullptr, campo).trimmed(); }

QString Importe(double valor) { return FormateaNumero(gFormatoImporte, valor).trimmed(); }

QString Cantidad(double valor)
{
    QString texto;
    DMComun->FormateaCantidad(texto, valor);
    return texto.trimmed();
}

void Fija(report::Report& r, const char* nombre, const QString& texto)
{
    if (report::Item* i = r.FindItem(QLatin1String(nombre)))
        i->text = texto;
}

} // namespace campos_documento
