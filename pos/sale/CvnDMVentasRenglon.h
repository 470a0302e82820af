#pragma once
// Plain routines of the line validation of the sale document (TDMVenta):
// quantities of an article key over the sale and the prompts of other
// folders an accepted line may need.
#include <QChar>
#include <QString>

class QPixmap;

// Sum of Cantidad over the lines of DMVenta->DataGridVenta whose Codigo is
// the key. The current line stays current.
double SumaCantidadArticuloVenta(const QString& llave);

// Sum of Cantidad over the kit-component rows of that article and
// attributes (DMComun->DataGridComponentes). When the current line has a
// previous code, the rows of its own kit count in proportion to its new
// quantity (quantity / previous quantity x current quantity).
double SumaCantidadComponentesVenta(const QString& llave);

// The prompts of other folders an accepted line may need: the prescription
// of a controlled medicine (pos/customers) and the card of a wallet or
// gift-card article (the card service, pos/payments). Their units put them
// here when they are linked in; one not there lets the line pass as it is.
struct TPreguntasRenglonVenta {
    bool (*PideDatosReceta)(bool editable, bool pideAutorizacion) = nullptr;
    bool (*PideDatosMonederoElectronico)(QChar operacion, QString& tarjeta, int& idCliente,
                                         double precio, double& importe, double& cargaInicial,
                                         bool& lecturaBanda) = nullptr;
};
extern TPreguntasRenglonVenta gPreguntasRenglonVenta;

// The till's window shows the current line's article picture: it puts its
// routine here while it exists. None: no window to show it on.
extern void (*gMuestraImagenArticuloVenta)(const QPixmap& foto);
