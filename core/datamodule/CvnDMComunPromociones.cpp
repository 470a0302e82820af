// Promotion evaluation: the rules (free of the database) and the methods of
// the common data module that read the promotion and its context.
#include "core/datamodule/CvnDMComunPromociones.h"

#include <QDate>
#include <QTime>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// Gives the day as an eight-digit text whose alphabetical order is also date order, so days can be
// compared with <=. An invalid moment gives an empty text, which sorts before any real day.
QString Dia(const QDateTime& momento)
{
    return momento.date().toString(QStringLiteral("yyyyMMdd"));
}

// The seconds are cut: 20:00:45 becomes "20:00", so a closing time of 20:00 still holds through
// the whole of that minute.
QString Hora(const QDateTime& momento)
{
    return momento.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

bool PromocionVigente(const TPromocionEvaluada& p, const QDateTime& ahora)
{
    // Compared as texts at minute precision, as the promotions are captured.
    const QString hoy = Dia(ahora);
    const QString hora = Hora(ahora);
    const QString diaInicio = Dia(p.fecha_hora_inicio);
    const QString diaFin = Dia(p.fecha_hora_fin);
    const QString horaInicio = Hora(p.fecha_hora_inicio);
    const QString horaFin = Hora(p.fecha_hora_fin);

    // Both end days count. Without an end date diaFin is empty and sorts below today, so the
    // promotion does not hold; an empty start day sets no lower limit.
    bool valida = diaInicio <= hoy && hoy <= diaFin;
    if (valida) {
        // With "S" the hours bound each day of the range: 10:00 to 14:00 over a week gives four
        // hours daily. Otherwise they only trim the first and the last day, and the days between
        // hold around the clock.
        if (p.verifica_solo_horas == QLatin1String("S")) {
            valida = horaInicio <= hora && hora <= horaFin;
        } else {
            if (hoy == diaInicio && hora < horaInicio)
                valida = false;
            if (hoy == diaFin && hora > horaFin)
                valida = false;
        }
    }
    const QString dias = p.dias_semana.trimmed();
    if (valida && !dias.isEmpty()) {
        static const QString kLetras = QStringLiteral("LMXJVSD");
        const int dia = ahora.date().dayOfWeek();   // Monday = 1
        // dayOfWeek gives 0 for an invalid date, so the range test guards the index. Wednesday is
        // 3, which takes kLetras.at(2), "X".
        valida = dia >= 1 && dia <= 7 && dias.contains(kLetras.at(dia - 1));
    }
    return valida;
}

void AplicaDescuentoCliente(const QString& forma, const TEntradaPromocion& e,
                            TResultadoPromocion& r)
{
    if (!e.aplicaDescuentoCliente || !e.clienteAbierto)
        return;
    if (e.descuentoCliente > 0) {
        // "M" leaves one kind of discount standing. The amount block below runs second, so it
        // wins: a promotion of 10 percent with a customer of 15 percent and a bonus of 20 ends as
        // amount 20, percentage 0.
        if (forma == QLatin1String("M")) {
            r.porcentaje = std::max(r.porcentaje, e.descuentoCliente);
            r.importe = 0;
        } else if (forma == QLatin1String("S")) {
            r.porcentaje += e.descuentoCliente;
        }
    }
    if (e.bonificacionCliente > 0) {
        if (forma == QLatin1String("M")) {
            r.importe = std::max(r.importe, e.bonificacionCliente);
            r.porcentaje = 0;
        } else if (forma == QLatin1String("S")) {
            r.importe += e.bonificacionCliente;
        }
    }
}

bool EvaluaReglasPromocion(const TEntradaPromocion& e, TResultadoPromocion& r)
{
    r = TResultadoPromocion();
    // No forma_aplicar has been read in this case, so "M" is applied to the cleared result. The
    // customer's discount can therefore come back together with a false return.
    if (!e.existe || e.excluida) {
        AplicaDescuentoCliente(QStringLiteral("M"), e, r);
        return false;
    }
    const TPromocionEvaluada& p = e.promocion;
    bool valida = PromocionVigente(p, e.ahora);
    // The minimum is held against the line's total, not the unit price: with a minimum of 100,
    // three pieces at 40 pass with 120.
    if (valida)
        valida = p.precio_minimo <= e.cantidad * e.precio;

    if (valida) {
        r.promocionAplicada = p.cod_promocion;
        r.porcentaje = p.porcentaje;
        r.porcentaje2 = p.porcentaje2;
        // The sign of the stored amount is a flag, tested again on p.importe below; r.importe
        // carries just its size.
        r.importe = std::fabs(p.importe);
        AplicaDescuentoCliente(p.forma_aplicar, e, r);

        const double precioConPorcentaje = (1 - r.porcentaje / 100) * e.precio;
        // A percentage that leaves nothing of the price is dropped, as at 100 percent. resto still
        // starts from the reduced price, so the amount is dropped with it.
        if (!(precioConPorcentaje > 0))
            r.porcentaje = 0;
        const double resto = precioConPorcentaje - r.importe;
        // A negative p.importe is an amount per whole piece: -5 on 3.5 pieces gives 3 x 5 = 15.
        // The test is on one unit's price, so it has to come before the multiplication.
        if (!(resto > 0))
            r.importe = 0;
        else if (p.importe < 0)
            r.importe = RedondeaDecimales(2, std::trunc(e.cantidad) * r.importe);
        if (!((1 - r.porcentaje2 / 100) * resto > 0))
            r.porcentaje2 = 0;

        r.piezasGratis = static_cast<int>(std::trunc(p.cuantos_gratis * e.cantidad));

        // Requiring a positive cantidad_origen protects the division below. With origin 2 and
        // destination 1, 5 pieces earn trunc(2.5) x 1 = 2.
        if (p.cantidad_origen <= e.cantidad && p.cantidad_destino > 0 && p.cantidad_origen > 0) {
            if (!(e.tipoMovAbierto && e.movimientoEntrada)) {
                r.piezasRegalo = p.cantidad_destino *
                                 static_cast<int>(std::trunc(e.cantidad / p.cantidad_origen));
                r.articuloRegalo = p.articulo_destino;
            }
            // A gift of the line's own article, or with no article named, becomes free pieces of
            // the line. Incoming movements also pass here, with no article and 0 pieces, which
            // adds nothing.
            if (r.articuloRegalo == e.articulo || r.articuloRegalo.isEmpty()) {
                r.piezasGratis += r.piezasRegalo;
                r.piezasRegalo = 0;
                r.articuloRegalo.clear();
            }
        }
    } else if (e.tipoMovAbierto && !e.movimientoEntrada) {
        // The promotion exists but does not hold now: on outgoing movements the customer's
        // discount still counts, combined by the promotion's own letter.
        AplicaDescuentoCliente(p.forma_aplicar, e, r);
    }
    return valida;
}

// --- the common data module ----------------------------------------------------

bool TDMComun::LocalizaPromocion(const QString& codigo)
{
    if (codigo.isEmpty())
        return false;
    const QString sql = "select * from promociones where cod_promocion=" + data::Quote(codigo) +
                        " order by cod_promocion";
    if (data::Connection* c = Conexion0())
        DataPromociones->SetConnection(c);
    QString error;
    if (!AbreConsulta(true, false, *DataPromociones, sql, error))
        return false;
    // The row stays open in DataPromociones, where EvaluaPromocion reads its columns.
    return DataPromociones->RecordCount() == 1;
}

bool TDMComun::PromocionExcluida(const QString& codigo, const QString& sucursal)
{
    const QString sql = "select * from promociones_excepciones where cod_promocion=" +
                        data::Quote(codigo) + " and sucursal=" + data::Quote(sucursal);
    if (data::Connection* c = Conexion0())
        QryPromocionesExcepciones->SetConnection(c);
    QString error;
    bool excluida = false;
    // One row for the promotion and branch is enough to exclude it. When the query fails excluida
    // stays false and the evaluation goes on.
    if (AbreConsulta(true, true, *QryPromocionesExcepciones, sql, error))
        excluida = !QryPromocionesExcepciones->IsEmpty();
    QryPromocionesExcepciones->Close();
    return excluida;
}

bool TDMComun::EvaluaPromocion(const QString& promocion, const QString& sucursal,
                               const QString& articulo, double cantidad, double precio,
                               bool aplicaDescuentoCliente, QString& promocionAplicada,
                               QString& articuloRegalo, double& porcentaje, double& porcentaje2,
                               double& importe, int& piezasGratis, int& piezasRegalo)
{
    TEntradaPromocion e;
    e.articulo = articulo;
    e.cantidad = cantidad;
    e.precio = precio;
    e.aplicaDescuentoCliente = aplicaDescuentoCliente;
    if (DataClientes->Active() && !DataClientes->IsEmpty()) {
        e.clienteAbierto = true;
        e.descuentoCliente = DataClientes->FieldByName("descuento").AsFloat();
        e.bonificacionCliente = DataClientes->FieldByName("bonificacion").AsFloat();
    }
    // While DataTipoMov is closed both flags stay false: gifts are not blocked, and a promotion
    // outside its window adds no customer discount.
    if (DataTipoMov->Active()) {
        e.tipoMovAbierto = true;
        e.movimientoEntrada =
            DataTipoMov->FieldByName("tipo_movim").AsString().trimmed() == QLatin1String("E");
    }

    e.existe = LocalizaPromocion(promocion);
    if (e.existe)
        e.excluida = PromocionExcluida(promocion, sucursal);
    // Otherwise the columns and the time stay unset, which is harmless because
    // EvaluaReglasPromocion returns before it reads them.
    if (e.existe && !e.excluida) {
        const data::DataSet& p = *DataPromociones;
        TPromocionEvaluada& d = e.promocion;
        d.cod_promocion = p.FieldByName("cod_promocion").AsString();
        d.fecha_hora_inicio = p.FieldByName("fecha_hora_inicio").AsDateTime();
        d.fecha_hora_fin = p.FieldByName("fecha_hora_fin").AsDateTime();
        d.verifica_solo_horas = p.FieldByName("verifica_solo_horas").AsString();
        d.dias_semana = p.FieldByName("dias_semana").AsString();
        d.precio_minimo = p.FieldByName("precio_minimo").AsFloat();
        d.porcentaje = p.FieldByName("porcentaje").AsFloat();
        d.porcentaje2 = p.FieldByName("porcentaje2").AsFloat();
        d.importe = p.FieldByName("importe").AsFloat();
        d.cuantos_gratis = p.FieldByName("cuantos_gratis").AsInteger();
        d.cantidad_origen = p.FieldByName("cantidad_origen").AsInteger();
        d.cantidad_destino = p.FieldByName("cantidad_destino").AsInteger();
        d.articulo_destino = p.FieldByName("articulo_destino").AsString();
        d.forma_aplicar = p.FieldByName("forma_aplicar").AsString();
        FechaHoraServidor(e.ahora);
    }

    TResultadoPromocion r;
    const bool aplica = EvaluaReglasPromocion(e, r);
    // The outputs are copied whatever the answer, since a false return can still carry the
    // customer's discount.
    promocionAplicada = r.promocionAplicada;
    articuloRegalo = r.articuloRegalo;
    porcentaje = r.porcentaje;
    porcentaje2 = r.porcentaje2;
    importe = r.importe;
    piezasGratis = r.piezasGratis;
    piezasRegalo = r.piezasRegalo;
    return aplica;
}
