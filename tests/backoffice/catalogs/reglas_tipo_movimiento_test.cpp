// The kind rules of an operation type without a window: what each kind
// enables and forces, the print-type and invoice-group rules, the reprint
// tail, and values typed in this edit against the stored ones.
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnReglasTipoMovimiento.h"

namespace {

// Builds the input from its four parts and returns the rule result keyed by column name. Callers
// read it with QHash::value, which gives a default-constructed state for an absent key, so a
// misspelt column does not stop the test; it compares against defaults. The default code stays out
// of the way of the code-dependent rule that the "FAFD" case exercises.
QHash<QString, EstadoControlTipoMov> Reglas(const QString& tipo, const QHash<QString, QString>& valores = {},
                                             const QHash<QString, QString>& guardados = {},
                                             const QString& codigo = "ZZ1")
{
    EntradaReglasTipoMov e;
    e.tipo = tipo;
    e.codigo = codigo;
    e.valores = valores;
    e.guardados = guardados;
    return ReglasTipoMovimiento(e);
}

// Every value a user could have set the other way.
QHash<QString, QString> Todo()
{
    QHash<QString, QString> v;
    // The boxes all start ticked, so an "N" expected later can only come from a rule. An expected
    // "S" shows that the rules did not clear the box.
    for (const char* c : {"salida_sin_pago", "permite_alta_cliente", "un_consumo_x_cliente", "con_autorizacion_vendedor",
                          "recupera_mismo_vendedor", "imprime_total_con_letras", "imprime_domicilio_fiscal",
                          "imprime_domicilio_sucursal", "imprime_logo_empresa", "imprimir_leyendas_ahorro",
                          "muestra_total_neto_ticket", "desglosa_impuestos", "agrupar_articulos", "imp_obsequios_factura",
                          "termina_ordenes_en_ventas", "pide_tarjeta_bancaria", "aplicar_mejor_descuento",
                          "eliminar_cotizacion"})
        v.insert(c, "S");
    // Starts at "E" so that the "N" expected for kinds S, O, F, C and R is the rules' work, while
    // V, M and B show the value surviving.
    v.insert("tipo_movim", "E");
    v.insert("afecta_costos", "P");
    v.insert("pide_provedor", "S");
    v.insert("pide_codigo_barras", "A");
    v.insert("afectar_estado_cliente", "A");
    v.insert("pide_vendedor", "S");
    // Starts as a ticket: kind F must turn it into "F" and kind R must leave "T". Starting from
    // "F" would also disable ticket boxes that the kind V row expects enabled.
    v.insert("ticket_o_factura", "T");
    v.insert("tipo_recibo_impresion", "R");
    v.insert("forma_de_endosar", "S");
    // One copy is needed here because zero copies disable and blank the endorsement by themselves,
    // which would hide what each kind does to forma_de_endosar.
    v.insert("numero_copias_a_imprimir", "1");
    v.insert("ptje_minimo_pago_apartado", "10");
    return v;
}

TEST(ReglasTipoMovimiento, LoQueCadaTipoFuerza)
{
    // Value and enabled state are checked apart because a rule may change one without the other:
    // kind S leaves tipo_recibo_impresion enabled with its "R", while kind V disables it and
    // empties it. A row lists only the columns worth checking for that kind; the others go
    // unasserted.
    struct Caso {
        QString tipo;
        QHash<QString, QString> esperados;   // column -> value after the rules
        QStringList deshabilitados;
        QStringList habilitados;
    };
    // Every row starts from the same input, so differences between rows come from the kind alone.
    // For example afecta_costos enters as "P": kind M keeps it and leaves the list enabled, while
    // kind V turns it into "N" and disables it.
    const Caso casos[] = {
        {"V",
         {{"tipo_movim", "E"}, {"salida_sin_pago", "S"}, {"afecta_costos", "N"}, {"pide_provedor", ""},
          {"tipo_recibo_impresion", ""}, {"termina_ordenes_en_ventas", "N"}, {"aplicar_mejor_descuento", "N"},
          {"imprime_domicilio_fiscal", "S"}},
         {"afecta_costos", "pide_provedor", "tipo_recibo_impresion", "formato_impresion"},
         {"tipo_movim", "pide_tarjeta_bancaria", "imprime_domicilio_fiscal", "serie_facturacion",
          "forma_de_endosar", "cuenta_poliza"}},
        {"M",
         {{"tipo_movim", "E"}, {"afecta_costos", "P"}, {"pide_provedor", "S"}, {"ticket_o_factura", ""},
          {"imprime_domicilio_fiscal", "N"}, {"muestra_total_neto_ticket", "N"}, {"imp_obsequios_factura", "N"},
          {"eliminar_cotizacion", "N"}, {"forma_de_endosar", ""}},
         {"ticket_o_factura", "pedir_cliente", "imp_obsequios_factura", "maximo_porcentaje_descuento"},
         {"afecta_costos", "serie_facturacion", "formato_impresion", "puerto_impresion_factura"}},
        {"S",
         {{"tipo_movim", "N"}, {"salida_sin_pago", "S"}, {"afecta_costos", "N"}, {"pide_provedor", ""},
          {"tipo_recibo_impresion", "R"}, {"eliminar_cotizacion", "N"}, {"pide_tarjeta_bancaria", "N"}},
         {"tipo_movim", "serie_facturacion"},
         {"tipo_recibo_impresion"}},
        {"O",
         {{"tipo_movim", "N"}, {"termina_ordenes_en_ventas", "S"}, {"pide_tarjeta_bancaria", "S"}},
         {"tipo_movim"},
         {"termina_ordenes_en_ventas", "agrega_componentes_ordenes", "importe_minimo_apartado"}},
        {"F",
         {{"tipo_movim", "N"}, {"ticket_o_factura", "F"}, {"afecta_costos", "N"}},
         {"ticket_o_factura", "tipo_movim"},
         {"serie_facturacion", "recupera_mismo_vendedor"}},
        {"C", {{"tipo_movim", "N"}, {"eliminar_cotizacion", "N"}}, {"tipo_movim"}, {}},
        {"B",
         {{"tipo_movim", "E"}, {"imprimir_leyendas_ahorro", "N"}, {"desglosa_impuestos", "N"}},
         {"imprimir_leyendas_ahorro", "serie_facturacion", "muestra_descuentos"},
         {"afectar_saldo_cliente", "codigo_pago_bancario"}},
        {"R",
         {{"tipo_movim", "N"}, {"ticket_o_factura", "T"}, {"imprime_total_con_letras", "N"},
          {"imprime_domicilio_fiscal", "N"}, {"muestra_total_neto_ticket", "N"}, {"forma_de_endosar", ""}},
         {"requiere_autorizacion", "numero_copias_a_imprimir", "forma_de_endosar", "imprime_total_con_letras",
          "tipo_moneda_factura"},
         {"ticket_o_factura", "formato_impresion"}},
    };
    // The rows are independent, since each call builds a new input; a failed expectation does not
    // keep the later kinds from running.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        // No stored values are passed, so rules that compare against the stored row see an empty
        // one for every column.
        const auto r = Reglas(c.tipo, Todo());
        for (auto it = c.esperados.cbegin(); it != c.esperados.cend(); ++it)
            EXPECT_EQ(r.value(it.key()).valor, it.value()) << it.key().toStdString();
        for (const QString& d : c.deshabilitados)
            EXPECT_FALSE(r.value(d).habilitado) << d.toStdString();
        for (const QString& h : c.habilitados)
            EXPECT_TRUE(r.value(h).habilitado) << h.toStdString();
        // the stored invariants, whatever was shown
        if (QStringLiteral("SOFCR").contains(c.tipo)) {
            // The substring test works because each kind in the table is a single letter. It
            // repeats the check for all five kinds, so a row that forgot to list tipo_movim would
            // still be covered.
            EXPECT_EQ(r.value("tipo_movim").valor, "N");
        }
        // Kind M alone among these rows keeps a cost effect and a supplier. The check also reaches
        // rows such as O, C, B and R, which list neither column.
        if (c.tipo != "M") {
            EXPECT_EQ(r.value("afecta_costos").valor, "N");
            EXPECT_EQ(r.value("pide_provedor").valor, "");
        }
    }
}

