#pragma once
// The rules that decide whether a promotion applies to one sale line, apart
// from the database: TDMComun::EvaluaPromocion gathers the promotion row,
// the branch exclusion, the customer and the movement type and calls this.
#include <QDateTime>
#include <QString>

// The columns of promociones the evaluation reads.
struct TPromocionEvaluada {
    QString cod_promocion;
    QDateTime fecha_hora_inicio;
    QDateTime fecha_hora_fin;
    QString verifica_solo_horas;
    QString dias_semana;
    double precio_minimo = 0;
    double porcentaje = 0;
    double porcentaje2 = 0;
    double importe = 0;
    int cuantos_gratis = 0;
    int cantidad_origen = 0;
    int cantidad_destino = 0;
    QString articulo_destino;
    QString forma_aplicar;
};

struct TEntradaPromocion {
    bool existe = false;            // the promotion was found
    bool excluida = false;          // not valid at the branch
    TPromocionEvaluada promocion;
    QString articulo;               // the line's article
    double cantidad = 0;
    double precio = 0;              // unit price
    QDateTime ahora;                // the server's date and time
    // The customer's own discount (DataClientes), folded in only when the
    // caller asks and the customer dataset is open.
    bool aplicaDescuentoCliente = false;
    bool clienteAbierto = false;
    double descuentoCliente = 0;
    double bonificacionCliente = 0;
    // The current movement type (DataTipoMov).
    bool tipoMovAbierto = false;
    bool movimientoEntrada = false; // tipo_movim 'E'
};

struct TResultadoPromocion {
    QString promocionAplicada;
    QString articuloRegalo;
    double porcentaje = 0;
    double porcentaje2 = 0;
    double importe = 0;
    int piezasGratis = 0;
    int piezasRegalo = 0;
};

// Whether the promotion's window and weekdays hold at `ahora`.
bool PromocionVigente(const TPromocionEvaluada& promocion, const QDateTime& ahora);

// The whole evaluation; the result is cleared first. True when it applies.
bool EvaluaReglasPromocion(const TEntradaPromocion& entrada, TResultadoPromocion& resultado);

// The customer's discount folded into a result by the combination letter
// ("M" the greater, "S" the sum; any other letter changes nothing).
void AplicaDescuentoCliente(const QString& forma, const TEntradaPromocion& entrada,
                            TResultadoPromocion& resultado);
