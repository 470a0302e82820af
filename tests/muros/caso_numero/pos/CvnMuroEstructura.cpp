// The typed text in a structure's member and in a signal's parameter:
// MuroNumeroTecleado.cmake must name lines 10, 13, 15, 16 and 31 and the box's
// signal, and leave lines 11, 17 and 32. Not compiled.
#include "pos/CvnMuroEstructura.h"

void TFrmMuroEstructura::Guarda(QLineEdit* edt, QLineEdit* edtNombre, TMuroReceptor* receptor)
{
    TDatosMuro d;
    d.importe = edt->text();
    Registra(d);
    Anota(d);
    TDatosMuro e{.cantidad = edt->text()};
    Cuenta(e.cantidad);
    connect(this, &TFrmMuroEstructura::CantidadTecleada, receptor, &TMuroReceptor::Toma);
    emit CantidadTecleada(edt->text());
    Pasa(e);
    emit NombreTecleado(edtNombre->text());
    connect(edt, &QLineEdit::textEdited, this, [this](const QString& t) { Ajusta(t); });
}

TDatosMuro TFrmMuroEstructura::Datos() const
{
    TDatosMuro r;
    r.importe = edtImporte->text();
    return r;
}

void TFrmMuroEstructura::Usa()
{
    const TDatosMuro datos = Datos();
    Registra(datos);
    Anota(datos);
}