TEST(ReglasTipoMovimiento, SaldoDelCliente)
{
    // kind B shows the list and keeps its value; another kind hides it and
    // turns a value changed in this edit into "N"
    auto r = Reglas("B", {{"afectar_saldo_cliente", "2"}});
    EXPECT_TRUE(r.value("afectar_saldo_cliente").visible);
    EXPECT_EQ(r.value("afectar_saldo_cliente").valor, "2");
    // Typed "2" differs from stored "1", so hiding the list discards the typed value and gives "N"
    // instead of going back to "1".
    r = Reglas("V", {{"afectar_saldo_cliente", "2"}}, {{"afectar_saldo_cliente", "1"}});
    EXPECT_FALSE(r.value("afectar_saldo_cliente").visible);
    EXPECT_EQ(r.value("afectar_saldo_cliente").valor, "N");
    // Typed and stored are both "1", so nothing changed in this edit and the value survives
    // although kind V hides the list. Opening and saving an old record must not alter it.
    r = Reglas("V", {{"afectar_saldo_cliente", "1"}}, {{"afectar_saldo_cliente", "1"}});
    EXPECT_EQ(r.value("afectar_saldo_cliente").valor, "1");
}

TEST(ReglasTipoMovimiento, ValoresTecleadosContraGuardados)
{
    // The expected value depends on comparing the typed one with the stored one, so each row
    // carries all three.
    struct Caso {
        const char* nombre;
        QString tecleado, guardado, esperado;
    };
    // The comparison is by number, not by text: "100.00" equals the stored 100, so it counts as
    // unchanged and keeps its own spelling. 250 against 100 is a change and becomes "0", as does
    // 75 with nothing stored.
    const Caso casos[] = {
        {"tecleado en esta edición", "250", "100", "0"},
        {"el guardado se queda", "100", "100", "100"},
        {"nuevo sin guardado", "75", "", "0"},
        {"mismo número escrito distinto", "100.00", "100", "100.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = Reglas("V", {{"importe_minimo_apartado", c.tecleado}}, {{"importe_minimo_apartado", c.guardado}});
        EXPECT_EQ(r.value("importe_minimo_apartado").valor, c.esperado);
        // The amount is disabled in all four rows, so being disabled does not by itself mean that
        // the value was reset.
        EXPECT_FALSE(r.value("importe_minimo_apartado").habilitado);
    }
    // kind A keeps what was typed
    EXPECT_EQ(Reglas("A", {{"importe_minimo_apartado", "250"}}, {{"importe_minimo_apartado", "100"}})
                  .value("importe_minimo_apartado")
                  .valor,
              "250");
}

TEST(ReglasTipoMovimiento, ListasQueVuelvenAlRenglon)
{
    // customer list of a kind other than V, J, S, the printed address and
    // the grouping go back to the stored values ("N", "F", "A" when empty)
    auto r = Reglas("A", {{"pedir_cliente", "E"}, {"datos_cliente_imprimir", "E"}, {"imprime_ticket_depto", "3"}});
    // Kind A discards the typed "E", and as the stored map holds nothing for the column the
    // fallback "N" appears. The next two columns follow the same path with their own fallbacks.
    EXPECT_EQ(r.value("pedir_cliente").valor, "N");
    EXPECT_EQ(r.value("datos_cliente_imprimir").valor, "F");
    EXPECT_EQ(r.value("imprime_ticket_depto").valor, "A");
    // Kind V keeps the typed customer list "E" over the stored "S". The printed address, for which
    // nothing is typed, takes the stored "E" and not its fallback "F", which shows that the
    // fallback applies only when the stored value is empty.
    r = Reglas("V", {{"pedir_cliente", "E"}}, {{"pedir_cliente", "S"}, {"datos_cliente_imprimir", "E"}});
    EXPECT_EQ(r.value("pedir_cliente").valor, "E");
    EXPECT_EQ(r.value("datos_cliente_imprimir").valor, "E");
    // a blank salesperson or order origin stays blank (the till asks for the
    // salesperson, the counts do not offer a blank origin); "N" has no
    // password box
    r = Reglas("V", {{"pide_vendedor", ""}, {"con_autorizacion_vendedor", "S"}});
    EXPECT_EQ(r.value("pide_vendedor").valor, "");
    EXPECT_TRUE(r.value("con_autorizacion_vendedor").habilitado);
    EXPECT_EQ(r.value("con_autorizacion_vendedor").valor, "S");
    EXPECT_EQ(Reglas("M", {{"pide_provedor", ""}}).value("pide_provedor").valor, "");
    // Only the salesperson value differs from the earlier case: "N" both disables the password box
    // and turns its ticked "S" into "N", so no password requirement is stored for a salesperson
    // nobody asks for.
    r = Reglas("V", {{"pide_vendedor", "N"}, {"con_autorizacion_vendedor", "S"}});
    EXPECT_FALSE(r.value("con_autorizacion_vendedor").habilitado);
    EXPECT_EQ(r.value("con_autorizacion_vendedor").valor, "N");
}

TEST(ReglasTipoMovimiento, ImpresionYDocumentosGlobales)
{
    // print type "F": ticket boxes disabled but kept, format list enabled
    auto r = Reglas("V", {{"ticket_o_factura", "F"}, {"imprime_domicilio_fiscal", "S"}});
    EXPECT_FALSE(r.value("imprime_domicilio_fiscal").habilitado);
    // Unlike the forced values of the first test, a box disabled by the print type keeps its "S",
    // so switching back to a ticket loses nothing.
    EXPECT_EQ(r.value("imprime_domicilio_fiscal").valor, "S");
    EXPECT_TRUE(r.value("formato_impresion").habilitado);
    EXPECT_TRUE(r.value("imprime_ticket_depto").habilitado);
    EXPECT_FALSE(r.value("datos_cliente_imprimir").habilitado);
    // global documents of the day: end-of-day settings only for kind F
    r = Reglas("F", {}, {}, "FAFD");
    EXPECT_TRUE(r.value("cliente_factura_fin_dia").habilitado);
    EXPECT_FALSE(r.value("imprime_ticket_depto").habilitado);
    EXPECT_FALSE(r.value("permite_modificar_articulo_registrado").habilitado);
    r = Reglas("F", {}, {}, "FAC1");
    EXPECT_FALSE(r.value("cliente_factura_fin_dia").habilitado);
    // no copies to print: no endorsement
    r = Reglas("V", {{"numero_copias_a_imprimir", "0"}, {"forma_de_endosar", "S"}});
    EXPECT_FALSE(r.value("forma_de_endosar").habilitado);
    EXPECT_EQ(r.value("forma_de_endosar").valor, "");
}

TEST(ReglasTipoMovimiento, SeriesReservadas)
{
    // Each reserved series is checked by itself, and the streamed name tells which one failed,
    // since the loop goes on after a failure.
    for (const char* s : {"VEN", "NVE", "FAF", "FRF", "FCC", "FRP", "FAP", "FCA", "FVM", "FOR", "COT", "PZI", "PZD",
                          "TRA", "PED", "PRF", "PME"})
        EXPECT_TRUE(EsSerieReservada(s)) << s;
    // Lower case and a trailing blank still match "VEN", so a reserved series cannot be taken by
    // typing it in another form.
    EXPECT_TRUE(EsSerieReservada("ven "));
    EXPECT_FALSE(EsSerieReservada("ZZS"));
    EXPECT_FALSE(EsSerieReservada(""));
}

} // namespace
