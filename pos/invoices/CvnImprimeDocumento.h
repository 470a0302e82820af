#pragma once
// Document printing: invoices, credit notes, sales notes and quotations.
// The one entry the posting (before and after its transaction) and the
// format editor's test print call. The electronic run and the file drop it
// dispatches to are in CvnComprobanteFiscal.h. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDateTime>
#include <QString>
#include <functional>

// Checks the operation type's print format (ValidaConfiguracionCFD) and
// refuses to print when the check fails; then prints the document of DMVenta
// (or, with soloPrepara, only prepares it and counts the sheets). Failures come
// back in mensaje.
bool ImprimeDocumento(const QString& serie, int& numero, int& idMovimiento, bool soloPrepara,
                      bool abreCajon, bool impresionPrueba, const QDateTime& fechaHora, int& hojas,
                      QString& mensaje);

// Replaceable bodies; empty: the built ones. Reset with ServiciosImprimeDocumento = {}.
struct TServiciosImprimeDocumento {
    std::function<bool(const QString&, int&, int&, bool, bool, bool, const QDateTime&, int&,
                       QString&)>
        ImprimeDocumento;
};
extern TServiciosImprimeDocumento ServiciosImprimeDocumento;
