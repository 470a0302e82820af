#include "backoffice/catalogs/CvnReglasTipoMovimiento.h"

#include <QStringList>
#include <optional>
#include <cmath>

#include "core/util/CvnLlaveBase.h"
#include "platform/data/TypedCell.h"

namespace {

bool En(const QString& tipo, const char* tipos)
{
    return tipo.size() == 1 && QString::fromLatin1(tipos).contains(tipo.at(0));
}

// What a box shows, read as a typed number; 0 when it is none.
double Numero(const QString& texto) { return data::ParseTypedNumber(texto, -1).value_or(0.0); }

} // namespace

bool EsDocumentoGlobal(const QString& codigo)
{
    static const QStringList globales{"FAFD", "FAFM", "NCFD", "NCFM"};
    return globales.contains(LlaveComoBase(codigo));
}

bool EsSerieReservada(const QString& serie)
{
    static const QStringList reservadas{"VEN", "NVE", "FAF", "FRF", "FCC", "FRP", "FAP", "FCA", "FVM",
                                        "FOR", "COT", "PZI", "PZD", "TRA", "PED", "PRF", "PME"};
    return reservadas.contains(LlaveComoBase(serie));
}

QHash<QString, EstadoControlTipoMov> ReglasTipoMovimiento(const EntradaReglasTipoMov& e)
{
    const QString k = e.tipo.trimmed().left(1).toUpper();   // mayúsculas: clase de una letra
    QHash<QString, EstadoControlTipoMov> r;
    auto valor = [&](const QString& c) -> QString {
        auto it = r.constFind(c);
        return it != r.cend() ? it->valor : e.valores.value(c);
    };
    auto guardado = [&](const QString& c) { return e.guardados.value(c); };
    // enabled or not; when not, the value becomes `otro` (null: kept)
    auto fija = [&](const QString& c, bool habilitado, std::optional<QString> otro = std::nullopt) {
        EstadoControlTipoMov& s = r[c];
        s.habilitado = habilitado;
        s.valor = e.valores.value(c);
        if (!habilitado && otro)
            s.valor = *otro;
    };
    auto pon = [&](const QString& c, const QString& v) {
        if (!r.contains(c))
            r[c].valor = e.valores.value(c);
        r[c].valor = v;
    };
    auto habilita = [&](const QString& c, bool habilitado) {
        if (!r.contains(c))
            r[c].valor = e.valores.value(c);
        r[c].habilitado = habilitado;
    };
    const bool global = EsDocumentoGlobal(e.codigo);
    const QString N = QStringLiteral("N");

    fija("tipo_movim", En(k, "VJMATB"), N);
    fija("requiere_autorizacion", k != "R");
    fija("salida_sin_pago", En(k, "VJOT"), QStringLiteral("S"));
    fija("pide_codigo_barras", En(k, "VJSAOCM"), QStringLiteral("C"));
    fija("afecta_costos", k == "M", N);
    // a stored blank is kept, not made "N": blank and "N" differ where the
    // operation is read (the counts offer "N" and "E" only)
    fija("pide_provedor", k == "M", QString());
    fija("tipo_moneda_factura", k != "R");
    fija("pedir_cliente", k != "M");
    if (!En(k, "VJS")) {
        const QString g = guardado("pedir_cliente").trimmed();
        pon("pedir_cliente", g.isEmpty() ? N : g);
    }
    fija("permite_alta_cliente", En(k, "VJSAOCFB"), N);
    fija("afectar_estado_cliente", En(k, "VJATB"), N);
    fija("un_consumo_x_cliente", En(k, "VJSAOC"), N);
    fija("afectar_saldo_cliente", k == "B");
    if (k == "B") {
        r["afectar_saldo_cliente"].visible = true;
    } else {
        r["afectar_saldo_cliente"].visible = false;
        if (valor("afectar_saldo_cliente") != guardado("afectar_saldo_cliente"))
            pon("afectar_saldo_cliente", N);
    }
    // a stored blank is kept: the till asks for the salesperson unless "N"
    fija("pide_vendedor", En(k, "VJSAOC"), N);
    fija("con_autorizacion_vendedor", En(k, "VJSAOC") && valor("pide_vendedor") != N, N);
    fija("recupera_mismo_vendedor", En(k, "VJSFT"), N);
    fija("ticket_o_factura", k != "M", QString());
    fija("imprime_total_con_letras", k != "R");
    const QString impresion = valor("ticket_o_factura").trimmed();
    const bool ticket = impresion == "T" || impresion == "P";
    for (const char* c : {"imprime_domicilio_fiscal", "imprime_domicilio_sucursal", "imprimir_leyendas_ahorro",
                          "imprime_logo_empresa", "muestra_total_neto_ticket"}) {
        fija(c, k != "M" && ticket);
        if (k == "M")
            pon(c, N);
    }
    fija("datos_cliente_imprimir", ticket);
    fija("imprime_ticket_depto", (impresion == "F" || ticket) && !global);
    if (k == "B") {
        habilita("imprimir_leyendas_ahorro", false);
        pon("imprimir_leyendas_ahorro", N);
    }
    fija("desglosa_impuestos", En(k, "VJSAOM"), N);
    fija("agrupar_articulos", En(k, "VJSAOM"), N);
    fija("tipo_recibo_impresion", En(k, "SO"), QString());
    for (const char* c : {"importe_minimo_apartado", "ptje_minimo_pago_apartado"}) {
        fija(c, En(k, "AO"));
        if (!En(k, "AO") && Numero(valor(c)) != Numero(guardado(c)))
            pon(c, QStringLiteral("0"));
    }
    fija("pide_numero_orden_alterno", k == "O");
    fija("agrega_componentes_ordenes", k == "O");
    fija("termina_ordenes_en_ventas", k == "O" && Numero(valor("ptje_minimo_pago_apartado")) > 0, N);
    const bool endoso = En(k, "VJSAO") && Numero(valor("numero_copias_a_imprimir")) >= 1;
    fija("forma_de_endosar", endoso, QString());
    for (const char* c : {"columnas_endoso", "leyenda_endoso_arriba", "leyenda_endoso_abajo"})
        fija(c, endoso);
    fija("pide_tarjeta_bancaria", En(k, "VJAO"), N);
    for (const char* c : {"pos_lectura_ini", "pos_lectura_fin", "numero_tarjeta_valida"})
        fija(c, En(k, "VJAO") && valor("pide_tarjeta_bancaria") == "S");
    fija("codigo_pago_bancario", En(k, "VJAOTB"));
    fija("ptje_transferir_a_pago", En(k, "VJAOTB") && e.pagoAsociadoConEntrada);
    fija("aplicar_mejor_descuento", false, N);
    fija("muestra_descuentos", !En(k, "MBR"));
    fija("permite_modificar_articulo_registrado", !En(k, "MBR") && !global);
    for (const char* c : {"cliente_factura_fin_dia", "desglosar_departamentos_ffd", "considerar_ventas_facturadas_ffd"})
        fija(c, k == "F" && global);
    fija("eliminar_cotizacion", !En(k, "MSCRB"), N);
    for (const char* c : {"maximo_porcentaje_descuento", "limite_descuento_clave", "limite_bonifica_clave"})
        fija(c, k != "M");
    fija("cuenta_poliza", En(k, "VJMA"));
    // the printed address and grouping go back to the row's values
    {
        const QString d = guardado("datos_cliente_imprimir").trimmed();
        pon("datos_cliente_imprimir", d.isEmpty() ? QStringLiteral("F") : d);
        const QString a = guardado("imprime_ticket_depto").trimmed();
        pon("imprime_ticket_depto", a.isEmpty() ? QStringLiteral("A") : a);
    }

    // invoice group
    const bool factura = En(k, "VJACFTO");
    for (const char* c : {"serie_facturacion", "imp_obsequios_factura", "puerto_impresion_factura"})
        fija(c, factura);
    fija("formato_impresion", factura && impresion != "T");
    if (!factura)
        pon("imp_obsequios_factura", N);
    if (k == "M") {
        for (const char* c : {"serie_facturacion", "formato_impresion", "puerto_impresion_factura"})
            habilita(c, true);
    }
    if (k == "F") {
        habilita("ticket_o_factura", false);
        pon("ticket_o_factura", QStringLiteral("F"));
    }

    // reprints
    if (k == "R") {
        habilita("ticket_o_factura", true);
        pon("ticket_o_factura", QStringLiteral("T"));
        habilita("formato_impresion", true);
        for (const char* c : {"imprime_total_con_letras", "imprime_domicilio_fiscal", "imprime_domicilio_sucursal",
                              "imprimir_leyendas_ahorro", "muestra_total_neto_ticket"}) {
            habilita(c, false);
            pon(c, N);
        }
        habilita("numero_copias_a_imprimir", false);
        habilita("requiere_autorizacion", false);
        for (const char* c : {"forma_de_endosar", "columnas_endoso", "leyenda_endoso_arriba", "leyenda_endoso_abajo"})
            habilita(c, false);
        pon("forma_de_endosar", QString());
    }
    return r;
}
